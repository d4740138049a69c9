/*
 * Walks the children of one shell folder and hands those that match a mask of attributes to a
 * callback, one at a time. Scope objects hold the interfaces and item-id lists, so every early
 * return, break or exception frees them. The caller gets the number of items handed over; 0 can
 * mean an empty folder, no match or a failure at the start.
 */
#include "classes/win32/services/osc_shell_list.h"

#include "classes/win32/services/bse_idlist_walk.h"
#include "classes/win32/services/bse_shell_object.h"
#include "classes/win32/services/gfc_strret.h"

namespace {

// One interface pointer released when the scope ends, also by an exception of add().
template <class Interface>
class Held {
public:
    Held() = default;
    ~Held() {
        if (m_p) m_p->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    // For a call that fills the pointer. The holder must be empty, because an interface already
    // held would be overwritten without its release.
    Interface** Out() { return &m_p; }
    Interface* operator->() const { return m_p; }
    Interface* Get() const { return m_p; }
    // Takes over the caller's reference without adding one.
    void Reset(Interface* p) {
        if (m_p) m_p->Release();
        m_p = p;
    }

private:
    Interface* m_p = nullptr;
};

// An item-id list of the allocator, freed when the scope ends.
class HeldList {
public:
    // The allocator is not counted here, so it must outlive this object. A null list is accepted
    // and not freed.
    HeldList(IMalloc* allocator, LPITEMIDLIST list) : m_allocator(allocator), m_list(list) {}
    ~HeldList() {
        if (m_list) m_allocator->Free(m_list);
    }
    HeldList(const HeldList&) = delete;
    HeldList& operator=(const HeldList&) = delete;
    LPITEMIDLIST Get() const { return m_list; }

private:
    IMalloc* m_allocator;
    LPITEMIDLIST m_list;
};

// An empty list is just the terminator, whose size is 0; it stands for the desktop, the root of
// the shell's name space.
bool IsEmptyList(LPCITEMIDLIST list) { return Bse_ItemSize(list) == 0; }

}  // namespace

int Osc_EnumerateShellFolder(LPCITEMIDLIST folder, ULONG mode, const std::function<void(const Osc_Shell_Data&)>& add) {
    if (!folder) return 0;
    // Released in the order of the last step: enumerator, folder, desktop, allocator.
    Held<IMalloc> allocator;
    Held<IShellFolder> desktop;
    if (FAILED(::SHGetMalloc(allocator.Out())) || !allocator.Get()) return 0;
    if (FAILED(::SHGetDesktopFolder(desktop.Out())) || !desktop.Get()) return 0;
    Held<IShellFolder> shellFolder;
    if (IsEmptyList(folder)) {
        // Two holders now point to the desktop and each releases it once, so the second needs its
        // own reference.
        desktop->AddRef();
        shellFolder.Reset(desktop.Get());
    } else if (FAILED(desktop->BindToObject(folder, nullptr, IID_IShellFolder,
                                            reinterpret_cast<void**>(shellFolder.Out()))) ||
               !shellFolder.Get()) {
        return 0;
    }
    Held<IEnumIDList> children;
    // Compared with S_OK because EnumObjects may answer S_FALSE, a success code, without giving an
    // enumerator.
    if (shellFolder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, children.Out()) != S_OK ||
        !children.Get())
        return 0;

    int added = 0;
    for (;;) {
        LPITEMIDLIST next = nullptr;
        ULONG fetched = 0;
        if (children->Next(1, &next, &fetched) != S_OK || !next) break;
        const HeldList child(allocator.Get(), next);
        LPCITEMIDLIST relative = child.Get();
        // The mask is read as well as written: the bits set on entry name the attributes asked
        // for, here all of them.
        ULONG attributes = 0xFFFFFFFF;
        if (FAILED(shellFolder->GetAttributesOf(1, &relative, &attributes))) break;
        // One common bit is enough. With SFGAO_FOLDER | SFGAO_FILESYSTEM an item having either
        // passes; a mode of 0 lets nothing through.
        if (!(attributes & mode)) continue;

        Osc_Shell_Data data;
        data.m_attributes = attributes;
        // The child's id means something only within its folder; joined to the folder's list it
        // identifies the item from the desktop.
        const HeldList absolute(allocator.Get(), Bse_Shell_Object::ConcatIDLists(folder, relative, allocator.Get()));
        if (!absolute.Get()) break;
        // Freed at the end of this pass, so a callback that keeps the item must copy the list and
        // not just the pointer.
        data.m_itemIds = absolute.Get();
        // Items that are not files may have no find data; they are still listed, with the record
        // zeroed.
        if (FAILED(::SHGetDataFromIDListA(shellFolder.Get(), relative, SHGDFIL_FINDDATA, &data.m_findData,
                                          sizeof data.m_findData)))
            data.m_findData = WIN32_FIND_DATAA{};
        STRRET name;
        // A failure here ends the walk, but the items already handed over stay counted.
        if (FAILED(shellFolder->GetDisplayNameOf(relative, SHGDN_NORMAL, &name))) break;
        Gfc_AssignFromStrRet(data.m_displayName, name, relative);
        add(data);
        ++added;
    }
    return added;
}
