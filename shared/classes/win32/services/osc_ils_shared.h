// Shared between the directory client and its window: the process-wide directory lock that
// guards every directory client's fields.
#pragma once

#include "classes/base/osc_sync.h"

Osc_CriticalSection& Osc_Ils_DirectoryLock();
