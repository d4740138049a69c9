// Com_KvFoldhook: the object Explorer works with on one entry file. One object serves six
// interfaces: the entry's context menu and the shell-extension initialisation that hands it
// the selected file (com_kvfoldhook_menu.cpp), the entry's icon (com_kvfoldhook_icon.cpp), the
// entry-file load through IPersistFile, the copy hook over the folders the program keeps entry
// files in (com_kvfoldhook_copy_hook.cpp), and the drop target that queues files dropped on the
// entry file for delivery (com_kvfoldhook_drop.cpp).
//
// The entry file is read first (Initialize or IPersistFile::Load); its entry is then looked up
// in the phonebook by name. An entry file whose entry the phonebook no longer has is deleted
// (silently, not to the recycle bin) the first time the shell hands it over.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <afx.h>

#include <memory>

#include "entries/aps_kestravon_entry.h"
#include "icons/aps_entry_icon.h"

class Aps_Kestravon_Entry_Container;
class Aps_Entry_Icon_Container;

class Com_KvFoldhook : public IContextMenu,
                       public IShellExtInit,
                       public IExtractIconA,
                       public IPersistFile,
                       public ICopyHookA,
                       public IDropTarget {
public:
    // The number of menu ids the entry menu takes.
    static constexpr UINT kMenuIdCount = 8;

    Com_KvFoldhook();
    Com_KvFoldhook(const Com_KvFoldhook&) = delete;
    Com_KvFoldhook& operator=(const Com_KvFoldhook&) = delete;

    // ---- IUnknown ---------------------------------------------------------------------------
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // ---- IShellExtInit: the selection; exactly one file is an entry file to load -------------
    STDMETHODIMP Initialize(LPCITEMIDLIST folder, IDataObject* data, HKEY key) override;

    // ---- IContextMenu -----------------------------------------------------------------------
    STDMETHODIMP QueryContextMenu(HMENU menu, UINT position, UINT firstId, UINT lastId, UINT flags) override;
    STDMETHODIMP InvokeCommand(LPCMINVOKECOMMANDINFO info) override;
    STDMETHODIMP GetCommandString(UINT_PTR offset, UINT flags, UINT* reserved, LPSTR buffer, UINT size) override;

    // ---- IExtractIconA ----------------------------------------------------------------------
    STDMETHODIMP GetIconLocation(UINT flags, LPSTR location, UINT size, int* index, UINT* outFlags) override;
    STDMETHODIMP Extract(LPCSTR location, UINT index, HICON* large, HICON* small, UINT sizes) override;

    // ---- IPersistFile -----------------------------------------------------------------------
    STDMETHODIMP GetClassID(CLSID* classId) override;
    STDMETHODIMP IsDirty() override;
    STDMETHODIMP Load(LPCOLESTR fileName, DWORD mode) override;
    STDMETHODIMP Save(LPCOLESTR fileName, BOOL remember) override;
    STDMETHODIMP SaveCompleted(LPCOLESTR fileName) override;
    STDMETHODIMP GetCurFile(LPOLESTR* fileName) override;

    // ---- ICopyHookA -------------------------------------------------------------------------
    STDMETHODIMP_(UINT) CopyCallback(HWND window, UINT operation, UINT flags, LPCSTR source, DWORD sourceAttributes,
                                     LPCSTR destination, DWORD destinationAttributes) override;

    // ---- IDropTarget ------------------------------------------------------------------------
    STDMETHODIMP DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    STDMETHODIMP DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    STDMETHODIMP DragLeave() override;
    STDMETHODIMP Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
    virtual ~Com_KvFoldhook();

    // Reads the entry file at m_entryFilePath and finds its entry; deletes a stale file.
    // S_OK after a load, a file that cannot be opened or read, or a stale file deleted; E_FAIL
    // after any other failure, which is logged at the catch site named.
    HRESULT LoadEntryFile(const char* catchSite);
    // Whether an entry was found for the entry file (the menu, the drop and the icon need one).
    bool HasEntry() const { return m_entryFound; }
    // Finds the entry again by name (it may have changed since the load); false when the
    // phonebook no longer has it.
    bool RefreshEntry();
    Aps_Kestravon_Entry_Container& Entries();
    Aps_Entry_Icon_Container& Icons();

    // The verbs.
    HRESULT RunEntryCommand(UINT commandId);
    void RunPropertyVerb(bool rename);
    void RunDeleteVerb();
    // The address text the popup shows.
    CString AddressText() const;

    volatile LONG m_references = 0;
    IDataObject* m_data = nullptr;
    CString m_entryFilePath;
    CString m_entryName;
    int m_iconId = 0;
    // The popup that shows the other side's address; once inserted into a menu, that menu owns
    // it, and the next menu gets a new one.
    HMENU m_addressMenu = nullptr;
    std::unique_ptr<Aps_Kestravon_Entry_Container> m_entries;
    std::unique_ptr<Aps_Entry_Icon_Container> m_icons;
    Aps_Kestravon_Entry m_entry;
    Aps_Entry_Icon m_entryIcon{-1};
    bool m_entryFound = false;
};
