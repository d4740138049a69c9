// Splitting a path into drive, directory, name and extension, the way the C run-time's
// _splitpath does it, but without its fixed part lengths.
#pragma once

#include <afx.h>

// drive: the first two characters when the second is ":"; directory: up to and including the
// last "\" or "/" after the drive; extension: from the last "." after the directory, dot
// included; name: what lies between. The parts are never cut short: a part cut to a fixed
// length would name a different file or folder. Double-byte characters stay whole, so a
// trail byte that looks like a separator or a dot is not taken for one.
void Fil_SplitPath(const CString& path, CString& drive, CString& directory, CString& name,
                   CString& extension);

// True for "\" and "/".
inline bool Fil_IsSeparator(char c) { return c == '\\' || c == '/'; }

// The bytes of the character that starts at index i of the path: 2 for a lead byte with its
// trail byte, else 1. A walk that steps by it never takes a trail byte that looks like "\"
// (as in many Japanese characters) for a separator.
int Fil_CharSizeAt(const CString& path, int i);
// The index of the last separator of the path, -1 when it has none.
int Fil_LastSeparator(const CString& path);
// Whether the last character of the path is a separator.
bool Fil_EndsWithSeparator(const CString& path);
