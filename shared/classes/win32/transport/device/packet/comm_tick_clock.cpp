/*
 * Reads GetTickCount, which wraps to 0 after about 49.7 days.
 */
#include "classes/win32/transport/device/packet/comm_tick_clock.h"

#include <windows.h>

DWORD Comm_Tick_Clock::Now() const { return ::GetTickCount(); }

const Comm_Tick_Clock& Comm_Tick_Clock::Instance() {
    static const Comm_Tick_Clock clock;
    return clock;
}
