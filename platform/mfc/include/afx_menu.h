// CMenu: a menu handle with its operations. An object made by FromHandle for a handle that
// no CMenu owns is temporary: it belongs to the calling thread and is deleted at that
// thread's next idle time.
#pragma once

#include "afx_object.h"
#include "afx_string.h"

class CWnd;
class CBitmap;

class CMenu;
HMENU AFXAPI AfxGetSafeHmenu(const CMenu* pMenu);

// Every popup menu that CMenu::TrackPopupMenu shows goes through one replaceable handler,
// so tests never block in a menu's modal loop: a test installs one that looks at the menu
// and picks an item at once. The handler answers as ::TrackPopupMenu does: with
// TPM_RETURNCMD the chosen command (0 for none), otherwise nonzero when a chosen command
// was sent to the owner window. May be called on any thread.
typedef BOOL(AFXAPI* KV_TRACK_POPUP_HANDLER)(HMENU hMenu, UINT nFlags, int x, int y, HWND hWndOwner,
                                            LPCRECT lpRect);
// Installs the handler and returns the one it replaces; null restores the default, which
// shows the real menu.
KV_TRACK_POPUP_HANDLER AFXAPI KvSetTrackPopupMenuHandler(KV_TRACK_POPUP_HANDLER pfnHandler);

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    // Destroys the menu it still holds.
    ~CMenu() override;

    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    // Also callable through a null pointer (yielding null), as callers of the original
    // library expect.
    HMENU GetSafeHmenu() const { return AfxGetSafeHmenu(this); }
    operator HMENU() const { return GetSafeHmenu(); }
    BOOL operator==(const CMenu& menu) const { return m_hMenu == menu.m_hMenu; }
    BOOL operator!=(const CMenu& menu) const { return m_hMenu != menu.m_hMenu; }

    // The object attached to hMenu on this thread, or a temporary one.
    static CMenu* PASCAL FromHandle(HMENU hMenu);
    static CMenu* PASCAL FromHandlePermanent(HMENU hMenu);
    static void PASCAL DeleteTempMap();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }
    BOOL LoadMenuIndirect(const void* lpMenuTemplate);
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);

    // Return the previous state (MF_ENABLED/MF_GRAYED, MF_CHECKED/MF_UNCHECKED), or -1 / 0xFFFFFFFF
    // when the item does not exist.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked);
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
    UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE);

    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
    BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
    // The popup opened by the item at nPos (a temporary object when no CMenu owns it).
    CMenu* GetSubMenu(int nPos) const;

    // Shows the menu as a popup and runs its modal loop until an item is chosen or the
    // menu is dismissed (through the popup handler above).
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    // Owner-drawn items: called by the window that owns the menu.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
};
