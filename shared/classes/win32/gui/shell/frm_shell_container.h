// Frm_Shell_Container<T>: a record table whose records are stored nowhere: they are the
// children of one shell folder (the drives of My Computer, or the files of a folder), listed
// through the shell into an Osc_Shell_List<T>. List controls, iterators and drops work on it
// as on any table (Frm_Container_Base); it takes drops of files into its folder.
//
// The records it returns are the list's own items, not copies: a pointer stays valid until
// its item is removed or the table is refreshed. T is a Gfc_Contained record that fills
// itself from an enumerated child (osc_shell_list.h); records compare through their
// Gfc_Contained part. Used by the window thread that shows it, without locks.
#pragma once

#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/records/frmbase.h"
#include "classes/records/frmiter.h"
#include "classes/base/gfccast.h"
#include "classes/win32/services/bse_shell_object.h"
#include "classes/win32/services/osc_shell_list.h"
#include "classes/win32/gui/dragdrop/utl_file_drop.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_object.h"

template <class T>
class Frm_Shell_Container : public Frm_Container_Base {
public:
    Frm_Shell_Container() = default;
    ~Frm_Shell_Container() override = default;
    Frm_Shell_Container(const Frm_Shell_Container&) = delete;
    Frm_Shell_Container& operator=(const Frm_Shell_Container&) = delete;

    // ---- The untyped face: a record must be a T (Exc_Null_Ptr, Exc_Bad_Cast) -----------------
    Gfc_Contained* Insert(Gfc_Contained* record) override { return Insert(AsRow(record)); }
    void Remove(Gfc_Contained* key) override { Remove(AsRow(key)); }
    Gfc_Contained* Update(Gfc_Contained* record) override { return Update(AsRow(record)); }
    Gfc_Contained* Find(Gfc_Contained* key) override { return Find(AsRow(key)); }
    int IndexOf(Gfc_Contained* key) override { return IndexOf(AsRow(key)); }
    bool Contains(Gfc_Contained* key) override { return Contains(AsRow(key)); }

    // ---- Rows and the cursor -------------------------------------------------------------
    // The cursor moves to the index first, also when the index is outside the list (which
    // throws the list's Exc_Out_Of_Range).
    T* GetAt(int index) override {
        m_cursor = index;
        return &Items().GetAt(index);
    }
    // Appends a copy; the cursor goes to it.
    virtual T* Insert(T* row) {
        Items().AddTail(*Checked(row));
        return GetLast();
    }
    // Takes the row out of the list (nothing is deleted on disk); Exc_Exception when it is
    // not listed.
    virtual void Remove(T* key) {
        const int index = IndexOf(key);
        if (index < 0) EXC_THROW(new Exc_Exception);
        m_cursor = index;
        RemoveCurrent();
    }
    // When rows remain, the cursor goes to the first.
    void RemoveCurrent() override {
        Items().GetAt(m_cursor);
        Items().RemoveCurrent();
        if (Items().GetCount() > 0) GetFirst();
    }
    // Overwrites the row at the cursor.
    virtual T* Update(T* row) {
        T& current = Items().GetAt(m_cursor);
        current = *Checked(row);
        return &current;
    }
    // Exc_Exception when it is not listed.
    virtual T* Find(T* key) {
        const int index = IndexOf(key);
        if (index < 0) EXC_THROW(new Exc_Exception);
        return GetAt(index);
    }
    T* GetCurrent() override { return &Items().GetAt(m_cursor); }
    T* GetFirst() override { return GetAt(0); }
    T* GetLast() override { return GetAt(Items().GetCount() - 1); }
    // Past the last (before the first) row: Exc_Exception.
    T* GetNext() override {
        if (IsLast()) EXC_THROW(new Exc_Exception);
        return GetAt(m_cursor + 1);
    }
    T* GetPrevious() override {
        if (IsFirst()) EXC_THROW(new Exc_Exception);
        return GetAt(m_cursor - 1);
    }
    // The first row that the key's comparison finds equal; -1 when none.
    virtual int IndexOf(T* key) {
        const Gfc_Contained& wanted = *Checked(key);
        for (int i = 0; i < Items().GetCount(); ++i)
            if (wanted.Compare(Items().GetAt(i)) == 0) return i;
        return -1;
    }
    virtual bool Contains(T* key) { return IndexOf(key) >= 0; }
    bool IsFirst() override { return m_cursor == 0; }
    bool IsLast() override { return m_cursor == Items().GetCount() - 1; }
    int GetCount() override { return Items().GetCount(); }
    // Lists the folder's children anew (those that the list mode selects); cursor 0.
    void Refresh() override {
        Items().RemoveAll();
        m_cursor = 0;
        m_list.Enumerate(m_folder.GetIDList(), m_listMode);
    }
    // A new row like the prototype, owned by the caller.
    T* NewRecord() override { return &Gfc_Reference_Cast<T>(*m_prototype.Clone(true)); }
    Frm_Iterator_Base* CreateIterator() override { return new Frm_Iterator<T>(this); }

    // Stored and returned only.
    const CString& GetQualifier() override { return m_qualifier; }
    const CString& GetAuxName() override { return m_auxName; }
    const CString& SetQualifier(const CString& qualifier) override { return m_qualifier = qualifier; }
    const CString& SetAuxName(const CString& auxName) override { return m_auxName = auxName; }

    // ---- Drops of files into the folder -------------------------------------------------
    bool IsShellContainer() override { return true; }
    // The effect that dropping the data with these keys would have (Utl_File_Drop); none
    // for a folder without a file-system path.
    BOOL CanAcceptDrop(COleDataObject* data, DWORD keyState) override {
        if (m_folderPath.IsEmpty() || !data) return FALSE;
        Utl_Ole_Data_Object dropped(data->GetIDataObject(FALSE));
        return static_cast<BOOL>(Utl_File_Drop().GetDropEffect(dropped, keyState, m_folderPath));
    }
    // Carries the drop out into the folder; the effect done.
    int DoDrop(COleDataObject* data, DWORD keyState, DWORD dropEffect, DWORD allowedEffects, POINT) override {
        if (m_folderPath.IsEmpty() || !data) return DROPEFFECT_NONE;
        Utl_Ole_Data_Object dropped(data->GetIDataObject(FALSE));
        return static_cast<int>(Utl_File_Drop().Drop(dropped, keyState, dropEffect, allowedEffects, m_folderPath));
    }
    // The folder's contents show themselves through the folder watcher: nothing to tell.
    void NotifyViews(BOOL, CWnd*) override {}

    // ---- The folder --------------------------------------------------------------------
    virtual LPCITEMIDLIST GetFolder() { return m_folder.GetIDList(); }
    virtual DWORD GetListMode() { return m_listMode; }
    // Takes a copy of the folder's list (Exc_Null_Ptr for none) and its file-system path
    // (empty for a virtual folder). Lists nothing yet: Refresh does.
    virtual void SetFolder(LPCITEMIDLIST folder) {
        if (!folder) EXC_THROW(new Exc_Null_Ptr);
        m_folder.SetIDList(folder);
        m_folderPath.Empty();
        m_folder.GetPath(m_folderPath);
    }
    // The shell attribute mask (SFGAO_*) of the children listed; 0 lists nothing.
    virtual void SetListMode(DWORD mode) { m_listMode = mode; }
    const CString& GetFolderPath() const { return m_folderPath; }

private:
    Gfc_Link_List<T>& Items() { return m_list.Items(); }
    static T* Checked(T* row) {
        if (!row) EXC_THROW(new Exc_Null_Ptr);
        return row;
    }
    static T* AsRow(Gfc_Contained* record) {
        if (!record) EXC_THROW(new Exc_Null_Ptr);
        return &Gfc_Reference_Cast<T>(*record);
    }

    int m_cursor = 0;
    DWORD m_listMode = 0;
    CString m_auxName;
    CString m_qualifier;
    CString m_folderPath;
    Bse_Shell_Object m_folder;
    Osc_Shell_List<T> m_list;
    T m_prototype;
};
