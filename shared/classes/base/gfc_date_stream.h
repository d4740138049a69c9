// Text forms of COleDateTime on the system's streams.
//   delimiter flag clear: Format("%m/%d/%Y %H:%M:%S") as a plain CString ("03/05/2001
//     09:07:03"); an invalid date gives no text.
//   delimiter flag set: "(" month "/" day "/" year " " hour ":" minute ":" second ")", every
//     number zero-filled to at least two digits. Under the raw flag the numbers stay text but
//     the parentheses are left out.
// The reader takes either form (the parentheses only under the delimiter flag): six decimal
// numbers as the writer puts them, "/" after month and day, one blank after the year, ":"
// after hour and minute; a leading "0" is passed over first, so "09" reads as 9 whatever the
// stream's number base. The six numbers must make a date (years 100 to 9999, a day the month
// has, a time of day), or be the writer's form of a date that is not valid (every part -1),
// which reads as an invalid date. Anything else fails the stream and leaves the date as it
// was. Both directions do nothing on a stream whose sentry fails, and a unit-buffered stream
// is flushed after the date.
#pragma once

#include <afxdisp.h>
#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& os, const COleDateTime& date);
std::istream& operator>>(std::istream& is, COleDateTime& date);
