// What the entry menu shows: its items in order (separator; chat, note, pickup, wizard,
// disconnect; separator; the address popup; separator; properties, delete, rename), each
// grayed when its verb cannot run, and the help text of each verb. Texts come from the
// extension's string table.
#pragma once

#include <windows.h>

#include <afx.h>

#include <vector>

struct Fh_Verb_States {
    bool connected;    // the entry's connected flag
    bool windowOpen;   // a window of the entry is open in the program
};

struct Fh_Menu_Item {
    CString text;   // empty for a separator
    UINT flags;     // MF_SEPARATOR, or MF_STRING / MF_POPUP with MF_GRAYED where it applies
    UINT offset;    // the verb's offset from the first menu id (items with an id)
};

std::vector<Fh_Menu_Item> Fh_EntryMenuItems(const CString& entryName, const Fh_Verb_States& states);
// The verb's help text with the entry's name; "Invalid menu item" for an offset of no verb.
CString Fh_VerbHelpText(UINT_PTR offset, const CString& entryName);
// The string with %1 and %2 replaced by the texts given (each at its every place).
CString Fh_FormatString(UINT id, const CString& first, const CString& second = CString());
// Copies the text into the caller's buffer of size characters, cut to fit with its
// terminating zero (nothing for size 0); as UTF-16 into a wide buffer.
void Fh_CopyCut(const CString& text, char* buffer, UINT size);
void Fh_CopyCut(const CString& text, wchar_t* buffer, UINT size);
