/*
 * Wraps a system menu handle; most methods pass it straight to the matching Win32 call. Attach and
 * Detach keep m_hMenu and the thread's menu map in step, and the create and load methods all go
 * through Attach. FromHandle and GetSubMenu use the same map to turn handles back into objects.
 * Pop-up menus are shown through a handler that can be swapped for the whole process.
 */
#include <atomic>

#include "thread_state.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

HMENU AFXAPI AfxGetSafeHmenu(const CMenu* pMenu) { return pMenu ? pMenu->m_hMenu : nullptr; }

// Destroys the system menu if one is still attached. Call Detach first when the menu must outlive
// this object.
CMenu::~CMenu() { DestroyMenu(); }

// Refuses a null handle, so a failed create or load call comes back as FALSE, and refuses a second
// menu while one is held.
BOOL CMenu::Attach(HMENU hMenu) {
    if (!hMenu || m_hMenu) return FALSE;
    m_hMenu = hMenu;
    KvGetThreadState()->menus.SetPermanent(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU hMenu = m_hMenu;
    if (hMenu) {
        // Peeking allows for a thread without state: the map step is then skipped and the handle
        // is still returned.
        if (KvThreadState* state = KvPeekThreadState()) state->menus.RemovePermanent(hMenu, this);
    }
    m_hMenu = nullptr;
    return hMenu;
}

// For a handle nobody attached on this thread, the map makes a temporary object and owns it. Don't
// keep the pointer, as DeleteTempMap deletes the object.
CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) { return KvGetThreadState()->menus.FromHandle(hMenu); }
// Makes no temporary object: the result is null unless a CMenu was attached to the handle on this
// thread.
CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu) {
    return hMenu ? KvGetThreadState()->menus.LookupPermanent(hMenu) : nullptr;
}
void PASCAL CMenu::DeleteTempMap() { KvGetThreadState()->menus.DeleteTemporaries(); }

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) { return Attach(::LoadMenuA(AfxGetResourceHandle(), lpszResourceName)); }
BOOL CMenu::LoadMenuIndirect(const void* lpMenuTemplate) { return Attach(::LoadMenuIndirectA(lpMenuTemplate)); }

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // Detach runs first, so the map has dropped the handle before the system destroys the menu and
    // may reuse its value.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
    // With MF_BITMAP the system reads the text argument as a bitmap handle, hence the cast.
    return ::AppendMenuA(m_hMenu, nFlags | MF_BITMAP, nIDNewItem, reinterpret_cast<LPCSTR>(pBmp->GetSafeHandle()));
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
    return ::InsertMenuA(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem,
                         reinterpret_cast<LPCSTR>(pBmp->GetSafeHandle()));
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem,
                         reinterpret_cast<LPCSTR>(pBmp->GetSafeHandle()));
}
// A submenu under the item survives this call and can be used again, whereas DeleteMenu destroys
// it.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    // An item that does not exist gives -1, which callers see as 0xFFFFFFFF.
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked) {
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, static_cast<HBITMAP>(pBmpUnchecked->GetSafeHandle()),
                                static_cast<HBITMAP>(pBmpChecked->GetSafeHandle()));
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
// The system call takes the position flag before the other flags, the reverse of this method's
// order.
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos) { return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags); }

// A failure gives -1, which becomes 0xFFFFFFFF here, so test for it before using the result as a
// loop bound.
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
    return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // With no buffer the system tells the length of the text.
    int nLength = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    // An item without text and a failed lookup end alike: an empty string and 0.
    if (nLength <= 0) {
        rString.Empty();
        return 0;
    }
    ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBufferSetLength(nLength), nLength + 1, nFlags);
    // The second call is given one more than the length for the terminator: 5 characters pass 6.
    // ReleaseBuffer then sets the length from the text actually copied.
    rString.ReleaseBuffer();
    return rString.GetLength();
}
// The structure is passed on untouched, so the caller must set cbSize and fMask first.
BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
    return ::GetMenuItemInfoA(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
    return ::SetMenuItemInfoA(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
// An item without a submenu gives null, because FromHandle returns null for a null handle.
// Otherwise the object may be a temporary one.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

namespace {

// Gives the system call the handler's signature by filling in its reserved argument with 0.
BOOL AFXAPI TrackSystemPopupMenu(HMENU hMenu, UINT nFlags, int x, int y, HWND hWndOwner, LPCRECT lpRect) {
    return ::TrackPopupMenu(hMenu, nFlags, x, y, 0, hWndOwner, lpRect);
}

// Null while the default is in force.
std::atomic<KV_TRACK_POPUP_HANDLER> g_trackPopupHandler{nullptr};

}  // namespace

// Null restores the default. The result is never null, so a new handler can call the previous one
// or put it back later.
KV_TRACK_POPUP_HANDLER AFXAPI KvSetTrackPopupMenuHandler(KV_TRACK_POPUP_HANDLER pfnHandler) {
    KV_TRACK_POPUP_HANDLER previous = g_trackPopupHandler.exchange(pfnHandler);
    return previous ? previous : &TrackSystemPopupMenu;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    // Loaded once into a local, so a swap on another thread cannot change the pointer between the
    // test and the call.
    KV_TRACK_POPUP_HANDLER handler = g_trackPopupHandler.load();
    if (!handler) handler = &TrackSystemPopupMenu;
    // With TPM_RETURNCMD in nFlags, the system's result is the chosen command's identifier instead
    // of a plain success value.
    return handler(m_hMenu, nFlags, x, y, pWnd->GetSafeHwnd(), lpRect);
}

// Does nothing by default; a derived class with owner-drawn items overrides this and MeasureItem.
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
