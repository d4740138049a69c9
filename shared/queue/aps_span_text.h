// A span of time as the program shows it to the user: the estimated time of queued files in
// the file collector and the delivery wizard, the deadline dialog's times.
#pragma once

#include <afx.h>
#include <afxdisp.h>

// The span in hours and minutes spelt out ("6 h 20 min", "45 min"): a clock's "06:20" reads as
// a time of day or as minutes and seconds, and has no room for a span of a day or more. A part
// of a minute counts as a whole one (an estimate never promises less); a span of days counts
// all its hours ("30 h 21 min"). A span that does not exist (no estimate) shows nothing.
CString Aps_SpanText(const COleDateTimeSpan& span);

// The texts of Aps_SpanText (settings/aps_settings_strings.rc).
constexpr UINT kAps_SpanHoursMinutesString = 40150;  // "%1!u! h %2!u! min"
constexpr UINT kAps_SpanMinutesString = 40151;       // "%1!u! min"
