/*
 * Moves settings records between the callers and their tables. Each call builds its own table
 * object, points it at the entry where one is named, and hands the record back by value. A caller
 * therefore holds a snapshot, and a change to it lasts only if it is stored again.
 */
#include "conversations/cnv_settings.h"

#include "entries/aps_entry_name.h"
#include "settings/aps_table.h"

namespace Cnv_Settings {

namespace {
template <class Table, class Record>
Record LoadFirst() {
    Table table;
    Record record;
    Aps_LoadFirst(table, record);
    return record;
}

template <class Table, class Record>
Record LoadFirstOfEntry(const CString& entryName) {
    Record record;
    // The name is checked before it can become a qualifier. A refused name gives back the record
    // as its constructor left it, with no error reported.
    if (!Aps_IsPathSafeEntryName(entryName)) return record;
    Table table;
    table.SetQualifier(entryName);
    Aps_LoadFirst(table, record);
    return record;
}
}  // namespace

Aps_Call_Settings LoadCallSettings() { return LoadFirst<Aps_Call_Settings_Container, Aps_Call_Settings>(); }

Aps_User_Info LoadUserInfo() { return LoadFirst<Aps_User_Info_Container, Aps_User_Info>(); }

Aps_Answer_Security LoadAnswerSecurity() {
    return LoadFirst<Aps_Answer_Security_Container, Aps_Answer_Security>();
}

Aps_Connect_Settings LoadConnectSettings(const CString& entryName) {
    Aps_Connect_Settings settings;
    if (!Aps_IsPathSafeEntryName(entryName)) return settings;
    Aps_Connect_Settings_Container table;
    table.SetQualifier(entryName);
    // Connection settings go through a loader of their own, so LoadFirstOfEntry does not fit and
    // the name check is repeated here.
    Aps_LoadEntryConnection(table, settings);
    return settings;
}

Aps_Security LoadSecurity(const CString& entryName) {
    return LoadFirstOfEntry<Aps_Security_Container, Aps_Security>(entryName);
}

Aps_Queued_File_Settings LoadQueuedFileSettings(const CString& entryName) {
    return LoadFirstOfEntry<Aps_Queued_File_Settings_Container, Aps_Queued_File_Settings>(entryName);
}

void StoreSecurity(const CString& entryName, const Aps_Security& security) {
    // The refusal is silent, so a caller that must know whether the record was stored has to check
    // the name itself.
    if (!Aps_IsPathSafeEntryName(entryName)) return;
    Aps_Security_Container table;
    table.SetQualifier(entryName);
    Aps_StoreAsFirst(table, security);
}

Aps_Connect_Settings LoadAnswerSettings(bool& found) {
    Aps_Connect_Settings settings;
    // The record is returned either way, so test found before relying on it.
    found = Aps_LoadAnswerConnection(settings);
    return settings;
}

void StoreAnswerSettings(const Aps_Connect_Settings& settings) {
    Aps_StoreAnswerConnection(settings);
}

}  // namespace Cnv_Settings
