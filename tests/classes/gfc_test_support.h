// Helpers of the container tests: a check of the out-of-range failure, and an element type
// that counts its live instances.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "classes/base/exc_logic.h"
#include "support/throws_own.h"

namespace kv_test {

// Succeeds when the call throws Exc_Out_Of_Range with exactly these bounds and attempt.
template <class Call>
::testing::AssertionResult ThrowsOutOfRange(Call&& call, long lower, long upper, long attempted) {
    long got[3] = {0, 0, 0};
    ::testing::AssertionResult thrown = ThrowsOwn<Exc_Out_Of_Range>(call, [&](Exc_Out_Of_Range& e) {
        got[0] = e.GetLowerBound();
        got[1] = e.GetUpperBound();
        got[2] = e.GetAttempted();
    });
    if (!thrown) return thrown;
    if (got[0] == lower && got[1] == upper && got[2] == attempted) return thrown;
    return ::testing::AssertionFailure() << "out of range (" << got[0] << ", " << got[1] << ", "
                                         << got[2] << "), expected (" << lower << ", " << upper
                                         << ", " << attempted << ")";
}

// A value that counts how many instances are alive, to see when containers construct and
// destroy their elements.
class Tracked {
public:
    Tracked() { ++live; }
    Tracked(int value) : value(value) { ++live; }
    Tracked(const Tracked& other) : value(other.value) { ++live; }
    Tracked& operator=(const Tracked& other) = default;
    virtual ~Tracked() { --live; }

    int value = 0;
    inline static int live = 0;
};

}  // namespace kv_test
