// Every exception class of the system.
#pragma once

#include "classes/base/exc_application.h"
#include "classes/base/exc_base.h"
#include "classes/base/exc_database.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/exc_stack.h"
