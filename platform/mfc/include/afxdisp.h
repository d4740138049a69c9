// OLE automation dates: COleDateTime (a DATE, days since 1899-12-30 00:00 with the time of day
// as the fraction, plus a status) and COleDateTimeSpan (a signed number of days plus a status).
#pragma once

#include "afx.h"

#include <oleauto.h>

// Returned by the part accessors of a date that is not valid.
#define AFX_OLE_DATETIME_ERROR (-1)

class COleDateTimeSpan;

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    // The local date and time to the second.
    static COleDateTime PASCAL GetCurrentTime();

    COleDateTime() : m_dt(0), m_status(valid) {}
    COleDateTime(const VARIANT& varSrc) : m_dt(0), m_status(valid) { *this = varSrc; }
    COleDateTime(DATE dtSrc) : m_dt(0), m_status(valid) { *this = dtSrc; }
    // The local date and time of a moment.
    COleDateTime(time_t timeSrc) : m_dt(0), m_status(valid) { *this = timeSrc; }
    COleDateTime(const SYSTEMTIME& systimeSrc) : m_dt(0), m_status(valid) { *this = systimeSrc; }
    // The file time's parts as they are: no change from universal to local time.
    COleDateTime(const FILETIME& filetimeSrc) : m_dt(0), m_status(valid) { *this = filetimeSrc; }
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
        : m_dt(0), m_status(valid) {
        SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
    }
    COleDateTime(WORD wDosDate, WORD wDosTime);

    DATE m_dt;
    DateTimeStatus m_status;

    void SetStatus(DateTimeStatus status) { m_status = status; }
    DateTimeStatus GetStatus() const { return m_status; }

    // The parts, rounded to the second; AFX_OLE_DATETIME_ERROR unless the date is valid.
    int GetYear() const;
    int GetMonth() const;      // 1-12
    int GetDay() const;        // 1-31
    int GetHour() const;       // 0-23
    int GetMinute() const;     // 0-59
    int GetSecond() const;     // 0-59
    int GetDayOfWeek() const;  // 1 = Sunday
    int GetDayOfYear() const;  // 1 = 1 January

    const COleDateTime& operator=(const VARIANT& varSrc);
    const COleDateTime& operator=(DATE dtSrc);
    const COleDateTime& operator=(const time_t& timeSrc);
    const COleDateTime& operator=(const SYSTEMTIME& systimeSrc);
    const COleDateTime& operator=(const FILETIME& filetimeSrc);

    // Equal means the same status and the same DATE; the order is that of the moments
    // (a DATE below 0 carries its time of day as a positive fraction).
    BOOL operator==(const COleDateTime& date) const;
    BOOL operator!=(const COleDateTime& date) const;
    BOOL operator<(const COleDateTime& date) const;
    BOOL operator>(const COleDateTime& date) const;
    BOOL operator<=(const COleDateTime& date) const;
    BOOL operator>=(const COleDateTime& date) const;

    // A null operand makes the result null, else an invalid one makes it invalid.
    COleDateTime operator+(const COleDateTimeSpan& dateSpan) const;
    COleDateTime operator-(const COleDateTimeSpan& dateSpan) const;
    const COleDateTime& operator+=(const COleDateTimeSpan& dateSpan);
    const COleDateTime& operator-=(const COleDateTimeSpan& dateSpan);
    COleDateTimeSpan operator-(const COleDateTime& date) const;

    operator DATE() const { return m_dt; }

    // Each returns the new status: 0 (valid) on success; parts out of range (year 100-9999,
    // month 1-12, day within the month, hour 0-23, minute and second 0-59) make the date
    // invalid. SetTime keeps no date part (it sets 1899-12-30).
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay);
    int SetTime(int nHour, int nMin, int nSec);

    // The system's text of the date in the locale (VarBstrFromDate flags such as
    // VAR_DATEVALUEONLY).
    CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;
    // strftime codes with the '#' flag ("%#d" without leading zero, "%#x" the long date).
    // An invalid or null date gives an empty text.
    CString Format(LPCTSTR lpszFormat) const;
    CString Format(UINT nFormatID) const;

protected:
    // Makes a DATE outside years 100-9999 invalid.
    void CheckRange();
    friend class COleDateTimeSpan;
};

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() : m_span(0), m_status(valid) {}
    COleDateTimeSpan(double dblSpanSrc) : m_span(0), m_status(valid) { *this = dblSpanSrc; }
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_span(0), m_status(valid) {
        SetDateTimeSpan(lDays, nHours, nMins, nSecs);
    }

    double m_span;
    DateTimeSpanStatus m_status;

    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    DateTimeSpanStatus GetStatus() const { return m_status; }

    // Totals: the span in days as stored; hours, minutes and seconds counted from the span
    // rounded to the second.
    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;

    // Components of the span rounded to the second, counted towards zero (a negative span
    // has negative components): whole days, hours within the day (-23..23), minutes
    // within the hour and seconds within the minute (-59..59).
    LONG GetDays() const;
    LONG GetHours() const;
    LONG GetMinutes() const;
    LONG GetSeconds() const;

    const COleDateTimeSpan& operator=(double dblSpanSrc);

    BOOL operator==(const COleDateTimeSpan& dateSpan) const;
    BOOL operator!=(const COleDateTimeSpan& dateSpan) const;
    BOOL operator<(const COleDateTimeSpan& dateSpan) const;
    BOOL operator>(const COleDateTimeSpan& dateSpan) const;
    BOOL operator<=(const COleDateTimeSpan& dateSpan) const;
    BOOL operator>=(const COleDateTimeSpan& dateSpan) const;

    // A null operand makes the result null, else an invalid one makes it invalid.
    COleDateTimeSpan operator+(const COleDateTimeSpan& dateSpan) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& dateSpan) const;
    const COleDateTimeSpan& operator+=(const COleDateTimeSpan& dateSpan);
    const COleDateTimeSpan& operator-=(const COleDateTimeSpan& dateSpan);
    COleDateTimeSpan operator-() const;

    operator double() const { return m_span; }

    void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    // %D the whole days, %H %M %S the components (two digits; "%#H" etc. without the
    // leading zero), %% a percent sign; other strftime codes are applied to the span's
    // time of day. An invalid or null span gives an empty text.
    CString Format(LPCTSTR pFormat) const;
    CString Format(UINT nID) const;

    // Makes a span longer than the whole DATE range invalid.
    void CheckRange();
    friend class COleDateTime;
};
