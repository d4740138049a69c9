#include "queue/aps_span_text.h"

CString Aps_SpanText(const COleDateTimeSpan& span) {
    if (span.GetStatus() != COleDateTimeSpan::valid) return CString();
    // Spans are held as fractions of a day: whole seconds first, then minutes rounded up.
    const double total = span.GetTotalSeconds();
    const unsigned long long seconds = total > 0 ? static_cast<unsigned long long>(total + 0.5) : 0;
    const unsigned long long minutes = (seconds + 59) / 60;
    const unsigned hours = static_cast<unsigned>(minutes / 60);
    const unsigned rest = static_cast<unsigned>(minutes % 60);
    CString text;
    if (hours == 0)
        text.FormatMessage(kAps_SpanMinutesString, rest);
    else
        text.FormatMessage(kAps_SpanHoursMinutesString, hours, rest);
    return text;
}
