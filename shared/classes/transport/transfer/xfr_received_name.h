// Which names a receiver accepts from an announcement. The announced name is the sender's full
// name of the file on its PC (drive or share, folders, file name). The receiver keeps the file
// name, and with the folders when the announcement carries them and its settings agree, the
// folders below the sender's drive or share, to reproduce under its receive folder. The sender
// is not trusted: a name that could reach outside the receive folder, or that Windows would
// take for something other than a plain file, is refused (status 9) and the file skipped.
#pragma once

#include <afx.h>

// The name the received file gets under the receive folder: with keepFolders the announced
// name's folders and file name (separators made backslashes), else its file name alone; in
// both cases without what locates it on the sender's PC, which is dropped: a drive ("C:",
// "C:\"), a share ("\\host\share\"), a root separator, and those behind a device-path prefix
// ("\\?\C:\", "\\?\UNC\host\share\", "\\.\C:\"). False, with relative untouched, for a name
// that must be refused, whichever part of it is kept (so whether a name is refused does not
// depend on the receiver's settings): a share without host or share name; a device-path
// prefix before anything but a drive or a share; an empty name or part; a part that is "." or
// "..", ends in a dot or a blank, or names a device (CON, PRN, AUX, NUL, COM0-9, LPT0-9,
// CONIN$, CONOUT$, CLOCK$, with any extension); a character that no file name may hold
// (control characters, < > : " | ? *), so a colon past the drive, as a stream name has.
bool Xfr_RelativeReceiveName(const CString& announced, bool keepFolders, CString& relative);
