/*
 * Checks conversions of OLE dates and spans to text, SYSTEMTIME, FILETIME and from a count of
 * seconds, and their three-way ordering. The tests feed fixed values to free functions and compare
 * with results worked out beforehand, so they keep no state between them and can run in any order.
 * The date 2001-03-05 09:07:03 runs through most of them, which lets the same moment be followed
 * from one representation to another. Invalid input is told apart by outcome: formatting gives
 * empty text, while the FILETIME conversion throws.
 */
#include <gtest/gtest.h>

#include "classes/base/exc_runtime.h"
#include "classes/base/gfc_uint64.h"
#include "classes/win32/base/gfc_time.h"

namespace {

// English (United States): the locale the formatting tests name explicitly, so they do not
// depend on the machine's settings.
const LCID kEnglishUs = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

// Changes the status alone: the stored value stays at the default zero, which is a real date (30
// December 1899), so a function has to look at the status to notice.
COleDateTime InvalidDate() {
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    return date;
}

}  // namespace

TEST(GfcTime, FormatDateTimeGivesTheChosenPart) {
    // The single-digit fields show the padding: month, day and hour appear without a leading zero,
    // minutes and seconds with one.
    const COleDateTime date(2001, 3, 5, 9, 7, 3);
    const struct {
        int part;
        DWORD dateFlags, timeFlags;
        const char* text;
    } cases[] = {
        {Gfc_DateTimePart_Date, DATE_SHORTDATE, 0, "3/5/2001"},
        {Gfc_DateTimePart_Date, DATE_LONGDATE, 0, "Monday, March 5, 2001"},
        {Gfc_DateTimePart_Time, 0, 0, "9:07:03 AM"},
        {Gfc_DateTimePart_Time, 0, TIME_NOSECONDS, "9:07 AM"},
        // Anything else: the time first, then the date.
        {Gfc_DateTimePart_Both, DATE_SHORTDATE, 0, "9:07:03 AM, 3/5/2001"},
        {0, DATE_SHORTDATE, TIME_NOSECONDS, "9:07 AM, 3/5/2001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CString(c.text), Gfc_FormatDateTime(date, c.part, kEnglishUs, c.dateFlags, c.timeFlags));
    }
    // A date the system cannot format gives empty parts.
    EXPECT_EQ(CString(), Gfc_FormatDateTime(InvalidDate(), Gfc_DateTimePart_Date, kEnglishUs, DATE_SHORTDATE, 0));
}

TEST(GfcTime, CompareDatesAndSpans) {
    const COleDateTime early(2001, 3, 5, 9, 7, 3), late(2001, 3, 5, 9, 7, 4);
    EXPECT_EQ(-1, Gfc_CompareDates(early, late));
    EXPECT_EQ(1, Gfc_CompareDates(late, early));
    EXPECT_EQ(0, Gfc_CompareDates(early, COleDateTime(2001, 3, 5, 9, 7, 3)));
    const COleDateTimeSpan shorter(0, 0, 0, 59), longer(0, 0, 1, 0);
    EXPECT_EQ(-1, Gfc_CompareSpans(shorter, longer));
    EXPECT_EQ(1, Gfc_CompareSpans(longer, shorter));
    // Sixty seconds and one minute are the same fraction of a day, so they must compare equal.
    EXPECT_EQ(0, Gfc_CompareSpans(longer, COleDateTimeSpan(0, 0, 0, 60)));
    // The sign counts, not the length: minus 60 seconds comes before 59 seconds.
    EXPECT_EQ(-1, Gfc_CompareSpans(-longer, shorter));
}

TEST(GfcTime, DateToSystemTimeLeavesTheDayOfWeek) {
    SYSTEMTIME st;
    // No weekday has the value 77 (they run from 0 to 6), so a write to the field would show; this
    // date, a Monday, would give 1. The 500 milliseconds, in contrast, must be cleared.
    st.wDayOfWeek = 77;
    st.wMilliseconds = 500;
    Gfc_DateToSystemTime(COleDateTime(2001, 3, 5, 9, 7, 3), st);
    EXPECT_EQ(2001, st.wYear);
    EXPECT_EQ(3, st.wMonth);
    EXPECT_EQ(5, st.wDay);
    EXPECT_EQ(9, st.wHour);
    EXPECT_EQ(7, st.wMinute);
    EXPECT_EQ(3, st.wSecond);
    EXPECT_EQ(0, st.wMilliseconds);
    EXPECT_EQ(77, st.wDayOfWeek);
}

TEST(GfcTime, DateToFileTime) {
    // 100-nanosecond units since 1601-01-01, no change of time zone.
    FILETIME ft = Gfc_DateToFileTime(COleDateTime(1601, 1, 2, 0, 0, 0));
    // One day is 86400 * 10,000,000 = 864,000,000,000 units, which is 0xC9 * 2^32 + 0x2A69C000.
    EXPECT_EQ(0xC9u, ft.dwHighDateTime);
    EXPECT_EQ(0x2A69C000u, ft.dwLowDateTime);
    ft = Gfc_DateToFileTime(COleDateTime(2001, 3, 5, 9, 7, 3));
    EXPECT_EQ(0x01C0A553u, ft.dwHighDateTime);
    EXPECT_EQ(0xA4AC5580u, ft.dwLowDateTime);
    try {
        Gfc_DateToFileTime(InvalidDate());
        ADD_FAILURE() << "nothing was thrown";
    } catch (Exc_Bad_System_Call* e) {
        EXPECT_EQ(ERROR_INVALID_PARAMETER, e->GetPrimaryError());
        e->Delete();
    }
}

TEST(GfcTime, SpanFromSeconds) {
    // 90061 = 86400 + 3600 + 60 + 1, so each field must come out as 1.
    COleDateTimeSpan span = Gfc_SpanFromSeconds(Gfc_uInt64(90061));
    EXPECT_EQ(COleDateTimeSpan::valid, span.GetStatus());
    EXPECT_EQ(1, span.GetDays());
    EXPECT_EQ(1, span.GetHours());
    EXPECT_EQ(1, span.GetMinutes());
    EXPECT_EQ(1, span.GetSeconds());
    EXPECT_EQ(COleDateTimeSpan::valid, Gfc_SpanFromSeconds(Gfc_uInt64(0)).GetStatus());
    // Far beyond the range of dates.
    EXPECT_EQ(COleDateTimeSpan::invalid, Gfc_SpanFromSeconds(Gfc_uInt64(0, 0x80000000u)).GetStatus());
}
