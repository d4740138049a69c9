/*
 * Turns command-line switches into flags and texts that the start-up reads later. ParseParam takes
 * one parameter per call, sets the matching fields and returns, or hands the parameter on to the
 * base class. The text after e goes through TakeEntry, which tells an entry's name from an entry
 * file. The flags are never set back, so several switches on one line add up.
 */
#include "startup/kv_command_line_info.h"

#include <windows.h>

#include "entries/aps_entry_file.h"

namespace {

bool IsWord(const char* text, const char* word) { return lstrcmpiA(text, word) == 0; }

// Whether the text is the path of an existing ".kvl" file (the extension in any case).
bool IsEntryFilePath(const CString& text) {
    const CString extension = Aps_Entry_File::kDefaultExtension;
    if (text.GetLength() <= extension.GetLength()) return false;
    if (text.Right(extension.GetLength()).CompareNoCase(extension) != 0) return false;
    // A missing file or a folder makes the text a name: with no file office.kvl there,
    // "eoffice.kvl" asks for an entry called "office.kvl".
    const DWORD attributes = ::GetFileAttributesA(text);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

KV_CCommandLineInfo::KV_CCommandLineInfo() = default;

// The base starts from its defaults, so m_bShowSplash, which the a switch turns off, does not
// follow into the copy.
KV_CCommandLineInfo::KV_CCommandLineInfo(const KV_CCommandLineInfo& other) : Gfc_CommandLine_Info() {
    CopyOwnFields(other);
}

KV_CCommandLineInfo& KV_CCommandLineInfo::operator=(const KV_CCommandLineInfo& other) {
    if (this != &other) CopyOwnFields(other);
    return *this;
}

// Both copy operations depend on this list; a new field left out of it would silently keep its old
// value in the target.
void KV_CCommandLineInfo::CopyOwnFields(const KV_CCommandLineInfo& other) {
    m_showWindow = other.m_showWindow;
    m_answer = other.m_answer;
    m_registerOnly = other.m_registerOnly;
    m_instantDelivery = other.m_instantDelivery;
    m_newEntry = other.m_newEntry;
    m_tray = other.m_tray;
    m_chat = other.m_chat;
    m_sendNote = other.m_sendNote;
    m_pickUp = other.m_pickUp;
    m_trayMenu = other.m_trayMenu;
    m_deliveriesLog = other.m_deliveriesLog;
    m_deliverQueued = other.m_deliverQueued;
    m_phonebook = other.m_phonebook;
    m_entry = other.m_entry;
    m_deliveriesLogArgument = other.m_deliveriesLogArgument;
    m_handOff = other.m_handOff;
    m_refusedEntryFile = other.m_refusedEntryFile;
}

void KV_CCommandLineInfo::TakeEntry(const CString& text) {
    // A later e replaces an earlier one, so a refusal from the earlier file must not remain beside
    // the new entry.
    m_refusedEntryFile.Empty();
    if (!IsEntryFilePath(text)) {
        m_entry = text;
        return;
    }
    CString name;
    int iconId = 0;
    if (Aps_Entry_File::Read(text, name, iconId) == Aps_Entry_File::Read_Result::Read) {
        m_entry = name;
    } else {
        // Half a name would open (or make the caller ask about) an entry nobody named.
        m_entry.Empty();
        m_refusedEntryFile = text;
    }
}

void KV_CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
    const char* text = pszParam ? pszParam : "";
    if (bFlag) {
        const char first = text[0];
        // "eOffice" gives first 'e' and rest "Office"; for an empty text rest stays on the
        // terminator instead of passing it.
        const char* rest = first ? text + 1 : text;
        if (IsWord(text, "a")) {
            m_answer = true;
            m_bShowSplash = FALSE;
            return;
        }
        // These cases look at the first letter alone, so a longer word is caught here too: "dde"
        // asks for the log with the argument "de" and does not reach the base class.
        switch (first) {
        case 'b':
            m_phonebook = true;
            return;
        case 'd':
            m_deliveriesLog = true;
            m_deliveriesLogArgument = rest;
            return;
        case 'e':
            TakeEntry(rest);
            return;
        default:
            break;
        }
        if (IsWord(text, "h")) {
            m_chat = true;
            return;
        }
        if (first == 'i') {
            m_instantDelivery = true;
            m_showWindow = false;
            return;
        }
        if (first == 'm') {
            m_trayMenu = true;
            return;
        }
        if (first == 'n') {
            m_newEntry = true;
            return;
        }
        if (IsWord(text, "p")) {
            m_pickUp = true;
            return;
        }
        if (first == 'r') {
            m_registerOnly = true;
            return;
        }
        if (IsWord(text, "s")) {
            m_sendNote = true;
            return;
        }
        if (first == 't') {
            m_tray = true;
            return;
        }
        if (IsWord(text, "v")) {
            m_deliverQueued = true;
            m_showWindow = false;
            return;
        }
    }
    Gfc_CommandLine_Info::ParseParam(pszParam, bFlag, bLast);
}
