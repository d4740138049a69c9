// Which names a receiver accepts from an announcement. The announced name is the sender's:
// its file name, with the sender's folders in front when the announcement carries them, for
// the receiver to reproduce under its receive folder. The sender is not trusted: a name that
// could reach outside the receive folder, or that Windows would take for something other than
// a plain file, is refused (status 9) and the file skipped.
#pragma once

#include <afx.h>

// The name the received file gets under the receive folder: the announced name with its
// folders (separators made backslashes) when keepFolders, else its last part alone. False,
// with relative untouched, for a name that must be refused: the whole announced name is
// checked, whichever part is kept. Refused: an empty name or part; a name that is rooted or
// has a drive, UNC or device-path prefix; a part that is "." or "..", ends in a dot or a blank,
// or names a device (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$, CLOCK$, with any
// extension); a character that no file name may hold (control characters, < > : " | ? *).
bool Xfr_RelativeReceiveName(const CString& announced, bool keepFolders, CString& relative);
