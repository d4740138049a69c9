// Text forms of COleDateTimeSpan on the system's streams.
//   delimiter flag clear: days "d " hours "h " minutes "m " seconds "s " status, the four
//     numbers zero-filled to two digits ("01d 02h 03m 04s 0"). Meant for people: the reader
//     has no such form.
//   delimiter flag set: version 1, then "(" days " ," hours " ," minutes " ," seconds " ,"
//     status ")" ("< 1 >(1 ,2 ,3 ,4 ,0)" with version marks).
// The reader always expects the second form. Any version but 1 fails the stream and nothing
// more is read; on a stream without version marks the version counts as 1. A failed read
// leaves the span as it was.
#pragma once

#include <afxdisp.h>
#include <istream>
#include <ostream>

// The version of the span's record form.
constexpr int Gfc_SpanStreamVersion = 1;

std::ostream& operator<<(std::ostream& os, const COleDateTimeSpan& span);
std::istream& operator>>(std::istream& is, COleDateTimeSpan& span);
