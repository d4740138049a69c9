// Gfc_Time_Span: a COleDateTimeSpan that also keeps the texts made from it for display (a
// time remaining, a transfer's duration). Its stream forms are those of COleDateTimeSpan.
#pragma once

#include <afxdisp.h>

class Gfc_Time_Span : public COleDateTimeSpan {
public:
    Gfc_Time_Span() = default;
    Gfc_Time_Span(const COleDateTimeSpan& span) : COleDateTimeSpan(span) {}
    // A copy takes the span only: its texts start empty, to be made again from the span.
    Gfc_Time_Span(const Gfc_Time_Span& other) : COleDateTimeSpan(other) {}
    Gfc_Time_Span& operator=(const Gfc_Time_Span& other);
    Gfc_Time_Span& operator=(const COleDateTimeSpan& span);

    // The hours, minutes and seconds of the span as a time of day in the user's locale,
    // 24-hour and without a time marker ("01:02:03" in most locales); kept and returned. The
    // whole days are not shown. An invalid or negative span gives an empty text.
    const CString& FormatSpanAsTime();
    // FormatSpanAsTime, then string resource messageId with that text as %1; kept and
    // returned.
    const CString& FormatSpanMessage(UINT messageId);

    const CString& GetTimeText() const { return m_timeText; }
    const CString& GetMessageText() const { return m_messageText; }

private:
    CString m_messageText;
    CString m_timeText;
};
