/*
 * Checks COleDateTimeSpan, a signed length of time held as a number of days: splitting into days,
 * hours, minutes and seconds, totals, arithmetic, comparison, status and formatting. The
 * components are rounded to the second as a whole and carry into each other, while a total
 * expresses the entire length in one unit. Null and invalid spans keep their status through
 * arithmetic and format as empty text.
 */
#include <gtest/gtest.h>
#include <afxdisp.h>

TEST(OleDateTimeSpan, ComponentsAndTotals) {
    // Four inputs, the four components expected back and the total in seconds, from which the
    // other totals are derived. The carrying row: 25 h, 61 min and 61 s make 90000 + 3660 + 61 =
    // 93721 s, which is 1 day, 2 h, 2 min and 1 s.
    const struct {
        LONG days;
        int hours, minutes, seconds;
        LONG expectDays, expectHours, expectMinutes, expectSeconds;
        double totalSeconds;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {3, 4, 5, 6, 3, 4, 5, 6, 273906},
        {0, 0, 0, 59, 0, 0, 0, 59, 59},
        {0, 23, 59, 59, 0, 23, 59, 59, 86399},
        {0, 25, 61, 61, 1, 2, 2, 1, 93721},  // parts carry over
        {-1, -2, -3, -4, -1, -2, -3, -4, -93784},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.days << " " << c.hours << ":" << c.minutes << ":" << c.seconds);
        const COleDateTimeSpan span(c.days, c.hours, c.minutes, c.seconds);
        ASSERT_EQ(COleDateTimeSpan::valid, span.GetStatus());
        EXPECT_EQ(c.expectDays, span.GetDays());
        EXPECT_EQ(c.expectHours, span.GetHours());
        EXPECT_EQ(c.expectMinutes, span.GetMinutes());
        EXPECT_EQ(c.expectSeconds, span.GetSeconds());
        EXPECT_DOUBLE_EQ(c.totalSeconds / 3600, span.GetTotalHours());
        EXPECT_DOUBLE_EQ(c.totalSeconds / 60, span.GetTotalMinutes());
        EXPECT_DOUBLE_EQ(c.totalSeconds, span.GetTotalSeconds());
        EXPECT_DOUBLE_EQ(c.totalSeconds / 86400.0, span.GetTotalDays());
    }
}

TEST(OleDateTimeSpan, ComponentsRoundToTheSecond) {
    // 1 hour less a hair, as sums of fractions produce it.
    const COleDateTimeSpan span(1 / 24.0 - 1e-12);
    // Cutting off instead of rounding would give 0 hours and 59 minutes.
    EXPECT_EQ(1, span.GetHours());
    EXPECT_EQ(0, span.GetMinutes());
    EXPECT_EQ(3600.0, span.GetTotalSeconds());
    // 86399.6 s rounds to 86400, so the carry runs through to a full day and leaves the hours at
    // 0.
    const COleDateTimeSpan almostADay(86399.6 / 86400.0);
    EXPECT_EQ(1, almostADay.GetDays());
    EXPECT_EQ(0, almostADay.GetHours());
}

TEST(OleDateTimeSpan, ArithmeticComparisonAndStatus) {
    COleDateTimeSpan span(1, 12, 0, 0);
    EXPECT_DOUBLE_EQ(2.0, (span + COleDateTimeSpan(0, 12, 0, 0)).GetTotalDays());
    EXPECT_DOUBLE_EQ(1.0, (span - COleDateTimeSpan(0.5)).GetTotalDays());
    EXPECT_DOUBLE_EQ(-1.5, (-span).GetTotalDays());
    span += COleDateTimeSpan(0.5);
    EXPECT_DOUBLE_EQ(2.0, static_cast<double>(span));
    span -= COleDateTimeSpan(3.0);
    EXPECT_DOUBLE_EQ(-1.0, static_cast<double>(span));

    EXPECT_TRUE(COleDateTimeSpan(1.0) < COleDateTimeSpan(1.5));
    EXPECT_TRUE(COleDateTimeSpan(-2.0) < COleDateTimeSpan(-1.0));
    EXPECT_TRUE(COleDateTimeSpan(1.0) == COleDateTimeSpan(1, 0, 0, 0));
    EXPECT_TRUE(COleDateTimeSpan(1.0) >= COleDateTimeSpan(1, 0, 0, 0));
    EXPECT_TRUE(COleDateTimeSpan(1.0) != COleDateTimeSpan(1.0 + 1 / 86400.0));

    COleDateTimeSpan nullSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);
    COleDateTimeSpan invalidSpan;
    invalidSpan.SetStatus(COleDateTimeSpan::invalid);
    // Null wins over invalid, as it does for dates.
    EXPECT_EQ(COleDateTimeSpan::null, (nullSpan + invalidSpan).GetStatus());
    EXPECT_EQ(COleDateTimeSpan::invalid, (invalidSpan - COleDateTimeSpan(1.0)).GetStatus());
    EXPECT_EQ(COleDateTimeSpan::null, (-nullSpan).GetStatus());
    // Longer than the whole range of dates.
    EXPECT_EQ(COleDateTimeSpan::invalid, COleDateTimeSpan(4e6).GetStatus());

    COleDateTimeSpan reset(4e6);
    // Setting new parts makes an invalid span valid again: 3600 + 120 + 3 = 3723 seconds.
    reset.SetDateTimeSpan(0, 1, 2, 3);
    EXPECT_EQ(COleDateTimeSpan::valid, reset.GetStatus());
    EXPECT_EQ(3723.0, reset.GetTotalSeconds());
}

TEST(OleDateTimeSpan, Formats) {
    const COleDateTimeSpan span(3, 4, 5, 6);
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%D days, %H:%M:%S", "3 days, 04:05:06"},
        {"%#H h %#M m %#S s", "4 h 5 m 6 s"},
        {"%I %p", "04 AM"},
        {"100%%", "100%"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.expected, span.Format(c.format)) << c.format;

    EXPECT_STREQ("00:00:00", COleDateTimeSpan().Format("%H:%M:%S"));
    // A negative span writes a sign on each part and no padding zero here.
    EXPECT_STREQ("-1d -2h -3m -4s", COleDateTimeSpan(-1, -2, -3, -4).Format("%Dd %Hh %Mm %Ss"));
    // %M is the minute component, not the total: the hour is left out unless the format asks for
    // it.
    EXPECT_STREQ("40:00", COleDateTimeSpan(0, 1, 40, 0).Format("%M:%S"));

    COleDateTimeSpan nullSpan(span);
    nullSpan.SetStatus(COleDateTimeSpan::null);
    EXPECT_STREQ("", nullSpan.Format("%H"));
    EXPECT_STREQ("", COleDateTimeSpan(4e6).Format("%H"));
}
