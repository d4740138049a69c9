/*
 * Holds a length of time as a signed number of days with a status, and does its arithmetic,
 * comparison and formatting. Unlike a DATE, the number is linear, so -1.25 means one day and six
 * hours backwards. New values go through assignment from a double, which marks the span valid and
 * then checks its range. The getters and totals round to whole seconds before splitting, so they
 * agree with one another.
 */
#include "afxdisp.h"

#include <cstdio>
#include <string>

#include "oledate_parts.h"

using namespace kv_oledate;

namespace {

// The longest span: from the first to the last day of the supported dates.
constexpr double kMaxDaysInSpan = kMaxDay - kMinDay + 1;

}  // namespace

const COleDateTimeSpan& COleDateTimeSpan::operator=(double dblSpanSrc) {
    m_span = dblSpanSrc;
    m_status = valid;
    CheckRange();
    return *this;
}

// The parts are simply added up, with no limit on each: 0 days and 36 hours give 1.5. Negative
// parts are allowed too.
void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) {
    *this = lDays + nHours / 24.0 + nMins / (24.0 * 60) + nSecs / (24.0 * 60 * 60);
}

void COleDateTimeSpan::CheckRange() {
    // Written as a negated test so that NaN, for which both comparisons are false, is also
    // invalid. The limit is 2958465 + 657434 + 1 = 3615900 days either way.
    if (!(m_span >= -kMaxDaysInSpan && m_span <= kMaxDaysInSpan)) m_status = invalid;
}

// Rounding to seconds first gives clean totals: a span stored slightly below 1/24 still counts as
// exactly 1 hour.
double COleDateTimeSpan::GetTotalHours() const { return RoundedSeconds(m_span) / 3600.0; }
double COleDateTimeSpan::GetTotalMinutes() const { return RoundedSeconds(m_span) / 60.0; }
double COleDateTimeSpan::GetTotalSeconds() const { return static_cast<double>(RoundedSeconds(m_span)); }

// The parts after the days are remainders and carry the sign of the span. -1.25 is -108000
// seconds: -1 day, -6 hours, 0 minutes. A span just under one day that rounds to 86400 seconds
// gives 1 day and 0 hours.
LONG COleDateTimeSpan::GetDays() const { return static_cast<LONG>(RoundedSeconds(m_span) / (24 * 3600)); }
LONG COleDateTimeSpan::GetHours() const { return static_cast<LONG>(RoundedSeconds(m_span) / 3600 % 24); }
LONG COleDateTimeSpan::GetMinutes() const { return static_cast<LONG>(RoundedSeconds(m_span) / 60 % 60); }
LONG COleDateTimeSpan::GetSeconds() const { return static_cast<LONG>(RoundedSeconds(m_span) % 60); }

// Exact comparison of the doubles: spans that print alike may still differ.
BOOL COleDateTimeSpan::operator==(const COleDateTimeSpan& dateSpan) const {
    return m_status == dateSpan.m_status && m_span == dateSpan.m_span;
}
BOOL COleDateTimeSpan::operator!=(const COleDateTimeSpan& dateSpan) const { return !(*this == dateSpan); }
// The ordering operators compare the day counts and leave the status aside.
BOOL COleDateTimeSpan::operator<(const COleDateTimeSpan& dateSpan) const { return m_span < dateSpan.m_span; }
BOOL COleDateTimeSpan::operator>(const COleDateTimeSpan& dateSpan) const { return m_span > dateSpan.m_span; }
BOOL COleDateTimeSpan::operator<=(const COleDateTimeSpan& dateSpan) const { return m_span <= dateSpan.m_span; }
BOOL COleDateTimeSpan::operator>=(const COleDateTimeSpan& dateSpan) const { return m_span >= dateSpan.m_span; }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& dateSpan) const {
    COleDateTimeSpan result;
    // Null is tested before invalid, so a null operand makes the sum null even if the other is
    // invalid.
    if (m_status == null || dateSpan.m_status == null) {
        result.m_status = null;
    } else if (m_status == invalid || dateSpan.m_status == invalid) {
        result.m_status = invalid;
    } else {
        // Assigning a double sets the status and checks the range, so a sum that is too long
        // becomes invalid.
        result = m_span + dateSpan.m_span;
    }
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& dateSpan) const { return *this + -dateSpan; }

const COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& dateSpan) {
    *this = *this + dateSpan;
    return *this;
}

const COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& dateSpan) {
    *this = *this - dateSpan;
    return *this;
}

// The status is copied as it is, and the range is symmetric, so no new check is needed.
COleDateTimeSpan COleDateTimeSpan::operator-() const {
    COleDateTimeSpan result;
    result.m_span = -m_span;
    result.m_status = m_status;
    return result;
}

CString COleDateTimeSpan::Format(LPCTSTR pFormat) const {
    if (m_status != valid || pFormat == nullptr) return CString();
    // Codes other than the span's own ones see the span as a time of day on the base day.
    DateParts parts;
    // Fails for spans longer than the last supported day number, 2958465; the span's own codes
    // still work then. Whole days count here: 1.5 is read as 1899-12-31 12:00.
    const bool haveParts = PartsFromDate(m_span, parts);
    std::string text;
    char number[32];
    for (const char* p = pFormat; *p; ++p) {
        if (*p != '%') {
            text += *p;
            continue;
        }
        // Keeps the start of the code, so that a '#' is passed on to strftime with it.
        const char* code = p;
        const bool noLeadingZero = p[1] == '#';
        if (noLeadingZero) ++p;
        // A lone % at the end of the pattern ends the output without being copied.
        if (*++p == '\0') break;
        // With 5 minutes, %M writes 05 and %#M writes 5. %D is never padded.
        const char* twoDigits = noLeadingZero ? "%ld" : "%02ld";
        switch (*p) {
        case 'D':
            std::snprintf(number, sizeof number, "%ld", static_cast<long>(GetDays()));
            text += number;
            break;
        case 'H':
            std::snprintf(number, sizeof number, twoDigits, static_cast<long>(GetHours()));
            text += number;
            break;
        case 'M':
            std::snprintf(number, sizeof number, twoDigits, static_cast<long>(GetMinutes()));
            text += number;
            break;
        case 'S':
            std::snprintf(number, sizeof number, twoDigits, static_cast<long>(GetSeconds()));
            text += number;
            break;
        case '%':
            text += '%';
            break;
        default:
            // Codes are formatted one at a time; without parts they add nothing to the text.
            if (haveParts) text += FormatTm(TmFromParts(parts), std::string(code, p + 1).c_str());
            break;
        }
    }
    return CString(text.c_str());
}

CString COleDateTimeSpan::Format(UINT nID) const {
    CString format;
    // A missing string resource gives an empty result.
    if (!format.LoadString(nID)) return CString();
    return Format(static_cast<LPCTSTR>(format));
}
