// The one rule for entry names. An entry's name becomes a registry value name (the entry
// table), a registry key ("\Tasks\<name>", the qualifier of every settings table of the entry),
// part of file names ("<folder>\<name>.kvl", "SndQ_<name>.Dat", "Note From <name>.rtf"), a
// window class ("Kestravon_Entry:<name>") and a RunOnce value name. What the program keeps of
// its own is kept apart from these by how they are built (a class marker, the answering record
// told apart inside its table), not by refusing the names that would meet it. Every place where a name comes
// in checks it here: the entry pages, the entry table's Insert, entry files, a caller's unique
// name that becomes a new entry, the installer's "entries.txt".
//
// The rules, in the order they are checked (the first that fails is the answer):
//   Empty               no characters at all
//   TemplateName        the name under which the defaults for new entries are kept
//   TooLong             more than 25 characters (a double-byte character of the code page
//                       counts as one, as the name field counts it)
//   ControlCharacter    a character below 32 or 127 (tab, carriage return, line feed ...), a
//                       NUL inside the name too
//   ForbiddenCharacter  one of  " / : * ? < > | \  (found by characters: the second byte of a
//                       double-byte character is never taken for "\" or "|")
//   OnlyDotsOrBlanks    nothing but dots and blanks ("..", " ")
//   ReservedDeviceName  a device name of the system, with or without extensions: CON, PRN,
//                       AUX, NUL, CLOCK$, CONIN$, CONOUT$, COM1-COM9, LPT1-LPT9, case ignored
//                       ("con.txt", "COM1.tar.gz", "Con .doc" name the device too)
#pragma once

#include <afx.h>

enum class Aps_Entry_Name_Problem {
    None,
    Empty,
    TemplateName,
    TooLong,
    ControlCharacter,
    ForbiddenCharacter,
    OnlyDotsOrBlanks,
    ReservedDeviceName,
};

// The longest entry name, in characters; the name fields take no more.
constexpr int Aps_Entry_Name_Max_Length = 25;
// The nine characters no entry name may hold, as the message lists them.
constexpr const char* Aps_Entry_Name_Forbidden_Characters = "\"/:*?<>|\\";
// The name of the template entry (the defaults for new entries; never a real entry).
constexpr const char* Aps_Template_Entry_Name = "{C3C35E60-237D-11d1-B9D6-444553540000}";

// The first rule the name breaks, None for a good name.
Aps_Entry_Name_Problem Aps_CheckEntryName(const CString& name);
inline bool Aps_IsValidEntryName(const CString& name) { return Aps_CheckEntryName(name) == Aps_Entry_Name_Problem::None; }

// What the user is told about a refused name (empty for None).
CString Aps_EntryNameMessage(Aps_Entry_Name_Problem problem);

// True when a path or a registry key may be built from the name: it breaks none of the rules
// that keep such a path inside its folder or key (empty, control or forbidden characters, only
// dots or blanks, a device name). An old record with a longer name, or the template, passes.
bool Aps_IsPathSafeEntryName(const CString& name);

// The name told apart by a number, for an entry whose name another entry has: "name (2)",
// "name (3)" ..., the name cut short (by whole characters) so that the result is no longer
// than an entry name may be.
CString Aps_NumberedEntryName(const CString& name, int number);

// True for the template's name, case ignored.
bool Aps_IsTemplateEntryName(const CString& name);

// The number of characters of the text in the code page of the process (a double-byte
// character counts once).
int Aps_CharacterCount(const char* text);
