/*
 * Converts OLE dates to the system's time structures and locale texts, and orders dates and spans.
 * Formatting and the FILETIME conversion both pass through Gfc_DateToSystemTime, so they work to
 * the whole second. No state is kept between calls.
 */
#include "classes/win32/base/gfc_time.h"

#include "classes/base/exc_runtime.h"
#include "classes/base/gfc_uint64.h"

namespace {

// The buffers of the locale functions; their texts are far shorter.
constexpr int kTextSize = 512;

}  // namespace

CString Gfc_FormatDateTime(const COleDateTime& date, int part, LCID locale, DWORD dateFlags, DWORD timeFlags) {
    SYSTEMTIME st = {};
    Gfc_DateToSystemTime(date, st);
    char dateText[kTextSize] = "";
    char timeText[kTextSize] = "";
    // When only the time is wanted, the first test short-circuits and the date call is skipped;
    // line by line, the time call mirrors this.
    if (part != Gfc_DateTimePart_Time && !GetDateFormatA(locale, dateFlags, &st, nullptr, dateText, kTextSize))
        dateText[0] = '\0';
    if (part != Gfc_DateTimePart_Date && !GetTimeFormatA(locale, timeFlags, &st, nullptr, timeText, kTextSize))
        timeText[0] = '\0';
    if (part == Gfc_DateTimePart_Date) return dateText;
    if (part == Gfc_DateTimePart_Time) return timeText;
    CString both;
    // Numbered inserts put the time first. The separator stays even when one part failed: an empty
    // time gives ", " followed by the date.
    both.FormatMessage("%1, %2", timeText, dateText);
    return both;
}

int Gfc_CompareDates(const COleDateTime& first, const COleDateTime& second) {
    if (first < second) return -1;
    if (first > second) return 1;
    return 0;
}

int Gfc_CompareSpans(const COleDateTimeSpan& first, const COleDateTimeSpan& second) {
    if (first.GetTotalDays() < second.GetTotalDays()) return -1;
    if (first.GetTotalDays() > second.GetTotalDays()) return 1;
    return 0;
}

void Gfc_DateToSystemTime(const COleDateTime& date, SYSTEMTIME& systemTime) {
    // For an invalid date the getters return -1, which becomes 65535 in a WORD; the system calls
    // refuse such fields, so callers see a failure.
    systemTime.wYear = static_cast<WORD>(date.GetYear());
    systemTime.wMonth = static_cast<WORD>(date.GetMonth());
    systemTime.wDay = static_cast<WORD>(date.GetDay());
    systemTime.wHour = static_cast<WORD>(date.GetHour());
    systemTime.wMinute = static_cast<WORD>(date.GetMinute());
    systemTime.wSecond = static_cast<WORD>(date.GetSecond());
    systemTime.wMilliseconds = 0;
}

FILETIME Gfc_DateToFileTime(const COleDateTime& date) {
    SYSTEMTIME st = {};
    Gfc_DateToSystemTime(date, st);
    FILETIME ft = {};
    if (!SystemTimeToFileTime(&st, &ft)) EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(GetLastError()), 0));
    return ft;
}

// Spans count in days: 129600 seconds become 1.5.
COleDateTimeSpan Gfc_SpanFromSeconds(const Gfc_uInt64& seconds) {
    // Assigning the day count checks it against the range of dates.
    return COleDateTimeSpan(static_cast<double>(seconds.GetValue()) * (1.0 / 86400));
}
