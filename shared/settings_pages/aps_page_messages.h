// What the settings pages say to the user: their strings, their message boxes (the program's
// name as caption) and the small help dialogs some pages open.
#pragma once

#include <afxwin.h>

// The string resource; empty when it is missing.
CString Aps_LoadPageString(UINT stringId);
// A message box of the pages (the program's, with its name as caption); the button chosen.
int Aps_ShowPageMessage(CWnd* host, const CString& text, UINT style);
// What the user is told when a unique name of his own is left empty.
CString Aps_UniqueNameRequiredText();
// One of the help dialogs (what a unique name is, Skiffline, addresses), modal over the parent.
void Aps_ShowHelpDialog(UINT templateId, CWnd* parent);
