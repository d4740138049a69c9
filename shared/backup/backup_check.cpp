#include "backup/backup_check.h"

#include <iterator>
#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"
#include "classes/gui/aps_window_data.h"
#include "classes/gui/gui_explorer_bar_settings.h"
#include "classes/records/frmcont.h"
#include "classes/gui/app_dock_state.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_kestravon_entry_container.h"
#include "icons/aps_entry_icon.h"
#include "program/aps_system_configuration.h"
#include "settings/aps_answer_security.h"
#include "settings/aps_call_settings.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_display_settings.h"
#include "settings/aps_instant_delivery_settings.h"
#include "settings/aps_security.h"
#include "settings/aps_user_info.h"
#include "settings/aps_xfer_settings.h"

namespace {

template <class T>
class Memory_Table : public Frm_Container<T> {
public:
    Memory_Table() : Frm_Container<T>(Frm_Storage_Memory) {}
};

// A whole table, "(" count " ," item " ," ... ")", each item read by readItem(is), which
// answers false for an item that does not read. Every item takes at least its separator, so
// a count beyond half the text is damage, not work to do.
template <class ReadItem>
bool ReadTable(std::istream& is, std::size_t textLength, ReadItem readItem) {
    int count = 0;
    is >> Stm_InOpen >> Stm_InNumber(count) >> Stm_InSeparator;
    if (is.fail() || count < 0 || static_cast<std::size_t>(count) > textLength / 2) return false;
    for (int item = 0; item < count; ++item) {
        if (!readItem(is)) return false;
        is >> Stm_InSeparator;
        if (is.fail()) return false;
    }
    is >> Stm_InClose;
    return !is.fail();
}

// The tables a record carries inline: "(" table " ," table ... ")" and a line end.
template <class First, class... Rest>
bool ReadInlineTables(std::istream& is, Memory_Table<First>& first, Memory_Table<Rest>&... rest) {
    is >> Stm_InOpen >> first;
    ((is >> Stm_InSeparator >> rest), ...);
    is >> Stm_InClose >> Stm_InLineEnd;
    return !is.fail();
}

bool HasUnreadablePassword(Memory_Table<Aps_Security>& security) {
    for (int index = 0; index < security.GetCount(); ++index)
        if (security.GetAt(index)->passwordWasUnreadable()) return true;
    return false;
}

// An entry: its own fields, read without its tables (the stores are only looked at), then
// the tables it carries when its name may qualify tables.
bool ReadEntry(std::istream& is, Aps_Kestravon_Entry_Container& phonebook, Backup_Checked& checked) {
    Aps_Kestravon_Entry entry;
    entry.Read(is);
    if (is.fail()) return false;
    const CString name = entry.getName();
    // The phonebook takes a new entry only under a name its rule allows.
    if (!Aps_IsValidEntryName(name) && !phonebook.containsName(name)) return false;
    if (!Aps_IsPathSafeEntryName(name)) return true;
    Memory_Table<Aps_Connect_Settings> connect;
    Memory_Table<Aps_Xfer_Settings> transfer;
    Memory_Table<Aps_Instant_Delivery_Settings> delivery;
    Memory_Table<Aps_Security> security;
    Memory_Table<Aps_Window_Data> windows;
    Memory_Table<Gui_Explorer_Bar_Settings> explorerBar;
    if (!ReadInlineTables(is, connect, transfer, delivery, security, windows, explorerBar)) return false;
    if (HasUnreadablePassword(security)) checked.entriesWithoutPassword.push_back(name);
    return true;
}

bool ReadCallSettings(std::istream& is) {
    Aps_Call_Settings settings;
    settings.Read(is);
    if (is.fail()) return false;
    Memory_Table<Aps_Connect_Settings> answerConnection;
    Memory_Table<Aps_Answer_Security> answerSecurity;
    Memory_Table<Aps_Display_Settings> display;
    Memory_Table<Aps_User_Info> user;
    return ReadInlineTables(is, answerConnection, answerSecurity, display, user);
}

template <class T>
bool ReadPlainTable(std::istream& is) {
    Memory_Table<T> table;
    table.SetStreamFlag(true);
    is >> table;
    return !is.fail();
}

// After the closing ")": the line end, or nothing, and the end of the text.
bool OnlyLineEndFollows(std::istream& is) {
    const std::string rest{std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>()};
    return rest.empty() || rest == "\n" || rest == "\r\n";
}

}  // namespace

bool Backup_CheckTables(std::istream& is, std::size_t textLength, Backup_Checked& checked) {
    try {
        Aps_Kestravon_Entry_Container phonebook;
        is >> Stm_InSeparator;
        if (is.fail()) return false;
        if (!ReadTable(is, textLength, [&](std::istream& s) { return ReadEntry(s, phonebook, checked); })) return false;
        is >> Stm_InSeparator;
        if (is.fail() || !ReadTable(is, textLength, ReadCallSettings)) return false;
        is >> Stm_InSeparator;
        if (is.fail() || !ReadPlainTable<Aps_Entry_Icon>(is)) return false;
        is >> Stm_InSeparator;
        if (is.fail() || !ReadPlainTable<Aps_KV_System_Configuration>(is)) return false;
        is >> Stm_InSeparator;
        if (is.fail() || !ReadPlainTable<App_DockState>(is)) return false;
        is >> Stm_InClose;
        return !is.fail() && OnlyLineEndFollows(is);
    } catch (CException* e) {
        // A record of a version its reader does not know: the file cannot be restored.
        EXC_END(e);
        return false;
    }
}
