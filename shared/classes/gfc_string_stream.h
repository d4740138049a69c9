// Text forms of CString on the system's streams. Plain: the bare characters (read back as one
// word, or a double-quoted text). Framed (delimiter flag): "(" length " ," wide flag " ,"
// characters ")". Raw with the delimiter flag: 4-byte length, 4-byte wide flag, characters.
#pragma once

#include <afx.h>
#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& os, const CString& text);
std::istream& operator>>(std::istream& is, CString& text);

// Longest string a reader accepts from a stream: a length beyond it is damaged data, not
// something to reserve memory for.
constexpr long Gfc_MaxStreamStringLength = 16L * 1024 * 1024;
