// The notice that received files are not scanned: the entry's transfer settings ask for the
// virus filter, but its signatures did not load. Each receive of a call that finds it so
// asks for the notice; the user is told once per call (the first receive that asks), and the
// receive goes on meanwhile.
#pragma once

#include <afx.h>

// How the user is told (entry name, the notice's text). The program installs the box
// (FileExchange_ShowUnscannedBox); tests a recorder.
using FileExchange_Unscanned_Teller = void (*)(const CString& entryName, const CString& text);
FileExchange_Unscanned_Teller FileExchange_SetUnscannedTeller(FileExchange_Unscanned_Teller teller);
FileExchange_Unscanned_Teller FileExchange_GetUnscannedTeller();

// The notice's text: what kept the signatures from loading, then what it means for the
// files from the entry.
CString FileExchange_UnscannedText(const CString& entryName, const CString& problem);

// The program's teller: a box on a thread of its own, so that the receive does not wait for
// the user to close it.
void FileExchange_ShowUnscannedBox(const CString& entryName, const CString& text);
