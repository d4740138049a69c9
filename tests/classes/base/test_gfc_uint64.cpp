/*
 * Checks an unsigned 64-bit number built from two 32-bit halves, or from one 64-bit value:
 * conversion both ways, ordering, and arithmetic. Where two halves are passed, the low one comes
 * first.
 */
#include <gtest/gtest.h>

#include "classes/base/gfc_uint64.h"

TEST(GfcUInt64, HalvesMakeTheValue) {
    // Low 0 and high 1 make 1 * 2^32 = 4294967296, one more than the largest low half alone.
    const Gfc_uInt64 fromHalves(0, 1);
    EXPECT_EQ(4294967296ULL, fromHalves.GetValue());
    EXPECT_GT(fromHalves, Gfc_uInt64(4294967295u, 0));
    std::uint32_t low = 9, high = 9;
    Gfc_uInt64(0x89ABCDEFULL | (0x01234567ULL << 32)).GetLowHigh(low, high);
    EXPECT_EQ(0x89ABCDEFu, low);
    EXPECT_EQ(0x01234567u, high);
    Gfc_uInt64 set;
    set.Set(5, 2);
    EXPECT_EQ(2ULL * 4294967296ULL + 5, set.GetValue());
}

TEST(GfcUInt64, CompareIsUnsignedHighHalfFirst) {
    const struct {
        Gfc_uInt64 a, b;
        int order;
    } cases[] = {
        {Gfc_uInt64(0, 1), Gfc_uInt64(4294967295u, 0), 1},
        {Gfc_uInt64(4294967295u, 0), Gfc_uInt64(0, 1), -1},
        {Gfc_uInt64(1, 0x80000000u), Gfc_uInt64(2, 0x7FFFFFFFu), 1},  // no sign in the high half
        {Gfc_uInt64(0x80000000u, 0), Gfc_uInt64(1, 0), 1},            // nor in the low half
        {Gfc_uInt64(7, 7), Gfc_uInt64(7, 7), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.GetValue() << " / " << c.b.GetValue());
        // Compare gives 1, 0 or -1, and the operators must agree with it. The low halves decide
        // only when the high halves are equal.
        EXPECT_EQ(c.order, c.a.Compare(c.b));
        EXPECT_EQ(c.order <= 0, c.a <= c.b);
        EXPECT_EQ(c.order >= 0, c.a >= c.b);
        EXPECT_EQ(c.order > 0, c.a > c.b);
    }
}

TEST(GfcUInt64, ArithmeticCarriesAcrossHalvesAndWraps) {
    Gfc_uInt64 value(4294967295u, 0);
    value += 1;
    EXPECT_EQ(Gfc_uInt64(0, 1), value);
    // Taking 2 from 2^32 borrows from the high half and leaves 4294967294.
    value -= 2;
    EXPECT_EQ(Gfc_uInt64(4294967294u, 0), value);
    Gfc_uInt64 max(4294967295u, 4294967295u);
    // Overflow wraps modulo 2^64: the maximum plus 1 is 0, and 0 minus 1 is the maximum.
    EXPECT_EQ(0ULL, (max + 1).GetValue());
    EXPECT_EQ(max, Gfc_uInt64(0) - 1);
    value = 3000000000ULL;
    // The product, 12000000000, no longer fits in 32 bits.
    value *= 4;
    EXPECT_EQ(12000000000ULL, value.GetValue());
    value /= 7;
    EXPECT_EQ(12000000000ULL / 7, value.GetValue());
    // Division is unsigned: the top bit is not a sign.
    EXPECT_EQ(0x7FFFFFFFFFFFFFFFULL, (max / 2).GetValue());
}
