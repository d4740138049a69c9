// Date and time helpers over the system's locale functions and time structures.
#pragma once

#include <afxdisp.h>

class Gfc_uInt64;

// Which text Gfc_FormatDateTime gives.
enum Gfc_DateTimePart {
    Gfc_DateTimePart_Date = 1,
    Gfc_DateTimePart_Time = 2,
    // "time, date": any value other than the two above gives this.
    Gfc_DateTimePart_Both = 3,
};

// The date's text in the locale (GetDateFormatA with dateFlags, GetTimeFormatA with
// timeFlags). A date the system cannot format gives an empty text for that part.
CString Gfc_FormatDateTime(const COleDateTime& date, int part, LCID locale = LOCALE_USER_DEFAULT,
                           DWORD dateFlags = 0, DWORD timeFlags = 0);

// -1 when first is earlier, 1 when it is later, 0 otherwise.
int Gfc_CompareDates(const COleDateTime& first, const COleDateTime& second);
int Gfc_CompareSpans(const COleDateTimeSpan& first, const COleDateTimeSpan& second);

// Year to second of the date, milliseconds 0. The day of the week is left as the caller had it.
void Gfc_DateToSystemTime(const COleDateTime& date, SYSTEMTIME& systemTime);
// The same moment as a FILETIME (no change of time zone). A date the system cannot convert
// throws Exc_Bad_System_Call with the system's error code.
FILETIME Gfc_DateToFileTime(const COleDateTime& date);

// The span of that many seconds; a span beyond the date range is invalid.
COleDateTimeSpan Gfc_SpanFromSeconds(const Gfc_uInt64& seconds);
