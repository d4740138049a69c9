/*
 * Holds a moment as an OLE DATE with a status of valid, invalid or null, and converts it from and
 * to other time types. Assignments store a value and then check its range, or build it from
 * calendar parts through SetDateTime. The getters break the DATE down afresh on each call.
 * Comparison and arithmetic first turn the DATE into a linear day count, because before the base
 * day a raw DATE does not order or add like a plain number.
 */
#include "afxdisp.h"

#include "oledate_parts.h"

using namespace kv_oledate;

namespace {

// The parts of a valid date in range; false otherwise.
bool ValidParts(const COleDateTime& date, DateParts& parts) {
    // The status is tested first, since m_dt may still hold an old value when the date is invalid.
    return date.GetStatus() == COleDateTime::valid && PartsFromDate(date.m_dt, parts);
}

}  // namespace

// time() counts whole seconds, so the result has no finer resolution.
COleDateTime PASCAL COleDateTime::GetCurrentTime() { return COleDateTime(::time(nullptr)); }

COleDateTime::COleDateTime(WORD wDosDate, WORD wDosTime) : m_dt(0), m_status(valid) {
    m_status = DosDateTimeToVariantTime(wDosDate, wDosTime, &m_dt) ? valid : invalid;
}

// A VT_DATE is taken directly; other types go through OLE's conversion, which reads text by the
// user's locale settings.
const COleDateTime& COleDateTime::operator=(const VARIANT& varSrc) {
    if (varSrc.vt == VT_DATE) {
        m_dt = varSrc.date;
        m_status = valid;
    } else {
        VARIANT converted;
        // VariantChangeType needs an initialised target, and this also makes the VariantClear
        // below harmless when the conversion fails.
        VariantInit(&converted);
        if (SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT*>(&varSrc), 0, VT_DATE))) {
            m_dt = converted.date;
            m_status = valid;
        } else {
            m_status = invalid;
        }
        VariantClear(&converted);
    }
    // CheckRange can only turn valid into invalid, so the status has to be set before it is
    // called.
    if (m_status == valid) CheckRange();
    return *this;
}

const COleDateTime& COleDateTime::operator=(DATE dtSrc) {
    m_dt = dtSrc;
    m_status = valid;
    CheckRange();
    return *this;
}

// The result is local time, whereas a FILETIME keeps its UTC reading.
const COleDateTime& COleDateTime::operator=(const time_t& timeSrc) {
    // The C library cannot break down moments before 1970 or past its range.
    if (const struct tm* local = localtime(&timeSrc))
        SetDateTime(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday, local->tm_hour,
                    local->tm_min, local->tm_sec);
    else
        m_status = invalid;
    return *this;
}

// Milliseconds and the day of the week in the source are ignored.
const COleDateTime& COleDateTime::operator=(const SYSTEMTIME& systimeSrc) {
    SetDateTime(systimeSrc.wYear, systimeSrc.wMonth, systimeSrc.wDay, systimeSrc.wHour,
                systimeSrc.wMinute, systimeSrc.wSecond);
    return *this;
}

// FileTimeToSystemTime applies no time zone, so the parts stay in UTC. Fractions of a second are
// lost on the way through SYSTEMTIME.
const COleDateTime& COleDateTime::operator=(const FILETIME& filetimeSrc) {
    SYSTEMTIME parts;
    if (FileTimeToSystemTime(&filetimeSrc, &parts))
        *this = parts;
    else
        m_status = invalid;
    return *this;
}

// Rejects NaN, infinities and days outside the years 100 to 9999. m_dt itself is left as it is.
void COleDateTime::CheckRange() {
    DateParts parts;
    if (!PartsFromDate(m_dt, parts)) m_status = invalid;
}

// Like the other getters, works on the DATE rounded to the nearest second. Half a second before
// midnight or less, all of them agree on the next day at 00:00:00.
int COleDateTime::GetYear() const {
    DateParts parts;
    return ValidParts(*this, parts) ? parts.year : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetMonth() const {
    DateParts parts;
    return ValidParts(*this, parts) ? parts.month : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetDay() const {
    DateParts parts;
    return ValidParts(*this, parts) ? parts.day : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetHour() const {
    DateParts parts;
    return ValidParts(*this, parts) ? parts.hour : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetMinute() const {
    DateParts parts;
    return ValidParts(*this, parts) ? parts.minute : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetSecond() const {
    DateParts parts;
    return ValidParts(*this, parts) ? parts.second : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetDayOfWeek() const {
    DateParts parts;
    return ValidParts(*this, parts) ? parts.dayOfWeek : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetDayOfYear() const {
    DateParts parts;
    return ValidParts(*this, parts) ? parts.dayOfYear : AFX_OLE_DATETIME_ERROR;
}

// On bad parts m_dt keeps its former value and only the status changes. The new status is also the
// return value.
int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    m_status = DateFromParts(nYear, nMonth, nDay, nHour, nMin, nSec, m_dt) ? valid : invalid;
    return m_status;
}

int COleDateTime::SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }

// 1899-12-30 is day number 0, so the DATE is just the fraction: 18:00 gives 0.75. A date set
// earlier is replaced, not combined.
int COleDateTime::SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

// Compares the stored doubles exactly, with no rounding to seconds.
BOOL COleDateTime::operator==(const COleDateTime& date) const {
    return m_status == date.m_status && m_dt == date.m_dt;
}
BOOL COleDateTime::operator!=(const COleDateTime& date) const { return !(*this == date); }
// Raw values would order wrongly before the base day: -1.25 (06:00) is earlier than -1.75 (18:00)
// on the same day. Their linear values -0.75 and -0.25 order correctly. The status is not looked
// at.
BOOL COleDateTime::operator<(const COleDateTime& date) const {
    return LinearFromDate(m_dt) < LinearFromDate(date.m_dt);
}
BOOL COleDateTime::operator>(const COleDateTime& date) const {
    return LinearFromDate(m_dt) > LinearFromDate(date.m_dt);
}
BOOL COleDateTime::operator<=(const COleDateTime& date) const {
    return LinearFromDate(m_dt) <= LinearFromDate(date.m_dt);
}
BOOL COleDateTime::operator>=(const COleDateTime& date) const {
    return LinearFromDate(m_dt) >= LinearFromDate(date.m_dt);
}

// Null wins over invalid, and either one passes to the result.
COleDateTime COleDateTime::operator+(const COleDateTimeSpan& dateSpan) const {
    COleDateTime result;
    if (m_status == null || dateSpan.m_status == COleDateTimeSpan::null) {
        result.m_status = null;
    } else if (m_status == invalid || dateSpan.m_status == COleDateTimeSpan::invalid) {
        result.m_status = invalid;
    } else {
        // Adding half a day to -1.25 goes by way of -0.75 + 0.5 = -0.25 and back to -1.75, which
        // is 18:00 on the same day. Adding to the raw DATE would give -0.75, a time on another
        // day.
        result.m_dt = DateFromLinear(LinearFromDate(m_dt) + dateSpan.m_span);
        result.CheckRange();
    }
    return result;
}

// Negating a span keeps its status, so null and invalid spans are handled by operator+.
COleDateTime COleDateTime::operator-(const COleDateTimeSpan& dateSpan) const { return *this + -dateSpan; }

const COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& dateSpan) {
    *this = *this + dateSpan;
    return *this;
}

const COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& dateSpan) {
    *this = *this - dateSpan;
    return *this;
}

// The result is signed: negative when this date is the earlier one.
COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const {
    COleDateTimeSpan result;
    if (m_status == null || date.m_status == null) {
        result.m_status = COleDateTimeSpan::null;
    } else if (m_status == invalid || date.m_status == invalid) {
        result.m_status = COleDateTimeSpan::invalid;
    } else {
        result.m_span = LinearFromDate(m_dt) - LinearFromDate(date.m_dt);
        result.CheckRange();
    }
    return result;
}
