// Aps_Kestravon_Entry_Container: the phonebook, the table of entries ("\Kestravon Entry Table",
// one registry value per entry named by the entry's name; with the qualifier "New Entry" the
// table of the template). Besides storing the entries it keeps their entry files in step:
//   Insert  the first real entry makes the entries folders that are missing (desktop, SendTo,
//           Start menu; a folder that cannot be made is reported and the rest not tried); then
//           the entry gets an entry file in each entries folder that exists. A name the entry
//           rule refuses (aps_entry_name.h) throws Exc_Bad_Parameter with the rule's message,
//           and nothing is stored or made; the template's name is taken only in the
//           template's own table (qualifier "New Entry").
//   Update  when the name, icon, connected flag or address changed (what entry files and icons
//           show), the entry files that exist are rewritten (on the desktop too), the shell
//           hears that icons changed, and an open window of the entry gets command 40011 and
//           its new icon; any other change only nudges the phonebook window (40011). An
//           entry whose name no entry has, updating the entry at the cursor, is that entry
//           renamed: it is renamed as below (the store would otherwise keep the new record
//           under the old name's value, where no look-up by either name finds it).
//   Remove  the entry's files go from every folder (the desktop's too), and its data outside
//           the record (Aps_Kestravon_Entry::removeEntryData).
//   Rename  the entry of the old name takes the new one (refused by the name rule, or when
//           another entry has it): its record, its data (moveEntryData) and its entry files in
//           every folder where one lay follow the name.
// Every change nudges the phonebook window, unless it is the calling thread's own.
//
// Every change of a stored entry (the five operations above) is made under the phonebook's
// store lock, one for the process whatever table object makes it. A change of some fields
// of an entry that others may be saving at that moment (the entry locator's addresses) is a
// read-modify-write under that lock (ChangeStored), so it neither loses their save nor stores
// fields it read before it.
//
// Whole-table text form (backup and restore): "(" count " ," entry " ," ... ")", each entry
// written with the table's stream flag (so with its settings tables); reading updates the entries
// the table holds and inserts the others, with all of the above.
//
// Each thread that works on the phonebook has its own table object; they meet in the registry.
#pragma once

#include <functional>
#include <istream>
#include <ostream>

#include "classes/base/osc_sync.h"

#include "entries/aps_kestravon_entry.h"
#include "settings/aps_table.h"

class Aps_Kestravon_Entry_Container : public Aps_Table<Aps_Kestravon_Entry_Container, Aps_Kestravon_Entry> {
public:
    using Frm_Container<Aps_Kestravon_Entry>::Insert;
    using Frm_Container<Aps_Kestravon_Entry>::Remove;
    using Frm_Container<Aps_Kestravon_Entry>::Update;

    Aps_Kestravon_Entry* Insert(Aps_Kestravon_Entry* entry) override;
    void Remove(Aps_Kestravon_Entry* entry) override;
    Aps_Kestravon_Entry* Update(Aps_Kestravon_Entry* entry) override;
    void RemoveCurrent() override;

    // By name, case ignored. findByName of an absent name throws Exc_Object_Not_Found.
    bool containsName(const CString& name);
    Aps_Kestravon_Entry* findByName(const CString& name);
    int indexOfName(const CString& name);
    void removeByName(const CString& name);
    // Gives the entry of the old name the entry's name and contents. Throws Exc_Bad_Parameter
    // (with the rule's message, or "Entry with this name already exists.") for a new name that
    // is refused or taken by another entry, Exc_Object_Not_Found for an unknown old name; then
    // nothing changes. The caller asks about an open window and an existing name first.
    void renameEntry(const CString& oldName, Aps_Kestravon_Entry* entry);

    // Stores a new entry without touching any stored one: under its own name when no entry
    // has it, else under the first numbered name no entry has (Aps_NumberedEntryName, tried
    // up to kMostNumberedNames). Answers the name it was stored under; empty when every name
    // tried was taken. A name the entry rule refuses throws as Insert does.
    static constexpr int kMostNumberedNames = 100;
    CString insertUnderFreeName(Aps_Kestravon_Entry* entry);

    // Makes the entries folders that are missing, in order; the first failure is reported to the
    // user and ends it.
    static void CreateEntriesFolders();

    // The phonebook's store lock (never destroyed). Taken after the program's own locks (an
    // entry window's entry lock); nothing under it waits for another thread without a limit.
    static Osc_CriticalSection& StoreLock();
    // Under the store lock: reads the stored entry of the name afresh, lets change alter it
    // and, when change answers true, stores it (as Update does, files and windows too).
    // False when no entry has the name or change answered false.
    bool ChangeStored(const CString& name, const std::function<bool(Aps_Kestravon_Entry&)>& change);

private:
    // The name of the entry at the table's cursor; empty when the table is empty or that
    // record cannot be read.
    CString CursorEntryName();
    // Whether an entry of the name is stored, asked without moving this table's cursor.
    bool HoldsName(const CString& name);
    enum class File_Action { Insert, Update, Remove };
    // Keeps the entry files of the entry in step with the action, then nudges the phonebook.
    static void MaintainFiles(const Aps_Kestravon_Entry& entry, File_Action action);
    // After a removal: the entry's data and files.
    static void AfterRemoval(Aps_Kestravon_Entry& removed);
    // Replaces the entry file of the old name by one of the new name in every folder where one
    // lay (the desktop's too).
    static void RenameFiles(const Aps_Kestravon_Entry& old, const Aps_Kestravon_Entry& renamed);
    // Throws Exc_Bad_Parameter with the rule's message when the name is refused.
    static void CheckName(const CString& name, const char* operation);

    Aps_Kestravon_Entry m_work;  // the key of the by-name operations
};

std::ostream& operator<<(std::ostream& os, Aps_Kestravon_Entry_Container& table);
std::istream& operator>>(std::istream& is, Aps_Kestravon_Entry_Container& table);
