// CMDIFrameWnd: the MDI client, the children's menus and the routing through the active
// child.
#include "afxext.h"

// Runs a frame whose client area is the system's MDICLIENT window and whose commands and menus
// follow the active child. OnCreateClient makes that window during WM_CREATE and keeps its handle
// in m_hWndMDIClient, to which the MDI methods send their messages. GetActiveFrame picks the
// active child or, without one, the frame itself, and command routing and menu updates start from
// that choice. Messages left over go to DefFrameProc, which needs the client handle as well as the
// frame's.
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
    // The menu is already attached when WM_CREATE arrives, so the popup that will list the
    // children can be found here. The creation context is not used: views belong to the children.
    HMENU hWindowMenu = GetWindowMenuPopup(::GetMenu(m_hWnd));
    return CreateClient(lpcs, hWindowMenu ? CMenu::FromHandle(hWindowMenu) : nullptr);
}

// The client gets the id AFX_IDW_PANE_FIRST, so the frame's layout places it where a plain frame
// has its view; it therefore starts with no size. Child windows are numbered from
// AFX_IDM_FIRST_MDICHILD upwards.
BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu) {
    CLIENTCREATESTRUCT ccs = {};
    ccs.hWindowMenu = pWindowMenu ? pWindowMenu->m_hMenu : nullptr;
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    // The frame's scroll bars belong to the client; every child keeps the styles it asks for
    // (a child may be made hidden).
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES |
                          (static_cast<DWORD>(lpCreateStruct->style) & (WS_HSCROLL | WS_VSCROLL));
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr, dwStyle, 0, 0, 0, 0, m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                        AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != nullptr;
}

// Recognises the window menu by its commands, not its caption: the first popup from the right that
// directly holds an id from ID_WINDOW_NEW to ID_WINDOW_SPLIT. Nested submenus are not searched;
// GetMenuItemID gives -1 for them, which lies outside the range. Null means the menu has no such
// popup.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
    if (!hMenuBar || !::IsMenu(hMenuBar)) return nullptr;
    const int nPopups = ::GetMenuItemCount(hMenuBar);
    for (int i = nPopups - 1; i >= 0; --i) {
        HMENU hPopup = ::GetSubMenu(hMenuBar, i);
        if (!hPopup) continue;
        const int nItems = ::GetMenuItemCount(hPopup);
        for (int j = 0; j < nItems; ++j) {
            const UINT nID = ::GetMenuItemID(hPopup, j);
            if (nID >= ID_WINDOW_NEW && nID <= ID_WINDOW_SPLIT) return hPopup;
        }
    }
    return nullptr;
}

// Null is returned when no child is active, and also when the active window has no permanent
// CMDIChildWnd object. The maximised flag follows the window itself and is FALSE without one.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    BOOL bMaximized = FALSE;
    HWND hChild = m_hWndMDIClient ? reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                                           reinterpret_cast<LPARAM>(&bMaximized)))
                                  : nullptr;
    if (pbMaximized) *pbMaximized = hChild ? bMaximized : FALSE;
    return hChild ? DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(hChild)) : nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->GetSafeHwnd()), 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
    ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
    ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}

// A null window makes the client start from its active child.
void CMDIFrameWnd::MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }

void CMDIFrameWnd::MDICascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }

void CMDIFrameWnd::MDITile(int nType) { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0); }

// Swaps the menu bar and the popup listing the children together, then redraws the bar, which
// WM_MDISETMENU leaves to the caller. The previous menu is returned, not destroyed.
HMENU CMDIFrameWnd::MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu) {
    HMENU hOld = reinterpret_cast<HMENU>(::SendMessageA(m_hWndMDIClient, WM_MDISETMENU,
                                                        reinterpret_cast<WPARAM>(hFrameMenu),
                                                        reinterpret_cast<LPARAM>(hWindowMenu)));
    ::DrawMenuBar(m_hWnd);
    return hOld;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* pChild = MDIGetActive();
    return pChild ? static_cast<CFrameWnd*>(pChild) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CFrameWnd* pActive = GetActiveFrame();
    // The active child has first refusal; the frame's own handlers run only for what it leaves.
    // The scope ends with this block, so the old routing is back before the frame handles the
    // command.
    if (pActive && pActive != this) {
        // The thread's routing frame and view are this frame's again afterwards.
        KvRoutingScope scope(KvGetRoutingFrame(), KvGetRoutingView());
        if (pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The active frame's window sees the command itself (its own message map and default
    // handling); a command it leaves comes back here through OnCmdMsg.
    CFrameWnd* pActive = GetActiveFrame();
    if (pActive && pActive != this && AfxCallWndProc(pActive, pActive->m_hWnd, WM_COMMAND, wParam, lParam) != 0)
        return TRUE;
    if (CFrameWnd::OnCommand(wParam, lParam)) return TRUE;
    // The window menu's children and a maximised child's system commands.
    if (lParam == 0 && LOWORD(wParam) >= 0xF000) {
        // A zero lParam rules out control notifications. An id such as 0xF060 goes to
        // DefFrameProc, while 0xE100 falls through and is reported as unhandled.
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
    // Only keyboard messages are offered to the MDI accelerators, such as Ctrl+F6, and these come
    // before the frame's own translation.
    if (m_hWndMDIClient && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    CFrameWnd* pActive = GetActiveFrame();
    // An active MDI child chooses between the alternative menu and its shared one, and another
    // kind of active frame updates itself. Only with neither does the frame put up its own
    // default.
    if (CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, pActive)) {
        pChild->OnUpdateFrameMenu(TRUE, pChild, hMenuAlt);
        return;
    }
    if (pActive && pActive != this) {
        pActive->OnUpdateFrameMenu(hMenuAlt);
        return;
    }
    HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    if (hMenu && m_hWndMDIClient) MDISetMenu(hMenu, GetWindowMenuPopup(hMenu));
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The system's frame procedure keeps the client filling the frame, passes the window
    // menu's commands on and handles the keys of the children.
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}
