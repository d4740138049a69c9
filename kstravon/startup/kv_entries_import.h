// Reads "entries.txt", the entries and icons an installation starts with: items separated by
// white space, each an integer kind and its fields; a text is one word or a double-quoted
// text (quotes removed).
//   1 name icon-id notes   an entry
//   2 icon-id number       a built-in icon (0 to 62)
//   3 icon-id "file"       an icon from an icon file
// Any other kind is skipped to the end of its line. For kinds 2 and 3 the icon table's id
// counter advances once; an icon id of 0 takes that new id. Reading ends at the end of the
// file or at the first item that cannot be read. An entry whose name the entry rule refuses,
// or an icon the table does not take, is left out (and logged); the items after it are read.
#pragma once

#include <afx.h>

#include <functional>
#include <istream>

class Aps_Entry_Icon_Container;
class Aps_Kestravon_Entry_Container;

// The longest text of an item, and the longest line skipped.
constexpr int Kv_Longest_Import_Text = 1024;

struct Kv_Entries_Import_Result {
    int entries = 0;   // entries inserted
    int icons = 0;     // icons inserted
    int refused = 0;   // items left out
};

// One item of the file.
struct Kv_Entries_File_Item {
    enum Kind { Entry = 1, BuiltInIcon = 2, FileIcon = 3 };
    Kind kind = Entry;
    CString name;         // Entry: the entry's name
    CString text;         // Entry: its notes; FileIcon: the icon file
    int iconId = 0;       // the icon id (0 for an icon: the next free id)
    int iconNumber = 0;   // BuiltInIcon: which built-in icon
};

// Reads the items in order and hands each to take; items of other kinds are skipped with
// their line. Ends at the end of the input or at the first item that cannot be read. The
// number of items handed over.
int Kv_ReadEntriesFile(std::istream& in, const std::function<void(const Kv_Entries_File_Item&)>& take);

// Reads the file into the tables.
Kv_Entries_Import_Result Kv_ImportEntries(std::istream& in, Aps_Kestravon_Entry_Container& entries,
                                          Aps_Entry_Icon_Container& icons);
