/*
 * Checks time spans and points in time against known values, each built from parts, from seconds
 * or from a system, DOS or file time. The tests share no state, so they run in any order. Calendar
 * parts given to a constructor are local time, so what is built from them is compared with local
 * parts; tests with fixed universal results start from a count of seconds instead.
 */
#include <gtest/gtest.h>
#include <afx.h>

TEST(TimeSpan, ComponentsTotalsAndArithmetic) {
    const CTimeSpan span(3, 4, 5, 6);
    // 3 * 86400 + 4 * 3600 + 5 * 60 + 6 = 273906. The totals below drop the remainder: 3 * 24 + 4
    // = 76 hours, 76 * 60 + 5 = 4565 minutes.
    EXPECT_EQ(273906, span.GetTotalSeconds());
    EXPECT_EQ(3, span.GetDays());
    EXPECT_EQ(4, span.GetHours());
    EXPECT_EQ(76, span.GetTotalHours());
    EXPECT_EQ(5, span.GetMinutes());
    EXPECT_EQ(4565, span.GetTotalMinutes());
    EXPECT_EQ(6, span.GetSeconds());

    // A negative span counts its components towards zero.
    const CTimeSpan back(-90);
    EXPECT_EQ(0, back.GetDays());
    EXPECT_EQ(-1, back.GetMinutes());
    EXPECT_EQ(-30, back.GetSeconds());

    // 5:06 plus 54 seconds carries into the minutes and gives 6:00.
    CTimeSpan sum = span + CTimeSpan(54);
    EXPECT_EQ(CTimeSpan(3, 4, 6, 0), sum);
    sum -= CTimeSpan(0, 4, 6, 0);
    EXPECT_EQ(CTimeSpan(3, 0, 0, 0), sum);
    EXPECT_TRUE(back < CTimeSpan(0));
    EXPECT_TRUE(span > sum);
    EXPECT_TRUE(span != sum);
}

TEST(TimeSpan, Formats) {
    const struct {
        time_t seconds;
        const char* format;
        const char* expected;
    } cases[] = {
        {273906, "%D days %H:%M:%S", "3 days 04:05:06"},
        {59, "%H:%M:%S", "00:00:59"},
        {-90, "%D %M %S", "0 -1 -30"},
        {3600, "100%% %X", "100% X"},  // an unknown code stands for its character
        {3600, "", ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.expected, CTimeSpan(c.seconds).Format(c.format)) << c.format;
}

TEST(Time, LocalPartsRoundTrip) {
    const CTime time(2001, 3, 5, 9, 7, 3);
    EXPECT_EQ(2001, time.GetYear());
    EXPECT_EQ(3, time.GetMonth());
    EXPECT_EQ(5, time.GetDay());
    EXPECT_EQ(9, time.GetHour());
    EXPECT_EQ(7, time.GetMinute());
    EXPECT_EQ(3, time.GetSecond());
    // Counted from Sunday as 1, while wDayOfWeek below counts Sunday as 0, so the same Monday is 2
    // here and 1 there.
    EXPECT_EQ(2, time.GetDayOfWeek());  // Monday

    struct tm local;
    ASSERT_EQ(&local, time.GetLocalTm(&local));
    // struct tm counts years from 1900 and months from 0.
    EXPECT_EQ(101, local.tm_year);
    EXPECT_EQ(2, local.tm_mon);

    SYSTEMTIME parts;
    ASSERT_TRUE(time.GetAsSystemTime(parts));
    EXPECT_EQ(2001, parts.wYear);
    EXPECT_EQ(1, parts.wDayOfWeek);
    EXPECT_EQ(9, parts.wHour);
    EXPECT_EQ(0, parts.wMilliseconds);
    EXPECT_EQ(time, CTime(parts));

    const SYSTEMTIME early = {1899, 12, 0, 31, 0, 0, 0, 0};
    EXPECT_EQ(0, CTime(early).GetTime());
    // 0x2A65 packs year 21 after 1980, month 3, day 5; 0x48E1 packs hour 9, minute 7 and one pair
    // of seconds, hence 2 and not 3.
    EXPECT_EQ(CTime(2001, 3, 5, 9, 7, 2), CTime(0x2A65, 0x48E1));  // DOS time: seconds in pairs
}

TEST(Time, UniversalPartsAndFileTimes) {
    const CTime epoch(static_cast<time_t>(0));
    EXPECT_STREQ("1970-01-01 00:00:00 Thursday", epoch.FormatGmt("%Y-%m-%d %H:%M:%S %A"));
    const CTime moment(static_cast<time_t>(983783223));
    struct tm utc;
    ASSERT_EQ(&utc, moment.GetGmtTm(&utc));
    EXPECT_EQ(9, utc.tm_hour);
    EXPECT_EQ(7, utc.tm_min);

    // A file time is universal; the time it makes is the same moment.
    const CTime now = CTime::GetCurrentTime();
    ULARGE_INTEGER ticks;
    // File times count units of 100 ns from 1601, which lies 11644473600 seconds before 1970.
    ticks.QuadPart = (static_cast<ULONGLONG>(now.GetTime()) + 11644473600ULL) * 10000000ULL;
    FILETIME fileTime = {ticks.LowPart, ticks.HighPart};
    EXPECT_EQ(now.GetTime(), CTime(fileTime).GetTime());
}

TEST(Time, ArithmeticAndComparison) {
    const CTime start(2001, 1, 10, 12, 0, 0);
    const CTime later = start + CTimeSpan(2, 3, 0, 0);
    EXPECT_EQ(CTime(2001, 1, 12, 15, 0, 0), later);
    EXPECT_EQ(CTimeSpan(2, 3, 0, 0), later - start);
    EXPECT_EQ(start, later - CTimeSpan(2, 3, 0, 0));
    CTime moving = start;
    moving += CTimeSpan(60);
    EXPECT_EQ(1, moving.GetMinute());
    // 12:01 less two minutes is 11:59, so the hour changes too.
    moving -= CTimeSpan(120);
    EXPECT_EQ(11, moving.GetHour());
    EXPECT_TRUE(moving < start);
    EXPECT_TRUE(later >= start);
    EXPECT_TRUE(later != start);
}

TEST(Time, FormatsLocalTime) {
    const CTime time(2001, 3, 5, 9, 7, 3);
    EXPECT_STREQ("05.03.2001 09:07:03", time.Format("%d.%m.%Y %H:%M:%S"));
    EXPECT_STREQ("3/5/01 9:07 AM", time.Format("%#m/%#d/%y %#I:%M %p"));
    EXPECT_STREQ("", time.Format(""));
    EXPECT_STREQ("hello from a resource", time.Format(100u));
}
