/*
 * Supplies the wording and layout of the entry menu, with the text helpers around it.
 * QueryContextMenu inserts the item list in its order, while GetCommandString takes a verb's help
 * text and cuts it to the shell's buffer. Both rest on the same numbering of the verbs, 0 to 7,
 * which InvokeCommand also uses.
 */
#include "fh_menu_texts.h"

#include <cstring>
#include <string>

#include "fh_resource.h"

namespace {

CString Text(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

// A verb's offset is added to the first menu id, so it must agree with the Verb enumeration and
// the order of kHelp; with a first id of 100, Delete gets 106. Separators and the popup carry 0,
// which QueryContextMenu ignores.
std::vector<Fh_Menu_Item> Fh_EntryMenuItems(const CString& entryName, const Fh_Verb_States& states) {
    const UINT idle = states.connected ? MF_GRAYED : 0;
    const UINT connected = states.connected ? 0 : MF_GRAYED;
    const UINT closed = states.windowOpen ? MF_GRAYED : 0;
    return {
        {CString(), MF_SEPARATOR, 0},
        {Text(IDS_FH_MENU_CHAT) + entryName, MF_STRING, 0},
        {Text(IDS_FH_MENU_NOTE), MF_STRING, 1},
        {Text(IDS_FH_MENU_PICKUP), MF_STRING | idle, 2},
        {Text(IDS_FH_MENU_WIZARD), MF_STRING | idle, 3},
        {Text(IDS_FH_MENU_DISCONNECT), MF_STRING | connected, 4},
        {CString(), MF_SEPARATOR, 0},
        {Text(IDS_FH_MENU_ADDRESS), MF_POPUP | MF_GRAYED, 0},
        {CString(), MF_SEPARATOR, 0},
        {Text(IDS_FH_MENU_PROPERTIES) + entryName, MF_STRING, 5},
        {Text(IDS_FH_MENU_DELETE) + entryName, MF_STRING | closed, 6},
        {Text(IDS_FH_MENU_RENAME) + entryName, MF_STRING | closed, 7},
    };
}

CString Fh_VerbHelpText(UINT_PTR offset, const CString& entryName) {
    static constexpr UINT kHelp[] = {IDS_FH_HELP_CHAT,       IDS_FH_HELP_NOTE,       IDS_FH_HELP_PICKUP,
                                     IDS_FH_HELP_WIZARD,     IDS_FH_HELP_DISCONNECT, IDS_FH_HELP_PROPERTIES,
                                     IDS_FH_HELP_DELETE,     IDS_FH_HELP_RENAME};
    if (offset >= sizeof kHelp / sizeof kHelp[0]) return Text(IDS_FH_HELP_INVALID);
    return Fh_FormatString(kHelp[offset], entryName);
}

// Replaces %1 and %2 in a single pass and keeps other percent signs. Inserted text isn't scanned
// again, so an entry name containing %2 stays literal.
CString Fh_FormatString(UINT id, const CString& first, const CString& second) {
    const CString format = Text(id);
    CString result;
    for (int at = 0; at < format.GetLength(); ++at) {
        if (format[at] == '%' && at + 1 < format.GetLength() && (format[at + 1] == '1' || format[at + 1] == '2')) {
            result += format[at + 1] == '1' ? first : second;
            ++at;
        } else {
            result += format[at];
        }
    }
    return result;
}

void Fh_CopyCut(const CString& text, char* buffer, UINT size) {
    if (!buffer || size == 0) return;
    // One place is kept for the terminator: a size of 5 cuts "Kestravon" to "Kest".
    const UINT length = static_cast<UINT>(text.GetLength()) < size - 1 ? static_cast<UINT>(text.GetLength()) : size - 1;
    std::memcpy(buffer, static_cast<const char*>(text), length);
    buffer[length] = '\0';
}

void Fh_CopyCut(const CString& text, wchar_t* buffer, UINT size) {
    if (!buffer || size == 0) return;
    // The source length is passed explicitly, so the count excludes a terminator; empty text gives
    // 0 and leaves an empty string.
    const int written = ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), nullptr, 0);
    if (written <= 0) {
        buffer[0] = L'\0';
        return;
    }
    std::wstring wide(static_cast<size_t>(written), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), &wide[0], written);
    const size_t length = wide.size() < size - 1 ? wide.size() : size - 1;
    std::memcpy(buffer, wide.data(), length * sizeof(wchar_t));
    buffer[length] = L'\0';
}
