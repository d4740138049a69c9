// Text forms of COleDateTimeSpan on the system's streams.
//   delimiter flag clear: days "d " hours "h " minutes "m " seconds "s " status, the four
//     numbers zero-filled to two digits ("01d 02h 03m 04s 0"). Meant for people: the reader
//     has no such form.
//   delimiter flag set: version 1, then "(" days " ," hours " ," minutes " ," seconds " ,"
//     status ")" ("< 1 >(1 ,2 ,3 ,4 ,0)" with version marks).
// The reader always expects the second form. Any version but 1 fails the stream and nothing
// more is read; on a stream without version marks the version counts as 1. The parts must be
// what the writer makes of one span (hours within -23..23, minutes and seconds within
// -59..59, no part of the other sign than the rest), the status 0 to 2, and a span marked
// valid must lie in the supported range. A failed read leaves the span as it was.
#pragma once

#include <afxdisp.h>
#include <istream>
#include <ostream>

// The version of the span's record form.
constexpr int Gfc_SpanStreamVersion = 1;

std::ostream& operator<<(std::ostream& os, const COleDateTimeSpan& span);
std::istream& operator>>(std::istream& is, COleDateTimeSpan& span);
