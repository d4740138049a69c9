// The one lock operation the class-library layer lacks (classes/base/osc_platform.h).
#include <windows.h>

#include "classes/base/osc_platform.h"

bool Osc_TryEnterCriticalSection(CRITICAL_SECTION& section) { return ::TryEnterCriticalSection(&section) != FALSE; }
