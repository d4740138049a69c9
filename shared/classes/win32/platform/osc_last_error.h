// Throws the calling thread's last system error as Exc_Bad_System_Call, recording the
// caller's place.
#pragma once

#include "classes/base/exc_runtime.h"

#define OSC_THROW_LAST_ERROR() EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(GetLastError()), 0))
