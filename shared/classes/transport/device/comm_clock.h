// Comm_Clock: the millisecond counter the packet layer measures its time-outs with. The
// system's counter (win32/comm_tick_clock.h) wraps every 49.7 days; every comparison of two
// ticks works on their unsigned 32-bit difference, so it stays right across the wrap. Tests
// give the packet layer a clock they move by hand.
#pragma once

#include <afx.h>

class Comm_Clock {
public:
    virtual DWORD Now() const = 0;

protected:
    ~Comm_Clock() = default;
};
