/*
 * Converts between calendar dates, the Windows and DOS time formats and a count of seconds, and
 * turns times and spans into text. A CTime keeps just m_time: its constructors pack local calendar
 * parts into it through mktime, and its readers break it down again on each call. Date formatting
 * passes those parts to FormatTm, where a failed breakdown arrives as a null pointer and ends as
 * empty text. CTimeSpan has its own small formatter, because a span is not a calendar date.
 */
#include "afx_time.h"

#include <string>

namespace {

// strftime reports a result that does not fit the same way as an empty one; the buffer
// grows until the text fits or its size makes clear that the text really is empty.
CString FormatTm(const struct tm* ptm, LPCTSTR pFormat) {
    if (ptm == nullptr || pFormat == nullptr || *pFormat == '\0') return CString();
    std::string buffer(128, '\0');
    for (;;) {
        size_t n = strftime(&buffer[0], buffer.size(), pFormat, ptm);
        if (n != 0) return CString(buffer.c_str());
        // Sizes run 128, 256 and so on up to 65536, so a format that really yields nothing is
        // tried ten times before it returns empty.
        if (buffer.size() >= 64 * 1024) return CString();
        buffer.resize(buffer.size() * 2);
    }
}

CString LoadFormat(UINT nFormatID) {
    CString format;
    format.LoadString(nFormatID);
    return format;
}

// The local parts of t, or all zero when the C library cannot break t down (before 1970
// or past its range).
struct tm LocalParts(time_t t) {
    // The result is copied out because localtime hands back storage that a later call may
    // overwrite. When it fails, the zero parts make GetYear return 1900, GetMonth 1 and GetDay 0.
    struct tm parts = {};
    if (const struct tm* p = localtime(&t)) parts = *p;
    return parts;
}

}  // namespace

// ---- CTimeSpan ----

CString CTimeSpan::Format(LPCTSTR pFormat) const {
    std::string text;
    char number[32];
    for (const char* p = pFormat; p && *p; ++p) {
        if (*p != '%') {
            text += *p;
            continue;
        }
        // Steps onto the code letter, which the loop's own increment then passes. A lone percent
        // sign at the end is dropped: with 5 hours and 7 minutes, "%H:%M%" gives "05:07".
        if (*++p == '\0') break;
        switch (*p) {
        case 'D':
            wsprintfA(number, "%ld", GetDays());
            text += number;
            break;
        case 'H':
            wsprintfA(number, "%02d", GetHours());
            text += number;
            break;
        case 'M':
            wsprintfA(number, "%02d", GetMinutes());
            text += number;
            break;
        case 'S':
            wsprintfA(number, "%02d", GetSeconds());
            text += number;
            break;
        default:  // "%%" and unknown codes alike give the character itself
            text += *p;
            break;
        }
    }
    return CString(text.c_str());
}

// The cast selects the text overload; the temporary string lives until that call has returned.
CString CTimeSpan::Format(UINT nFormatID) const { return Format(static_cast<LPCTSTR>(LoadFormat(nFormatID))); }

// ---- CTime ----

CTime PASCAL CTime::GetCurrentTime() { return CTime(::time(nullptr)); }

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
    struct tm parts = {};
    // struct tm counts years from 1900 and months from 0, so March 1998 becomes 98 and 2.
    parts.tm_year = nYear - 1900;
    parts.tm_mon = nMonth - 1;
    parts.tm_mday = nDay;
    parts.tm_hour = nHour;
    parts.tm_min = nMin;
    parts.tm_sec = nSec;
    parts.tm_isdst = nDST;
    // mktime reads the parts as local time and carries excess values over, so January 32 becomes
    // February 1. It gives -1 for a time it cannot represent; a negative nDST lets it decide about
    // daylight saving itself.
    m_time = mktime(&parts);
}

// Unpacks the bit fields: date 0x2A6F is 21, 3 and 15, thus 15 March 2001, and time 0x6DAF is
// 13:45:30. Seconds are stored halved, so they come out even.
CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST)
    : CTime((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0x0F, wDosDate & 0x1F, wDosTime >> 11,
            (wDosTime >> 5) & 0x3F, (wDosTime & 0x1F) * 2, nDST) {}

CTime::CTime(const SYSTEMTIME& sysTime, int nDST) : m_time(0) {
    if (sysTime.wYear < 1900) return;
    *this = CTime(sysTime.wYear, sysTime.wMonth, sysTime.wDay, sysTime.wHour, sysTime.wMinute,
                  sysTime.wSecond, nDST);
}

// The file time is UTC; it is made local here because the SYSTEMTIME constructor expects local
// parts. If either conversion fails, m_time stays 0.
CTime::CTime(const FILETIME& fileTime, int nDST) : m_time(0) {
    FILETIME local;
    SYSTEMTIME parts;
    if (!FileTimeToLocalFileTime(&fileTime, &local) || !FileTimeToSystemTime(&local, &parts)) return;
    *this = CTime(parts, nDST);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
    struct tm* parts = gmtime(&m_time);
    // Without a destination the caller gets the C library's own buffer, valid only until a later
    // call reuses it. On failure the result is null and *ptm is untouched.
    if (ptm == nullptr || parts == nullptr) return parts;
    *ptm = *parts;
    return ptm;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
    struct tm* parts = localtime(&m_time);
    if (ptm == nullptr || parts == nullptr) return parts;
    *ptm = *parts;
    return ptm;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& timeDest) const {
    struct tm parts;
    if (GetLocalTm(&parts) == nullptr) return FALSE;
    timeDest.wYear = static_cast<WORD>(parts.tm_year + 1900);
    timeDest.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    timeDest.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    timeDest.wDay = static_cast<WORD>(parts.tm_mday);
    timeDest.wHour = static_cast<WORD>(parts.tm_hour);
    timeDest.wMinute = static_cast<WORD>(parts.tm_min);
    timeDest.wSecond = static_cast<WORD>(parts.tm_sec);
    timeDest.wMilliseconds = 0;
    return TRUE;
}

int CTime::GetYear() const { return LocalParts(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return LocalParts(m_time).tm_mon + 1; }
int CTime::GetDay() const { return LocalParts(m_time).tm_mday; }
int CTime::GetHour() const { return LocalParts(m_time).tm_hour; }
int CTime::GetMinute() const { return LocalParts(m_time).tm_min; }
int CTime::GetSecond() const { return LocalParts(m_time).tm_sec; }
// Counts from 1 for Sunday, while GetAsSystemTime stores 0 for Sunday.
int CTime::GetDayOfWeek() const { return LocalParts(m_time).tm_wday + 1; }

CString CTime::Format(LPCTSTR pFormat) const {
    struct tm parts;
    return FormatTm(GetLocalTm(&parts), pFormat);
}

CString CTime::FormatGmt(LPCTSTR pFormat) const {
    struct tm parts;
    return FormatTm(GetGmtTm(&parts), pFormat);
}

CString CTime::Format(UINT nFormatID) const { return Format(static_cast<LPCTSTR>(LoadFormat(nFormatID))); }
CString CTime::FormatGmt(UINT nFormatID) const {
    return FormatGmt(static_cast<LPCTSTR>(LoadFormat(nFormatID)));
}
