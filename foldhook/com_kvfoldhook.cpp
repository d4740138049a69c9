/*
 * Implements the COM object that Explorer uses for an entry file, with one object answering for
 * the menu, icon, copy hook, drop and file interfaces. Initialize, given a data object, and Load,
 * given a wide path, both set m_entryFilePath and call LoadEntryFile, which fills the name, icon
 * id and entry copy. RefreshEntry takes that copy again by name from the phonebook. The object
 * deletes itself when Release brings its reference count to zero.
 */
#include "com_kvfoldhook.h"

#include <shellapi.h>

#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "commands/cmd_ids.h"
#include "entries/aps_entry_file.h"
#include "entries/aps_kestravon_entry_container.h"
#include "fh_module.h"
#include "fh_shell_files.h"
#include "icons/aps_entry_icon_container.h"

Com_KvFoldhook::Com_KvFoldhook() {
    // Paired with Fh_ObjectDestroyed in the destructor.
    Fh_ObjectCreated();
    m_addressMenu = Fh_CreateAddressMenu();
}

Com_KvFoldhook::~Com_KvFoldhook() {
    if (m_data) m_data->Release();
    if (m_addressMenu) ::DestroyMenu(m_addressMenu);
    Fh_ObjectDestroyed();
}

HRESULT Com_KvFoldhook::QueryInterface(REFIID riid, void** object) {
    return FhComEntry("Com_KvFoldhook::QueryInterface", [&]() -> HRESULT {
        // The result is nulled before the search, so E_NOINTERFACE leaves the caller a null
        // pointer.
        if (!object) return E_POINTER;
        *object = nullptr;
        // IUnknown is answered with the IShellExtInit base each time, because COM compares
        // IUnknown pointers to tell whether two interfaces belong to one object.
        if (IsEqualIID(riid, IID_IShellExtInit) || IsEqualIID(riid, IID_IUnknown))
            *object = static_cast<IShellExtInit*>(this);
        else if (IsEqualIID(riid, IID_IContextMenu))
            *object = static_cast<IContextMenu*>(this);
        else if (IsEqualIID(riid, IID_IExtractIconA))
            *object = static_cast<IExtractIconA*>(this);
        else if (IsEqualIID(riid, IID_IPersistFile))
            *object = static_cast<IPersistFile*>(this);
        else if (IsEqualIID(riid, IID_IShellCopyHookA))
            *object = static_cast<ICopyHookA*>(this);
        else if (IsEqualIID(riid, IID_IDropTarget))
            *object = static_cast<IDropTarget*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    });
}

ULONG Com_KvFoldhook::AddRef() {
    return FhEntry("Com_KvFoldhook::AddRef", KvEntryFailure<ULONG>{0, 0},
                   [&]() -> ULONG { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); });
}

ULONG Com_KvFoldhook::Release() {
    return FhEntry("Com_KvFoldhook::Release", KvEntryFailure<ULONG>{0, 0}, [&]() -> ULONG {
        const LONG left = ::InterlockedDecrement(&m_references);
        // After the delete no member may be touched, so the return value comes from the local
        // count.
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    });
}

HRESULT Com_KvFoldhook::Initialize(LPCITEMIDLIST, IDataObject* data, HKEY) {
    return FhComEntry("Com_KvFoldhook::Initialize", [&]() -> HRESULT {
        // Initialize may run again on the same object: the reference to the earlier data object is
        // given back here, the last one in the destructor.
        if (m_data) m_data->Release();
        m_data = data;
        if (!m_data) return E_INVALIDARG;
        m_data->AddRef();
        m_entryFound = false;
        // Asks for the file list as a drop handle in global memory; -1 means the whole content.
        FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium = {};
        const HRESULT got = m_data->GetData(&format, &medium);
        if (FAILED(got)) {
            Exc_Bad_System_Call* failure = new Exc_Bad_System_Call(static_cast<DWORD>(got), 0);
            failure->SetThrowPlace(__FILE__, __LINE__, Exc_CurrentThreadName());
            Exc_EndException(failure, "comfhook", __LINE__);
            return E_FAIL;
        }
        // Stays E_FAIL when no path is obtained. LoadEntryFile turns a thrown CException into
        // E_FAIL, so the medium is still released afterwards.
        HRESULT result = E_FAIL;
        std::string path;
        if (Fh_SingleDroppedPath(static_cast<HDROP>(medium.hGlobal), path)) {
            m_entryFilePath = path.c_str();
            result = LoadEntryFile("comfhook");
        }
        ::ReleaseStgMedium(&medium);
        return result;
    });
}

// S_OK doesn't mean that an entry was found: an unopened, damaged or removed entry file returns it
// too, and m_entryFound tells the difference. A CException gives E_FAIL, logged under catchSite.
HRESULT Com_KvFoldhook::LoadEntryFile(const char* catchSite) {
    m_entryName.Empty();
    m_iconId = 0;
    m_entryFound = false;
    try {
        CString name;
        int iconId = 0;
        switch (Aps_Entry_File::Read(m_entryFilePath, name, iconId)) {
        case Aps_Entry_File::Read_Result::CannotOpen:
            // Nothing to show for a file that cannot be opened; the entry stays unknown.
            return S_OK;
        case Aps_Entry_File::Read_Result::Damaged:
            // A file that is not an entry file the program wrote: left alone, without an entry.
            return S_OK;
        case Aps_Entry_File::Read_Result::Read:
            break;
        }
        // Kept before the lookup, so the name and the file's icon id remain even when the
        // phonebook lacks the entry.
        m_entryName = name;
        m_iconId = iconId;
        if (!Entries().containsName(name)) {
            // The entry was removed from the phonebook: its file goes.
            Fh_DeleteFileSilently(m_entryFilePath);
            return S_OK;
        }
        m_entry = *Entries().findByName(name);
        // The phonebook's icon wins over the file's: with 3 in the file and 7 in the entry,
        // m_iconId ends as 7.
        m_iconId = m_entry.getIconId();
        m_entryFound = true;
        return S_OK;
    } catch (CException* e) {
        Exc_EndException(e, catchSite, __LINE__);
        return E_FAIL;
    }
}

// On false, m_entry keeps its earlier contents. The containsName test must come before findByName,
// whose result is dereferenced.
bool Com_KvFoldhook::RefreshEntry() {
    if (m_entryName.IsEmpty() || !Entries().containsName(m_entryName)) return false;
    m_entry = *Entries().findByName(m_entryName);
    return true;
}

// Built on first need, so an object that never looks up an entry doesn't create the container.
Aps_Kestravon_Entry_Container& Com_KvFoldhook::Entries() {
    if (!m_entries) m_entries.reset(new Aps_Kestravon_Entry_Container);
    return *m_entries;
}

Aps_Entry_Icon_Container& Com_KvFoldhook::Icons() {
    if (!m_icons) m_icons.reset(new Aps_Entry_Icon_Container);
    return *m_icons;
}

// ---- IPersistFile ---------------------------------------------------------------------------

HRESULT Com_KvFoldhook::GetClassID(CLSID*) {
    return FhComEntry("Com_KvFoldhook::GetClassID", []() -> HRESULT { return E_FAIL; });
}

HRESULT Com_KvFoldhook::IsDirty() {
    // S_FALSE is the IPersistFile answer for no unsaved changes.
    return FhComEntry("Com_KvFoldhook::IsDirty", []() -> HRESULT { return S_FALSE; });
}

HRESULT Com_KvFoldhook::Load(LPCOLESTR fileName, DWORD) {
    return FhComEntry("Com_KvFoldhook::Load", [&]() -> HRESULT {
        if (!fileName) return E_INVALIDARG;
        std::string path;
        if (!Fh_NarrowPath(fileName, path)) {
            // LoadEntryFile, which normally clears the previous entry, isn't reached here, so the
            // name and flag are reset by hand.
            m_entryName.Empty();
            m_entryFound = false;
            return E_FAIL;
        }
        m_entryFilePath = path.c_str();
        return LoadEntryFile("fhookfil");
    });
}

HRESULT Com_KvFoldhook::Save(LPCOLESTR, BOOL) {
    return FhComEntry("Com_KvFoldhook::Save", []() -> HRESULT { return E_FAIL; });
}

HRESULT Com_KvFoldhook::SaveCompleted(LPCOLESTR) {
    return FhComEntry("Com_KvFoldhook::SaveCompleted", []() -> HRESULT { return E_FAIL; });
}

HRESULT Com_KvFoldhook::GetCurFile(LPOLESTR*) {
    return FhComEntry("Com_KvFoldhook::GetCurFile", []() -> HRESULT { return E_FAIL; });
}
