// The shell extension's small dealings with the shell's own data: the file list of a
// selection, paths handed over as wide text, silent deletes, and paths compared as the file
// system compares them.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <afx.h>

#include <string>

// The one path of a file list that names exactly one file; false for another count, or for a
// path that does not fit a path buffer (it is never cut short).
bool Fh_SingleDroppedPath(HDROP drop, std::string& path);
// The wide path in the system's code page; false when it does not convert whole.
bool Fh_NarrowPath(const wchar_t* wide, std::string& path);
// Deletes the file through the shell: no question, no progress, not to the recycle bin. False
// when it was not deleted.
bool Fh_DeleteFileSilently(const CString& path);
// Whether the two paths name the same place as a file system that ignores letter case sees
// them: both made full (relative parts and "." / ".." resolved, short names made long where
// the path exists), a trailing backslash ignored, compared without regard to case.
bool Fh_SameFileSystemPath(const CString& first, const CString& second);
// The popup that shows the other side's address: one disabled item, "Unknown".
HMENU Fh_CreateAddressMenu();
