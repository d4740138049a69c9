// Helpers for CString that the class-library layer's CString does not offer: searches from a
// start index, removal of a set of characters, numbers with digit groups, and text taken out
// of a byte buffer.
#pragma once

#include <afx.h>

class Gfc_Buffer;
class Gfc_uInt64;

// Index of the first occurrence of sub at or after start; -1 when there is none or start is
// not below the length. A negative start searches from the beginning.
int Gfc_FindFrom(const CString& text, LPCTSTR sub, int start);
// Index of the first character at or after start that is one of chars; -1 as Gfc_FindFrom.
int Gfc_FindOneOfFrom(const CString& text, LPCTSTR chars, int start);
// Removes every character that is one of chars; the others keep their order.
void Gfc_RemoveChars(CString& text, LPCTSTR chars);

// The number in decimal with "," between groups of three digits counted from the right:
// 1234567 gives "1,234,567", 123 stays "123". A negative number keeps its sign in front of
// the grouped digits ("-1,000").
CString Gfc_FormatNumberGrouped(long long number);
CString Gfc_FormatNumberGrouped(const Gfc_uInt64& number);

// The buffer's bytes taken as text: up to the first zero byte, or all of them when there is
// none (the buffer keeps no terminator of its own).
void Gfc_AssignFromBuffer(CString& text, const Gfc_Buffer& buffer);
