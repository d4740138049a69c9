/*
 * Checks a running average of transfer rates and the time left that is worked out from it. Samples
 * are averaged evenly until their count reaches the window; from then on the count stands still
 * and each new sample weighs one part in the window. The time tests divide a remaining size by
 * that average, and the last tests write the average, count and window as a record and refuse
 * texts whose numbers do not fit together.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "classes/gfc_test_support.h"
#include "classes/scoped_stream_mode.h"
#include "classes/win32/files/utl_file_size.h"
#include "classes/win32/files/utl_throughput.h"

TEST(UtlThroughput, TheFirstSampleReplacesTheInitialAverage) {
    Utl_Throughput rate(Gfc_uInt64(2880), 10);
    EXPECT_EQ(2880ULL, rate.GetAverage().GetValue());
    // The initial 2880 serves only until a sample arrives. The first sample gives 100, the second
    // (100 + 200) / 2 = 150.
    EXPECT_EQ(100ULL, rate.AddSample(Gfc_uInt64(100)).GetValue());
    EXPECT_EQ(150ULL, rate.AddSample(Gfc_uInt64(200)).GetValue());
    EXPECT_EQ(2, rate.GetSampleCount());
}

TEST(UtlThroughput, AFullWindowWeighsEachNewSampleByTheWindow) {
    Utl_Throughput rate(Gfc_uInt64(0), 10);
    for (int i = 0; i < 10; ++i) rate.AddSample(Gfc_uInt64(100));
    // Nine parts of the old average and one of the new sample: (9 * 100 + 1100) / 10 = 200.
    EXPECT_EQ(200ULL, rate.AddSample(Gfc_uInt64(1100)).GetValue());
    EXPECT_EQ(10, rate.GetSampleCount());
}

TEST(UtlThroughput, AverageTruncates) {
    Utl_Throughput rate(Gfc_uInt64(0), 10);
    rate.AddSample(Gfc_uInt64(1));
    EXPECT_EQ(1ULL, rate.AddSample(Gfc_uInt64(2)).GetValue());  // 3 / 2
}

TEST(UtlThroughput, AWindowBelowOneIsRefused) {
    EXPECT_TRUE(kv_test::ThrowsOutOfRange([] { Utl_Throughput(Gfc_uInt64(0), 0); }, 1, INT_MAX, 0));
    Utl_Throughput one(Gfc_uInt64(0), 1);
    one.AddSample(Gfc_uInt64(10));
    // With a window of 1 the old average has no weight, so the result is the latest sample.
    EXPECT_EQ(20ULL, one.AddSample(Gfc_uInt64(20)).GetValue());
}

TEST(UtlThroughput, TimeLeftIsRoundedUpToTheSecond) {
    struct Case {
        unsigned long long average;
        unsigned long long remaining;
        long seconds;
    };
    // 1000 at 300 a second takes 3.33 seconds and gives 4, while 900 divides evenly and stays 3.
    // The last row runs past one day, so the days must count in the total.
    const Case cases[] = {
        {300, 1000, 4},
        {300, 900, 3},
        {300, 901, 4},
        {300, 1, 1},
        {300, 0, 0},
        {1, 86400 + 61, 86400 + 61},
    };
    for (const Case& c : cases) {
        Utl_Throughput rate(Gfc_uInt64(c.average), 10);
        Gfc_Time_Span left;
        EXPECT_TRUE(rate.EstimateTimeRemaining(Utl_File_Size(Gfc_uInt64(c.remaining)), left))
            << c.remaining << " at " << c.average;
        // The total is a floating-point number made from a fraction of a day. Adding 0.5 before
        // the cast keeps a value just under 4 from becoming 3.
        EXPECT_EQ(c.seconds, static_cast<long>(left.GetTotalSeconds() + 0.5)) << c.remaining << " at " << c.average;
        EXPECT_EQ(COleDateTimeSpan::valid, left.GetStatus());
    }
}

TEST(UtlThroughput, NoTimeLeftWithoutARate) {
    Utl_Throughput rate(Gfc_uInt64(0), 10);
    // Starts as a valid five seconds, so the invalid status below can only come from the call.
    Gfc_Time_Span left(COleDateTimeSpan(0, 0, 0, 5));
    EXPECT_FALSE(rate.EstimateTimeRemaining(Utl_File_Size(DWORD(1000)), left));
    EXPECT_EQ(COleDateTimeSpan::invalid, left.GetStatus());
    EXPECT_EQ(COleDateTimeSpan::invalid, rate.GetTimeRemaining(Utl_File_Size(DWORD(1000))).GetStatus());
}

TEST(UtlThroughput, GetTimeRemainingKeepsTheSpanInTheObject) {
    Utl_Throughput rate(Gfc_uInt64(300), 10);
    const Gfc_Time_Span& left = rate.GetTimeRemaining(Utl_File_Size(DWORD(1000)));
    EXPECT_EQ(4, left.GetSeconds());
    // The second call returns the same span, so the reference taken earlier now shows 600 / 300 =
    // 2 seconds. A caller that wants to keep the first result must copy it.
    EXPECT_EQ(&left, &rate.GetTimeRemaining(Utl_File_Size(DWORD(600))));
    EXPECT_EQ(2, left.GetSeconds());
}

TEST(UtlThroughput, CompareByAverageAndCopyAllMembers) {
    Utl_Throughput slow(Gfc_uInt64(100), 10);
    // The value is 0x100000000, whose low half is 0; a comparison of low halves alone would place
    // it below 100.
    Utl_Throughput fast(Gfc_uInt64(0xFFFFFFFFULL + 1), 3);
    EXPECT_EQ(-1, slow.Compare(fast));
    EXPECT_EQ(1, fast.Compare(slow));
    // As the first sample it replaces the large average with 7, so the copy has to carry an
    // average, a count and a window that all differ from those of slow.
    fast.AddSample(Gfc_uInt64(7));
    slow = fast;
    EXPECT_EQ(0, slow.Compare(fast));
    EXPECT_EQ(1, slow.GetSampleCount());
    EXPECT_EQ(3, slow.GetWindow());
}

TEST(UtlThroughput, RecordTextRoundTrip) {
    Utl_Throughput rate(Gfc_uInt64(0), 10);
    rate.AddSample(Gfc_uInt64(0x100000001ULL));
    std::ostringstream os;
    kv_test::ScopedStreamMode mode(os, Stm_Flag_Delimiters);
    os << rate;
    // The average as its two halves, then the sample count, then the window.
    EXPECT_EQ("((1 ,1) ,1 ,10)", os.str());

    std::istringstream is(os.str());
    kv_test::ScopedStreamMode inMode(is, Stm_Flag_Delimiters);
    // Starts with another average and window, so the values checked below must come from the text.
    Utl_Throughput read(Gfc_uInt64(5), 2);
    EXPECT_TRUE(static_cast<bool>(is >> read));
    EXPECT_EQ(0, read.Compare(rate));
    EXPECT_EQ(1, read.GetSampleCount());
    EXPECT_EQ(10, read.GetWindow());
}

TEST(UtlThroughput, ATextThatWouldBreakTheAverageIsRefused) {
    // In turn: a window of 0, more samples than the window holds, a negative count, and a wrong
    // closing character after good numbers.
    const char* const texts[] = {"((0 ,5) ,0 ,0)", "((0 ,5) ,3 ,2)", "((0 ,5) ,-1 ,2)", "((0 ,5) ,1 ,2]"};
    for (const char* text : texts) {
        std::istringstream is(text);
        kv_test::ScopedStreamMode mode(is, Stm_Flag_Delimiters);
        Utl_Throughput read(Gfc_uInt64(9), 4);
        is >> read;
        EXPECT_TRUE(is.fail()) << text;
        // A refused text leaves the object as it was.
        EXPECT_EQ(9ULL, read.GetAverage().GetValue()) << text;
        EXPECT_EQ(4, read.GetWindow()) << text;
    }
}
