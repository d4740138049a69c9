#include "entries/aps_entry_name.h"

#include <windows.h>

#include <cstring>

namespace {

const char* const kDeviceNames[] = {"CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "CONIN$", "CONOUT$",
                                    "COM1", "COM2", "COM3", "COM4", "COM5",   "COM6",   "COM7",
                                    "COM8", "COM9", "LPT1", "LPT2", "LPT3",   "LPT4",   "LPT5",
                                    "LPT6", "LPT7", "LPT8", "LPT9"};

bool IsLeadByte(char c) { return ::IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE; }

// The next character after the one at p (a lead byte with its trail byte counts as one; a lead
// byte at the end of the text as one on its own).
const char* NextCharacter(const char* p) { return IsLeadByte(*p) && p[1] != '\0' ? p + 2 : p + 1; }

bool IsControlCharacter(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

// Walks the name by characters and answers the first character rule it breaks.
Aps_Entry_Name_Problem CharacterProblem(const char* name) {
    for (const char* p = name; *p != '\0'; p = NextCharacter(p)) {
        if (IsLeadByte(*p) && p[1] != '\0') continue;  // a double-byte character: never one of those below
        if (IsControlCharacter(*p)) return Aps_Entry_Name_Problem::ControlCharacter;
        if (std::strchr(Aps_Entry_Name_Forbidden_Characters, *p)) return Aps_Entry_Name_Problem::ForbiddenCharacter;
    }
    return Aps_Entry_Name_Problem::None;
}

bool IsOnlyDotsOrBlanks(const CString& name) {
    for (int i = 0; i < name.GetLength(); ++i)
        if (name[i] != '.' && name[i] != ' ') return false;
    return true;
}

// The system takes a name for a device by what stands before its first dot, blanks at its end
// left out: "COM1.tar.gz" and "CON .txt" are the devices COM1 and CON.
bool IsReservedDeviceName(const CString& name) {
    CString stem = name;
    const int dot = stem.Find('.');
    if (dot >= 0) stem = stem.Left(dot);
    stem.TrimRight(' ');
    for (const char* device : kDeviceNames)
        if (stem.CompareNoCase(device) == 0) return true;
    return false;
}

bool EntryNameHoldsNul(const CString& name) {
    return std::strlen(static_cast<LPCTSTR>(name)) != static_cast<size_t>(name.GetLength());
}

}  // namespace

CString Aps_NumberedEntryName(const CString& name, int number) {
    CString suffix;
    suffix.Format(" (%d)", number);
    const int room = Aps_Entry_Name_Max_Length - Aps_CharacterCount(suffix);
    // Whole characters of the name, as many as leave room for the number.
    const char* text = name;
    const char* end = text;
    for (int count = 0; *end != '\0' && count < room; ++count) end = NextCharacter(end);
    return CString(text, static_cast<int>(end - text)) + suffix;
}

int Aps_CharacterCount(const char* text) {
    int count = 0;
    for (const char* p = text; *p != '\0'; p = NextCharacter(p)) ++count;
    return count;
}

Aps_Entry_Name_Problem Aps_CheckEntryName(const CString& name) {
    if (name.IsEmpty()) return Aps_Entry_Name_Problem::Empty;
    if (Aps_IsTemplateEntryName(name)) return Aps_Entry_Name_Problem::TemplateName;
    if (Aps_CharacterCount(name) > Aps_Entry_Name_Max_Length) return Aps_Entry_Name_Problem::TooLong;
    // A NUL inside the name would end it early wherever it is used as text.
    if (EntryNameHoldsNul(name)) return Aps_Entry_Name_Problem::ControlCharacter;
    const Aps_Entry_Name_Problem character = CharacterProblem(name);
    if (character != Aps_Entry_Name_Problem::None) return character;
    if (IsOnlyDotsOrBlanks(name)) return Aps_Entry_Name_Problem::OnlyDotsOrBlanks;
    if (IsReservedDeviceName(name)) return Aps_Entry_Name_Problem::ReservedDeviceName;
    return Aps_Entry_Name_Problem::None;
}

bool Aps_IsPathSafeEntryName(const CString& name) {
    if (name.IsEmpty() || EntryNameHoldsNul(name)) return false;
    return CharacterProblem(name) == Aps_Entry_Name_Problem::None && !IsOnlyDotsOrBlanks(name) &&
           !IsReservedDeviceName(name);
}

bool Aps_IsTemplateEntryName(const CString& name) { return name.CompareNoCase(Aps_Template_Entry_Name) == 0; }

CString Aps_EntryNameMessage(Aps_Entry_Name_Problem problem) {
    switch (problem) {
    case Aps_Entry_Name_Problem::None:
        return CString();
    case Aps_Entry_Name_Problem::Empty:
        return "Please enter a name for the entry.";
    case Aps_Entry_Name_Problem::TooLong: {
        CString text;
        text.Format("The entry name you specified is longer than %d characters. Please enter a shorter name.",
                    Aps_Entry_Name_Max_Length);
        return text;
    }
    case Aps_Entry_Name_Problem::ControlCharacter:
        return "The entry name you specified contains a control character, such as a tab. Please reenter.";
    case Aps_Entry_Name_Problem::ForbiddenCharacter:
        return CString("The entry name you specified contains invalid characters.  Please enter a name with out the "
                       "following characters ") +
               "\" / : * ? < > | \\";
    case Aps_Entry_Name_Problem::OnlyDotsOrBlanks:
        return "The entry name you specified has only dots or blanks. Please enter a name with letters or digits.";
    case Aps_Entry_Name_Problem::ReservedDeviceName:
    case Aps_Entry_Name_Problem::TemplateName:
        return "The entry name you specified is a reserved name. Please reenter.";
    }
    return CString();
}
