/*
 * Keeps display texts beside a time span. Assigning a new span empties both texts, because they
 * would describe the old value; the format methods rebuild them on request.
 */
#include "classes/win32/base/gfc_time_span.h"

Gfc_Time_Span& Gfc_Time_Span::operator=(const Gfc_Time_Span& other) {
    // The cast selects the other overload; without it this operator would call itself endlessly.
    // Self-assignment keeps the texts.
    if (this != &other) *this = static_cast<const COleDateTimeSpan&>(other);
    return *this;
}

Gfc_Time_Span& Gfc_Time_Span::operator=(const COleDateTimeSpan& span) {
    COleDateTimeSpan::operator=(span);
    m_messageText.Empty();
    m_timeText.Empty();
    return *this;
}

const CString& Gfc_Time_Span::FormatSpanAsTime() {
    m_timeText.Empty();
    if (GetStatus() != valid || m_span < 0) return m_timeText;
    SYSTEMTIME st = {};
    // Any valid day will do: only the time fields are shown.
    st.wYear = 2000;
    st.wMonth = 1;
    st.wDay = 1;
    // GetHours gives the hour within the day, so 26 hours show as 2.
    st.wHour = static_cast<WORD>(GetHours());
    st.wMinute = static_cast<WORD>(GetMinutes());
    st.wSecond = static_cast<WORD>(GetSeconds());
    char text[512];
    if (GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT, &st, nullptr, text,
                       sizeof text))
        m_timeText = text;
    return m_timeText;
}

const CString& Gfc_Time_Span::FormatSpanMessage(UINT messageId) {
    // An empty time text still produces the message, with nothing at %1.
    FormatSpanAsTime();
    m_messageText.FormatMessage(messageId, static_cast<LPCTSTR>(m_timeText));
    return m_messageText;
}
