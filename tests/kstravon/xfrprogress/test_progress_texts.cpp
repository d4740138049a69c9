// The transfer progress window's figures, exact for files and batches far beyond 4 GB.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "xfrprogress/xfr_progress_texts.h"

namespace {
constexpr std::uint64_t kGigabyte = 1024ull * 1024 * 1024;
}

// The total size alone picks the unit for both figures, so they can be compared at a glance.
// Kilobytes round up: 1 byte of 1024 shows as 1k, and 1048575 bytes as 1024k. From 1048576 bytes
// on, both show megabytes with two decimals, so 6 GB and 524288 bytes read 6144.50M.
TEST(ProgressTexts, SizeTextsByTheSizesRange) {
    struct Case {
        std::uint64_t done, size;
        const char* text;
    } cases[] = {
        {0, 0, "0 of 0"},
        {0, 1023, "0 of 1023"},
        {1023, 1023, "1023 of 1023"},
        {0, 1024, "0k of 1k"},  // not "1k" for nothing done
        {1, 1024, "1k of 1k"},
        {1024, 1024, "1k of 1k"},
        {1025, 2048, "2k of 2k"},
        {1048575, 1048575, "1024k of 1024k"},
        {0, 1048576, "0.00M of 1.00M"},
        {1048576, 1048576, "1.00M of 1.00M"},
        {6 * kGigabyte + 524288, 8 * kGigabyte, "6144.50M of 8192.00M"},
    };
    // Wrapping both sides in std::string compares the characters rather than pointers; the
    // streamed byte count names the failing row.
    for (const Case& c : cases) EXPECT_EQ(std::string(c.text), std::string(Xfr_SizeText(c.done, c.size))) << c.done;
}

// The position is done * 65535 / size rounded down: 50 of 100 gives 32767, from 32767.5. A size of
// 0 gives 0 instead of a division by zero, and more done than the size stops at 65535.
TEST(ProgressTexts, TheBarMovesWithEveryPartOfTheFile) {
    struct Case {
        std::uint64_t done, size;
        int position;
    } cases[] = {
        {0, 0, 0},
        {5, 0, 0},
        {0, 100, 0},
        {1, 100, 655},  // 1 * 65535 / 100, not 0 until done
        {50, 100, 32767},
        {99, 100, 64879},
        {100, 100, 65535},
        {150, 100, 65535},
        {kGigabyte, 4 * kGigabyte, 16383},
        {3 * kGigabyte, 4 * kGigabyte, 49151},
        {0xFFFFFFFFFFFFFFFEull, 0xFFFFFFFFFFFFFFFFull, 65534},
        {0x7FFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 32767},
    };
    for (const Case& c : cases) EXPECT_EQ(c.position, Xfr_BarPosition(c.done, c.size)) << c.done << " of " << c.size;
    // The product here needs 80 bits, so a plain 64-bit multiplication would lose its top before
    // the division.
    EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, Xfr_MulDiv(0xFFFFFFFFFFFFFFFFull, 65535, 65535)) << "no overflow of the product";
    // 2^63 * 4 is 2^65, already past 64 bits, though the quotient 2^62 fits.
    EXPECT_EQ(1ull << 62, Xfr_MulDiv(1ull << 63, 4, 8));
    EXPECT_EQ(0u, Xfr_MulDiv(12345, 65535, 0));
}

// Hours are not folded into days: 360059 seconds are 100 hours and 59 seconds. Throughput comes in
// hundredths and shows one decimal, so 2880 reads 28.8.
TEST(ProgressTexts, TimesThroughputCountsAndTheBatchTotal) {
    EXPECT_EQ(CString("00:00:00"), Xfr_SecondsText(0));
    EXPECT_EQ(CString("01:01:01"), Xfr_SecondsText(3661));
    EXPECT_EQ(CString("100:00:59"), Xfr_SecondsText(360059));
    EXPECT_EQ(CString("28.8"), Xfr_ThroughputText(2880));
    EXPECT_EQ(CString("0.0"), Xfr_ThroughputText(0));
    EXPECT_EQ(CString("3 of 12"), Xfr_FileCountText(3, 12));
    EXPECT_EQ(500u, Xfr_ShownBatchDone(700, 500)) << "never above a known total";
    EXPECT_EQ(700u, Xfr_ShownBatchDone(700, 0)) << "no total known yet";
    EXPECT_EQ(300u, Xfr_ShownBatchDone(300, 500));
}
