/*
 * Checks COleDateTime as a value: date parts to the DATE number and back, rounding, range limits,
 * ordering, arithmetic with COleDateTimeSpan and formatting. One table of known dates drives the
 * conversions both ways, and the Parts helpers turn a table row or a date object into the same
 * text so the two can be compared at once. Much of the checking sits around 1899-12-30, where the
 * DATE number stops growing evenly with time. Status is followed as well: a null or invalid
 * operand has to show in the result, not pass as a date.
 */
#include <gtest/gtest.h>
#include <afxdisp.h>

#include <string>

namespace {

// Rows are filled by position, so the order of the fields matters. Example for a negative number:
// -1.25 is whole day -1, 1899-12-29, plus a quarter of a day, 06:00; it is not a quarter of a day
// before the 29th.
struct DateCase {
    int year, month, day, hour, minute, second;
    DATE date;
    int dayOfWeek;  // 1 = Sunday
    // Counted from 1, so December 31 of a leap year is 366.
    int dayOfYear;
};

// Day numbers from 1899-12-30; before that day the time is the magnitude of the fraction.
const DateCase kDates[] = {
    {1899, 12, 30, 0, 0, 0, 0.0, 7, 364},
    {1899, 12, 30, 12, 0, 0, 0.5, 7, 364},
    {1899, 12, 31, 0, 0, 0, 1.0, 1, 365},
    {1899, 12, 29, 0, 0, 0, -1.0, 6, 363},
    {1899, 12, 29, 6, 0, 0, -1.25, 6, 363},
    {1899, 12, 29, 23, 59, 59, -1.0 - 86399 / 86400.0, 6, 363},
    {1800, 6, 15, 18, 0, 0, -36357.75, 1, 166},
    {1600, 2, 29, 12, 0, 0, -109512.5, 3, 60},
    {100, 1, 1, 0, 0, 0, -657434.0, 6, 1},
    {1900, 1, 1, 0, 0, 0, 2.0, 2, 1},
    {2000, 2, 29, 23, 59, 59, 36585 + 86399 / 86400.0, 3, 60},
    {2000, 12, 31, 0, 0, 0, 36891.0, 1, 366},
    {2001, 3, 5, 9, 7, 3, 36955 + 32823 / 86400.0, 2, 64},
    {9999, 12, 31, 23, 59, 59, 2958465 + 86399 / 86400.0, 6, 365},
};

// Numbers are written without leading zeros, so the expected texts read "2001-3-5 9:7:3". The
// overload for table rows must keep the same format, as the two results are compared as strings.
std::string Parts(const COleDateTime& d) {
    char text[64];
    wsprintfA(text, "%d-%d-%d %d:%d:%d", d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(), d.GetMinute(),
              d.GetSecond());
    return text;
}

std::string Parts(const DateCase& c) {
    char text[64];
    wsprintfA(text, "%d-%d-%d %d:%d:%d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    return text;
}

}  // namespace

TEST(OleDateTime, PartsAndDateConvertBothWays) {
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(Parts(c));
        COleDateTime fromParts(c.year, c.month, c.day, c.hour, c.minute, c.second);
        ASSERT_EQ(COleDateTime::valid, fromParts.GetStatus());
        // The comparison allows a few units in the last place, because a time is a fraction of
        // 86400 that a double rarely holds exactly.
        EXPECT_DOUBLE_EQ(c.date, static_cast<DATE>(fromParts));

        COleDateTime fromDate(c.date);
        ASSERT_EQ(COleDateTime::valid, fromDate.GetStatus());
        EXPECT_EQ(Parts(c), Parts(fromDate));
        EXPECT_EQ(c.dayOfWeek, fromDate.GetDayOfWeek());
        EXPECT_EQ(c.dayOfYear, fromDate.GetDayOfYear());
    }
}

TEST(OleDateTime, PartsRoundToTheNearestSecond) {
    const double second = 1 / 86400.0;
    // 9 * 3600 + 7 * 60 + 3 = 32823 seconds into day 36955.
    const DATE base = 36955 + 32823 * second;  // 2001-03-05 09:07:03
    EXPECT_EQ("2001-3-5 9:7:3", Parts(COleDateTime(base + 0.4 * second)));
    EXPECT_EQ("2001-3-5 9:7:3", Parts(COleDateTime(base - 0.4 * second)));
    EXPECT_EQ("2001-3-5 9:7:4", Parts(COleDateTime(base + 0.6 * second)));
    // Just before midnight rounds into the next day, on both sides of the base day.
    EXPECT_EQ("2001-3-6 0:0:0", Parts(COleDateTime(36955 + 86399.7 * second)));
    // Whole day -1 is the 29th and its time 23:59:59.7 rounds up to the next midnight, the 30th.
    // In the line below, the whole day is 0, so the same time belongs to the 30th and rounds into
    // the 31st.
    EXPECT_EQ("1899-12-30 0:0:0", Parts(COleDateTime(-1 - 86399.7 * second)));
    EXPECT_EQ("1899-12-31 0:0:0", Parts(COleDateTime(-86399.7 * second)));
}

TEST(OleDateTime, PartsOutOfRangeMakeTheDateInvalid) {
    // Every row has one part out of range and the others good, so a failure points at a single
    // check. 1900 is not a leap year, being divisible by 100 but not by 400, and 99 is just below
    // the first year allowed.
    const int bad[][6] = {
        {2001, 2, 29, 0, 0, 0},   {1900, 2, 29, 0, 0, 0},  {99, 12, 31, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0},   {2001, 0, 1, 0, 0, 0},   {2001, 13, 1, 0, 0, 0},
        {2001, 4, 31, 0, 0, 0},   {2001, 1, 0, 0, 0, 0},   {2001, 1, 1, 24, 0, 0},
        {2001, 1, 1, 0, 60, 0},   {2001, 1, 1, 0, 0, 60},  {2001, 1, 1, -1, 0, 0},
    };
    for (const auto& p : bad) {
        SCOPED_TRACE(testing::Message() << p[0] << "-" << p[1] << "-" << p[2] << " " << p[3] << ":" << p[4]
                                        << ":" << p[5]);
        // Starts from a valid date, so the invalid status and the error values must come from
        // SetDateTime.
        COleDateTime date(2001, 3, 5, 9, 7, 3);
        EXPECT_EQ(COleDateTime::invalid, date.SetDateTime(p[0], p[1], p[2], p[3], p[4], p[5]));
        EXPECT_EQ(COleDateTime::invalid, date.GetStatus());
        EXPECT_EQ(AFX_OLE_DATETIME_ERROR, date.GetYear());
        EXPECT_EQ(AFX_OLE_DATETIME_ERROR, date.GetSecond());
        EXPECT_STREQ("", date.Format("%Y"));
    }
    // One day past either end of the range: the last valid day is 2958465 and the first is
    // -657434, as in the table.
    EXPECT_EQ(COleDateTime::invalid, COleDateTime(2958466.0).GetStatus());
    EXPECT_EQ(COleDateTime::invalid, COleDateTime(-657435.0).GetStatus());
}

TEST(OleDateTime, SetDateAndSetTimeSetTheirPartsOnly) {
    COleDateTime date;
    // Both setters return the status, and 0 is valid.
    EXPECT_EQ(0, date.SetDate(2001, 3, 5));
    EXPECT_EQ("2001-3-5 0:0:0", Parts(date));
    EXPECT_EQ(0, date.SetTime(9, 7, 3));
    // Setting a time discards the date set before and leaves the base day; the two calls cannot be
    // combined to build a full moment.
    EXPECT_EQ("1899-12-30 9:7:3", Parts(date));
    EXPECT_EQ(COleDateTime::invalid, date.SetTime(9, 61, 0));
    COleDateTime fresh;
    EXPECT_EQ(COleDateTime::valid, fresh.GetStatus());
    EXPECT_EQ(0.0, static_cast<DATE>(fresh));
}

TEST(OleDateTime, ConvertsFromSystemAndFileTimes) {
    // SYSTEMTIME has the day of the week third, before the day: 1 is Monday and 5 the day of the
    // month. The 500 milliseconds do not push the seconds up to 4.
    SYSTEMTIME parts = {2001, 3, 1, 5, 9, 7, 3, 500};
    EXPECT_EQ("2001-3-5 9:7:3", Parts(COleDateTime(parts)));
    // A file time keeps its universal parts.
    FILETIME fileTime;
    ASSERT_TRUE(SystemTimeToFileTime(&parts, &fileTime));
    EXPECT_EQ("2001-3-5 9:7:3", Parts(COleDateTime(fileTime)));
    // Year 99 lies before the first valid year, 100.
    SYSTEMTIME early = {99, 1, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(COleDateTime::invalid, COleDateTime(early).GetStatus());

    VARIANT text;
    VariantInit(&text);
    // The variant holds an integer, not a VT_DATE, so this goes through a conversion to day number
    // 2.
    text.vt = VT_I4;
    text.lVal = 2;
    EXPECT_DOUBLE_EQ(2.0, static_cast<DATE>(COleDateTime(text)));
}

TEST(OleDateTime, TimeValuesAreLocalTime) {
    const time_t moment = 983783223;  // 2001-03-05 09:07:03 UTC
    // Copied at once because localtime returns a pointer to storage that later calls may
    // overwrite. The expected year, hour and minute come from it, so the test holds in whatever
    // time zone the machine uses.
    struct tm local = *localtime(&moment);
    COleDateTime date(moment);
    EXPECT_EQ(local.tm_year + 1900, date.GetYear());
    EXPECT_EQ(local.tm_hour, date.GetHour());
    EXPECT_EQ(local.tm_min, date.GetMinute());
    EXPECT_EQ(3, date.GetSecond());

    COleDateTime now = COleDateTime::GetCurrentTime();
    EXPECT_EQ(COleDateTime::valid, now.GetStatus());
    EXPECT_GE(now.GetYear(), 2020);
}

TEST(OleDateTime, OrdersMomentsAcrossTheBaseDay) {
    // Raw numbers would order these wrongly: -1.25 is less than -1.0 but six hours later. -0.5 and
    // 0.5 both mean noon on the base day, so they order as equal in both directions and still
    // differ under ==.
    const COleDateTime midnight29(-1.0), morning29(-1.25), base(0.0), noon30(-0.5);
    EXPECT_TRUE(midnight29 < morning29);  // 06:00 comes after 00:00 of the same day
    EXPECT_TRUE(morning29 < base);
    EXPECT_TRUE(base < noon30);
    EXPECT_TRUE(noon30 >= COleDateTime(0.5));
    EXPECT_TRUE(noon30 <= COleDateTime(0.5));
    EXPECT_FALSE(noon30 == COleDateTime(0.5));  // equality compares the DATE itself
    EXPECT_TRUE(COleDateTime(0.5) == COleDateTime(1899, 12, 30, 12, 0, 0));
    // The same number with another status is not equal.
    COleDateTime nullDate(0.5);
    nullDate.SetStatus(COleDateTime::null);
    EXPECT_TRUE(nullDate != COleDateTime(0.5));
}

TEST(OleDateTime, AddsAndSubtractsSpans) {
    const COleDateTime date(2001, 3, 5, 9, 7, 3);
    // 09:07:03 plus 14:52:57 is exactly 24:00:00, so the time carries one day on top of the span's
    // own day: the 5th becomes the 7th.
    EXPECT_EQ("2001-3-7 0:0:0", Parts(date + COleDateTimeSpan(1, 14, 52, 57)));
    EXPECT_EQ("2001-3-4 9:7:3", Parts(date - COleDateTimeSpan(1, 0, 0, 0)));

    // Crossing the base day backwards: 03:00 on the base day minus six hours.
    const COleDateTime early = COleDateTime(1899, 12, 30, 3, 0, 0) - COleDateTimeSpan(0, 6, 0, 0);
    EXPECT_EQ("1899-12-29 21:0:0", Parts(early));
    // On an even scale the result would be 0.125 - 0.25 = -0.125. As a DATE it is day -1 plus 21
    // hours, 0.875 of a day, hence -1.875.
    EXPECT_DOUBLE_EQ(-1.875, static_cast<DATE>(early));
    COleDateTime forward = early;
    forward += COleDateTimeSpan(0, 27, 0, 0);
    EXPECT_EQ("1899-12-31 0:0:0", Parts(forward));

    COleDateTime past(9999, 12, 31, 0, 0, 0);
    // A sum past the last day gives an invalid date; it does not wrap or stop at the limit.
    past += COleDateTimeSpan(1.0);
    EXPECT_EQ(COleDateTime::invalid, past.GetStatus());
}

TEST(OleDateTime, DifferencesAreSpansOfWholeSeconds) {
    const COleDateTimeSpan year = COleDateTime(2001, 3, 5, 9, 7, 3) - COleDateTime(2000, 3, 5, 9, 7, 3);
    EXPECT_EQ(365, year.GetDays());
    EXPECT_EQ(0, year.GetSeconds());
    const COleDateTimeSpan second = COleDateTime(2001, 3, 5, 9, 7, 3) - COleDateTime(2001, 3, 5, 9, 7, 2);
    EXPECT_EQ(1.0, second.GetTotalSeconds());
    EXPECT_EQ(1, second.GetSeconds());
    // The DATE numbers are 1.25 and -1.75, whose plain difference is 3. The true distance is 36
    // hours, so both have to be put on an even scale before subtracting.
    const COleDateTimeSpan across = COleDateTime(1899, 12, 31, 6, 0, 0) - COleDateTime(1899, 12, 29, 18, 0, 0);
    EXPECT_DOUBLE_EQ(1.5, across.GetTotalDays());
    EXPECT_EQ(1, across.GetDays());
    EXPECT_EQ(12, across.GetHours());
    EXPECT_EQ(36.0, across.GetTotalHours());
    // The sign goes to each component: -36 hours is -1 day and -12 hours.
    const COleDateTimeSpan backwards = COleDateTime(1899, 12, 29, 18, 0, 0) - COleDateTime(1899, 12, 31, 6, 0, 0);
    EXPECT_EQ(-1, backwards.GetDays());
    EXPECT_EQ(-12, backwards.GetHours());
}

TEST(OleDateTime, StatusPassesThroughArithmetic) {
    COleDateTime invalidDate(2001, 2, 30, 0, 0, 0);
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    const COleDateTime date(2001, 3, 5, 0, 0, 0);
    COleDateTimeSpan nullSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);

    // Null outranks invalid when both meet, and a difference of dates hands its status on to the
    // span.
    EXPECT_EQ(COleDateTime::invalid, (invalidDate + COleDateTimeSpan(1.0)).GetStatus());
    EXPECT_EQ(COleDateTime::null, (date + nullSpan).GetStatus());
    EXPECT_EQ(COleDateTime::null, (invalidDate + nullSpan).GetStatus());
    EXPECT_EQ(COleDateTimeSpan::invalid, (date - invalidDate).GetStatus());
    EXPECT_EQ(COleDateTimeSpan::null, (nullDate - date).GetStatus());
}

TEST(OleDateTime, FormatsWithStrftimeCodes) {
    const COleDateTime date(2001, 3, 5, 9, 7, 3);
    // The # flag drops leading zeros from numbers and turns %x into the long date. Here %w counts
    // Monday as 1 from Sunday as 0, while GetDayOfWeek counts Sunday as 1.
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%m/%d/%Y %H:%M:%S", "03/05/2001 09:07:03"},
        {"%#m/%#d/%y %#I:%M:%S %p", "3/5/01 9:07:03 AM"},
        {"%A, %B %#d, %Y", "Monday, March 5, 2001"},
        {"%a %b %j %#j %w", "Mon Mar 064 64 1"},
        {"%#x", "Monday, March 05, 2001"},
        {"%x %X", "03/05/01 09:07:03"},
        {"100%%", "100%"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.expected, date.Format(c.format)) << c.format;

    EXPECT_STREQ("12/29/1899 06:00:00", COleDateTime(-1.25).Format("%m/%d/%Y %H:%M:%S"));
    EXPECT_STREQ("0100-01-01", COleDateTime(100, 1, 1, 0, 0, 0).Format("%Y-%m-%d"));
    EXPECT_STREQ("10:30:00 PM", COleDateTime(1899, 12, 30, 22, 30, 0).Format("%I:%M:%S %p"));

    COleDateTime nullDate(date);
    nullDate.SetStatus(COleDateTime::null);
    EXPECT_STREQ("", nullDate.Format("%Y"));
    // The format text can come from the string table; text without codes passes through.
    EXPECT_STREQ("hello from a resource", date.Format(100u));
}

TEST(OleDateTime, FormatsInTheSystemFormOfALocale) {
    const LCID english = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
    const COleDateTime date(2001, 3, 5, 9, 7, 3);
    // The locale is passed explicitly so the text does not depend on the user's settings. Flags of
    // 0 give date and time together.
    EXPECT_STREQ("3/5/2001 9:07:03 AM", date.Format(0, english));
    EXPECT_STREQ("3/5/2001", date.Format(VAR_DATEVALUEONLY, english));
    EXPECT_STREQ("", COleDateTime(2001, 2, 30, 0, 0, 0).Format(0, english));
}
