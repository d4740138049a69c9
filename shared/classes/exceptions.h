// Every exception class of the system.
#pragma once

#include "classes/exc_application.h"
#include "classes/exc_base.h"
#include "classes/exc_database.h"
#include "classes/exc_logic.h"
#include "classes/exc_runtime.h"
#include "classes/exc_stack.h"
