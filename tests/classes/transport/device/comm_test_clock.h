// A clock for the packet layer's tests: it stands where the test puts it, far from 0 so that
// marks and differences behave as on a machine that has run for a while.
#pragma once

#include <vector>

#include "classes/transport/device/comm_clock.h"

namespace kv_test {

class Test_Clock : public Comm_Clock {
public:
    DWORD Now() const override { return now; }
    void Advance(DWORD ms) { now += ms; }
    DWORD now = 1000000;
};

using Bytes = std::vector<BYTE>;

}  // namespace kv_test
