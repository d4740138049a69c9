#include "entries/aps_kestravon_entry_container.h"

#include <windows.h>
#include <shlobj.h>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/osc_hook.h"
#include "classes/base/osc_platform.h"
#include "entries/aps_entry_file.h"
#include "entries/aps_entry_folders.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_entry_windows.h"

namespace {

bool FolderExists(const CString& path) {
    if (path.IsEmpty()) return false;
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// What entry files and icons show: a change in any of it rewrites the files and the icon.
bool ShowsDifferently(const Aps_Kestravon_Entry& a, const Aps_Kestravon_Entry& b) {
    return a.getName() != b.getName() || a.getIconId() != b.getIconId() || a.isConnected() != b.isConnected() ||
           a.getCurrentAddress() != b.getCurrentAddress();
}

// Gives an open window of the entry its new icon; an icon that cannot be drawn is logged (the
// change is stored already) and the window keeps its old one.
void TellEntryWindow(const Aps_Kestravon_Entry& entry) {
    HICON icon = nullptr;
    try {
        icon = entry.getIcon();
    } catch (CException* e) {
        EXC_END(e);
    }
    Aps_NotifyEntryWindow(entry.getName(), icon);
}

// Never destroyed: threads may still save entries while the process ends.
struct Phonebook_Store_Lock {
    Osc_CriticalSection lock;
};

}  // namespace

Osc_CriticalSection& Aps_Kestravon_Entry_Container::StoreLock() { return Osc_Process_Wide<Phonebook_Store_Lock>().lock; }

bool Aps_Kestravon_Entry_Container::ChangeStored(const CString& name,
                                                  const std::function<bool(Aps_Kestravon_Entry&)>& change) {
    Osc_Lock hold(StoreLock());
    if (!containsName(name)) return false;
    Aps_Kestravon_Entry entry(*findByName(name));
    if (!change(entry)) return false;
    findByName(name);
    Update(&entry);
    return true;
}

void Aps_Kestravon_Entry_Container::CreateEntriesFolders() {
    try {
        for (const CString& folder : {Aps_Entry_Folders::DesktopEntriesFolder(), Aps_Entry_Folders::SendToEntriesFolder(),
                                      Aps_Entry_Folders::StartMenuFolder(), Aps_Entry_Folders::StartMenuEntriesFolder()}) {
            if (!folder.IsEmpty() && !FolderExists(folder)) Osc_CreateDirectory(folder, nullptr);
        }
    } catch (CException* e) {
        EXC_REPORT_AND_END(e, MB_ICONSTOP);
    }
}

void Aps_Kestravon_Entry_Container::MaintainFiles(const Aps_Kestravon_Entry& entry, File_Action action) {
    const CString& name = entry.getName();
    if (!Aps_IsTemplateEntryName(name) && Aps_IsPathSafeEntryName(name)) {
        const int iconId = entry.getIconId();
        // Entry files the user put on the desktop itself are kept up to date, never made there.
        const CString desktop = Aps_Entry_Folders::DesktopDirectory();
        if (action != File_Action::Insert && FolderExists(desktop)) {
            if (action == File_Action::Update)
                Aps_Entry_File::Write(desktop, name, iconId, false);
            else
                Aps_Entry_File::Delete(desktop, name);
        }
        for (const CString& folder : {Aps_Entry_Folders::DesktopEntriesFolder(), Aps_Entry_Folders::SendToEntriesFolder(),
                                      Aps_Entry_Folders::StartMenuEntriesFolder()}) {
            if (!FolderExists(folder)) continue;  // a folder the user deleted is no longer kept
            if (action == File_Action::Remove)
                Aps_Entry_File::Delete(folder, name);
            else
                Aps_Entry_File::Write(folder, name, iconId, action == File_Action::Insert);
        }
    }
    Aps_NotifyPhonebookWindow();
}

void Aps_Kestravon_Entry_Container::AfterRemoval(Aps_Kestravon_Entry& removed) {
    removed.removeEntryData();
    MaintainFiles(removed, File_Action::Remove);
}

void Aps_Kestravon_Entry_Container::CheckName(const CString& name, const char* operation) {
    const Aps_Entry_Name_Problem problem = Aps_CheckEntryName(name);
    if (problem != Aps_Entry_Name_Problem::None)
        EXC_THROW(new Exc_Bad_Parameter("Aps_Kestravon_Entry_Container", operation, "entry name", Aps_EntryNameMessage(problem)));
}

void Aps_Kestravon_Entry_Container::RenameFiles(const Aps_Kestravon_Entry& old, const Aps_Kestravon_Entry& renamed) {
    if (!Aps_IsPathSafeEntryName(old.getName())) return;
    for (const CString& folder : {Aps_Entry_Folders::DesktopDirectory(), Aps_Entry_Folders::DesktopEntriesFolder(),
                                  Aps_Entry_Folders::SendToEntriesFolder(), Aps_Entry_Folders::StartMenuEntriesFolder()}) {
        if (!FolderExists(folder)) continue;
        const CString oldFile = Aps_Entry_File::PathIn(folder, old.getName());
        if (oldFile.IsEmpty() || ::GetFileAttributesA(oldFile) == INVALID_FILE_ATTRIBUTES) continue;
        Aps_Entry_File::Delete(folder, old.getName());
        Aps_Entry_File::Write(folder, renamed.getName(), renamed.getIconId(), true);
    }
}

void Aps_Kestravon_Entry_Container::renameEntry(const CString& oldName, Aps_Kestravon_Entry* entry) {
    Osc_Lock hold(StoreLock());
    if (!entry) EXC_THROW(new Exc_Null_Ptr);
    Aps_Kestravon_Entry renamed(*entry);
    CheckName(renamed.getName(), "renameEntry");
    Aps_Kestravon_Entry old(*findByName(oldName));
    if (old.getName().CompareNoCase(renamed.getName()) != 0 && containsName(renamed.getName()))
        EXC_THROW(new Exc_Bad_Parameter("Aps_Kestravon_Entry_Container", "renameEntry", "entry name",
                                        "Entry with this name already exists."));
    // The record of the old name goes, its data takes the new name, and the record of the new
    // name stores the entry's settings over the moved ones.
    m_work.setName(old.getName());
    Frm_Container<Aps_Kestravon_Entry>::Remove(&m_work);
    old.moveEntryData(renamed.getName());
    Frm_Container<Aps_Kestravon_Entry>::Insert(&renamed);
    RenameFiles(old, renamed);
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    Aps_NotifyPhonebookWindow();
}

Aps_Kestravon_Entry* Aps_Kestravon_Entry_Container::Insert(Aps_Kestravon_Entry* entry) {
    Osc_Lock hold(StoreLock());
    if (!entry) EXC_THROW(new Exc_Null_Ptr);
    // A copy: the entry may be this table's own record, which every read overwrites.
    Aps_Kestravon_Entry inserted(*entry);
    // The template is kept only in the table of its own (qualifier "New Entry").
    const bool isTemplate = Aps_IsTemplateEntryName(inserted.getName()) &&
                            GetQualifier().CompareNoCase(Aps_Kestravon_Entry::kTemplateQualifier) == 0;
    if (!isTemplate) {
        CheckName(inserted.getName(), "Insert");
        if (GetCount() == 0) CreateEntriesFolders();
    }
    Aps_Kestravon_Entry* result = Frm_Container<Aps_Kestravon_Entry>::Insert(&inserted);
    MaintainFiles(inserted, File_Action::Insert);
    return result;
}

CString Aps_Kestravon_Entry_Container::insertUnderFreeName(Aps_Kestravon_Entry* entry) {
    Osc_Lock hold(StoreLock());
    if (!entry) EXC_THROW(new Exc_Null_Ptr);
    Aps_Kestravon_Entry fresh(*entry);
    const CString wanted = fresh.getName();
    CheckName(wanted, "insertUnderFreeName");
    for (int number = 1; number <= kMostNumberedNames; ++number) {
        const CString name = number == 1 ? wanted : Aps_NumberedEntryName(wanted, number);
        if (HoldsName(name) || !Aps_IsValidEntryName(name)) continue;
        fresh.setName(name);
        Insert(&fresh);
        return name;
    }
    return CString();
}

void Aps_Kestravon_Entry_Container::Remove(Aps_Kestravon_Entry* entry) {
    Osc_Lock hold(StoreLock());
    if (!entry) EXC_THROW(new Exc_Null_Ptr);
    Aps_Kestravon_Entry removed(*entry);
    Frm_Container<Aps_Kestravon_Entry>::Remove(&removed);
    AfterRemoval(removed);
}

void Aps_Kestravon_Entry_Container::RemoveCurrent() {
    Osc_Lock hold(StoreLock());
    if (GetCount() == 0) {
        Frm_Container<Aps_Kestravon_Entry>::RemoveCurrent();  // the store's failure for an empty table
        return;
    }
    Aps_Kestravon_Entry removed(*GetCurrent());
    Frm_Container<Aps_Kestravon_Entry>::RemoveCurrent();
    AfterRemoval(removed);
}

Aps_Kestravon_Entry* Aps_Kestravon_Entry_Container::Update(Aps_Kestravon_Entry* entry) {
    Osc_Lock hold(StoreLock());
    if (!entry) EXC_THROW(new Exc_Null_Ptr);
    Aps_Kestravon_Entry updated(*entry);
    if (!HoldsName(updated.getName())) {
        // The entry at the cursor under a name no entry has: a rename, which moves the
        // record, its data and its files to the new name. (Looking the name up in this
        // table would move the cursor off the entry it names.)
        const CString cursorName = CursorEntryName();
        if (!cursorName.IsEmpty() && cursorName.CompareNoCase(updated.getName()) != 0) {
            renameEntry(cursorName, &updated);
            return findByName(updated.getName());
        }
    }
    bool changed = true;
    if (Contains(&updated)) changed = ShowsDifferently(*GetCurrent(), updated);
    Aps_Kestravon_Entry* result = Frm_Container<Aps_Kestravon_Entry>::Update(&updated);
    if (changed) {
        MaintainFiles(updated, File_Action::Update);
        ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
        if (Aps_FindEntryWindow(updated.getName())) TellEntryWindow(updated);
    } else {
        Aps_NotifyPhonebookWindow();
    }
    return result;
}

CString Aps_Kestravon_Entry_Container::CursorEntryName() {
    if (GetCount() == 0) return CString();
    try {
        return GetCurrent()->getName();
    } catch (CException* e) {
        EXC_END(e);  // no readable record at the cursor: nothing to rename
        return CString();
    }
}

bool Aps_Kestravon_Entry_Container::HoldsName(const CString& name) {
    Aps_Kestravon_Entry_Container other;
    other.SetQualifier(GetQualifier());
    return other.containsName(name);
}

bool Aps_Kestravon_Entry_Container::containsName(const CString& name) {
    m_work.setName(name);
    return Contains(&m_work);
}

Aps_Kestravon_Entry* Aps_Kestravon_Entry_Container::findByName(const CString& name) {
    m_work.setName(name);
    return Find(&m_work);
}

int Aps_Kestravon_Entry_Container::indexOfName(const CString& name) {
    m_work.setName(name);
    return IndexOf(&m_work);
}

void Aps_Kestravon_Entry_Container::removeByName(const CString& name) {
    Osc_Lock hold(StoreLock());
    m_work.setName(name);
    Frm_Container<Aps_Kestravon_Entry>::Remove(&m_work);
    AfterRemoval(m_work);
}

std::ostream& operator<<(std::ostream& os, Aps_Kestravon_Entry_Container& table) {
    return os << static_cast<Frm_Container<Aps_Kestravon_Entry>&>(table);
}

std::istream& operator>>(std::istream& is, Aps_Kestravon_Entry_Container& table) {
    return is >> static_cast<Frm_Container<Aps_Kestravon_Entry>&>(table);
}
