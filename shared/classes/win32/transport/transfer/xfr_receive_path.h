// Where a received file goes on disk: its relative name (already checked by
// Xfr_RelativeReceiveName) joined to the receive folder, checked once more against the file
// system: the joined path must stay what it says, fit the system's path length, and pass
// through no existing junction or link, so that nothing is ever written outside the receive
// folder.
#pragma once

#include <afx.h>

#include <functional>

#include "classes/base/osc_hook.h"

enum class Xfr_Receive_Path {
    Usable,      // the path; the file and some of its folders may exist
    Refused,     // it would resolve elsewhere, is too long or crosses a junction or link
    NotAFolder,  // an existing file stands where a folder is needed, or a folder where the file is
};

// The full path of a receive folder setting, with a trailing separator. An empty setting
// throws Exc_Bad_Parameter: files are never received into whatever the current folder is.
CString Xfr_FullReceiveFolder(const CString& setting);

// folder (from Xfr_FullReceiveFolder, with its trailing separator) + relative, checked; path
// is set only when Usable.
Xfr_Receive_Path Xfr_ResolveReceivePath(const CString& folder, const CString& relative, CString& path);

// Makes the receive folder and the folders of the relative name that do not exist yet.
// Exc_Bad_System_Call when one cannot be made.
void Xfr_CreateReceiveFolders(const CString& folder, const CString& relative);

// The attributes of a name as the receiving side sees it, a reparse point (a symbolic link, a
// junction) as one; false when nothing has the name. The system's answer unless replaced:
// Wine shows a symbolic link made on the Unix side as the file or folder it points to, so
// tests give the answer Windows gives for one.
bool Xfr_AttributesOf(const CString& path, DWORD& attributes);
using Xfr_Attribute_Query = std::function<bool(const CString& path, DWORD& attributes)>;
Osc_Hook<Xfr_Attribute_Query>& Xfr_AttributeQueryHook();
