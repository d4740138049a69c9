// The receive folders the program knows: the one each entry's transfer settings name (the
// qualifiers of the "File Transfer Settings Table") and the one a new entry gets. A path that
// comes from outside the program (a deliveries-log record from the mailslot, which any local
// process may write to) is opened only when it lies inside one of them.
#pragma once

#include <afx.h>

#include <vector>

// Each folder full (Xfr_FullReceiveFolder: with its trailing separator), once, in the order
// found; a setting that cannot be made full is left out.
std::vector<CString> Aps_KnownReceiveFolders();

// Whether the path, made full (so "." and ".." are resolved first), names something below one
// of the folders (each full, with its trailing separator), compared without regard to case.
// The folder itself is not inside it.
bool Aps_IsInsideFolders(const CString& path, const std::vector<CString>& folders);
