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
