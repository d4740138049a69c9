// The packet layer's clock on the system's millisecond counter (GetTickCount).
#pragma once

#include "classes/transport/device/comm_clock.h"

class Comm_Tick_Clock : public Comm_Clock {
public:
    DWORD Now() const override;
    // The one clock every communications object uses.
    static const Comm_Tick_Clock& Instance();
};
