// CFrameWnd's commands: routing to the view, the frame and the application; menus and
// accelerators; prompts in the status bar; tool-tip texts; the title; modal state.
#include <algorithm>
#include <cstring>

#include "afxext.h"
#include "thread_state.h"
#include "afx_window_handles.h"

// ---- Routing --------------------------------------------------------------------------------------

KvRoutingScope::KvRoutingScope(CFrameWnd* pFrame, CWnd* pView) {
    // Scopes nest: the former frame and view are kept before the new ones are set, so a command
    // routed from within another handler can put them back.
    KvThreadState* state = KvGetThreadState();
    m_pFrameWas = state->pRoutingFrame;
    m_pViewWas = state->pRoutingView;
    state->pRoutingFrame = pFrame;
    state->pRoutingView = pView;
}

// Restores the outer pair on every way out of the scope, the early returns of OnCmdMsg included.
// Scopes must end in the reverse order of their making, as locals do.
KvRoutingScope::~KvRoutingScope() {
    KvThreadState* state = KvGetThreadState();
    state->pRoutingFrame = m_pFrameWas;
    state->pRoutingView = m_pViewWas;
}

CFrameWnd* AFXAPI KvGetRoutingFrame() { return KvGetThreadState()->pRoutingFrame; }
CWnd* AFXAPI KvGetRoutingView() { return KvGetThreadState()->pRoutingView; }

// Offers the command to the active view, then to the frame's own handlers, then to the
// application, and stops at the first that takes it. Without a view the search begins at the
// frame.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CWnd* pView = GetActiveView();
    // Must stand before the first call, so that handlers reached through any of the three can ask
    // KvGetRoutingFrame and KvGetRoutingView who is routing.
    KvRoutingScope scope(this, pView);
    if (pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    FilterToolTipMessage(pMsg);
    // Only keyboard messages can be accelerators. A translated key has already sent its command,
    // so TRUE keeps it from being dispatched again as a key.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        HACCEL hAccel = GetDefaultAccelerator();
        if (hAccel && ::TranslateAcceleratorA(m_hWnd, hAccel, pMsg)) return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// ---- Menus ----------------------------------------------------------------------------------------

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    // A null hMenuAlt means the frame's default menu. The menu is set only when it differs from
    // the present one, which spares a needless redraw.
    HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    if (hMenu && ::GetMenu(m_hWnd) != hMenu) {
        ::SetMenu(m_hWnd, hMenu);
        ::DrawMenuBar(m_hWnd);
    }
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu) return;
    KvUpdateMenuPopup(pMenu, this, m_bAutoMenuEnable);
}

void AFXAPI KvUpdateMenuPopup(CMenu* pMenu, CCmdTarget* pTarget, BOOL bAutoMenuEnable) {
    // Each item shows the state its command's handlers give it; an item no handler would
    // carry out is greyed (bAutoMenuEnable). A popup opener follows its first item.
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0) continue;
        // GetMenuItemID gives -1 for an item that opens a popup, and 0 for a separator, which was
        // skipped above.
        if (state.m_nID == static_cast<UINT>(-1)) {
            state.m_pSubMenu = pMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!state.m_pSubMenu) continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            // A popup that is empty, or whose first item is a separator or another popup, has no
            // command to follow and keeps its state.
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
            // FALSE here: a missing handler for the first item must not grey the opener, which
            // would close off the other items below it.
            state.DoUpdate(pTarget, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            // IDs from 0xF000 up are system commands, carried out by the window itself rather than
            // by a handler, so the lack of one must not grey them.
            state.DoUpdate(pTarget, bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // A handler may have added or removed items.
        state.m_nIndexMax = pMenu->GetMenuItemCount();
    }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
    if (nFlags == 0xFFFF && hSysMenu == nullptr) {
        // The menu closed: back to the idle prompt.
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    } else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK))) {
        // ID 0 without a text makes OnSetMessageString blank the bar.
        m_nIDTracking = 0;
    } else {
        m_nIDTracking = nItemID;
    }
    SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
    CControlBar* pBar = GetControlBar(nID);
    if (!pBar) return FALSE;
    ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (!pBar) {
        // An ID that names no bar of this frame may still belong to another handler.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0);
}

// ---- Prompts ----------------------------------------------------------------------------------------

CWnd* CFrameWnd::GetMessageBar() {
    HWND hWnd = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR);
    return hWnd ? FromHandle(hWnd) : nullptr;
}

// Command strings hold a prompt, a line feed and a tool tip: "Open a file", line feed, "Open"
// gives "Open a file" here, while OnNotify takes "Open". rMessage ends up empty when a command has
// no string.
void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    rMessage.Empty();
    CString text;
    if (nID == AFX_IDS_IDLEMESSAGE) {
        text = KvLoadLibraryString(nID, "Ready");
    } else if (!text.LoadString(nID)) {
        return;
    }
    // The prompt is the part before the tool tip.
    const int nEnd = text.Find('\n');
    rMessage = nEnd >= 0 ? text.Left(nEnd) : text;
}

// SendMessage returns only after the handler has run, so lpszText need live no longer than this
// call. A null text blanks the bar.
void CFrameWnd::SetMessageText(LPCTSTR lpszText) { SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText)); }

void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID); }

// Shows the text in lParam if there is one, otherwise the string of the ID in wParam, otherwise
// nothing. The IDs are recorded even without a status bar, and the former ID is returned.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    const UINT nIDLast = m_nIDLastMessage;
    UINT nID = static_cast<UINT>(wParam);
    if (CWnd* pMessageBar = GetMessageBar()) {
        CString message;
        LPCTSTR lpsz = nullptr;
        if (lParam != 0) {
            lpsz = reinterpret_cast<LPCTSTR>(lParam);
        } else if (nID != 0) {
            // A system command's prompt lies with the library's strings for those commands.
            if (nID >= 0xF000 && nID < 0xF1F0) nID = 0xEF00 + ((nID - 0xF000) >> 4);
            // A system command has been folded by dropping its low four bits: SC_CLOSE, 0xF060,
            // becomes 0xEF00 + 6 = 0xEF06.
            GetMessageString(nID, message);
            lpsz = message;
        }
        pMessageBar->SetWindowText(lpsz ? lpsz : "");
        // The status bar may belong to another frame (a floating frame's owner).
        CFrameWnd* pBarFrame = pMessageBar->GetParentFrame();
        if (pBarFrame && pBarFrame != this) {
            pBarFrame->m_nIDLastMessage = static_cast<UINT>(wParam);
            pBarFrame->m_nIDTracking = static_cast<UINT>(wParam);
        }
    }
    m_nIDLastMessage = static_cast<UINT>(wParam);
    m_nIDTracking = static_cast<UINT>(wParam);
    return nIDLast;
}

// An ID of 0 stands for the idle prompt here, whereas OnSetMessageString would take it as a blank.
LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam) {
    return OnSetMessageString(wParam ? wParam : AFX_IDS_IDLEMESSAGE, lParam);
}

BOOL CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR && (pNMHDR->code == TTN_NEEDTEXTA || pNMHDR->code == TTN_NEEDTEXTW)) {
        // The tip of a tool is its command string after the first line feed.
        UINT_PTR nID = pNMHDR->idFrom;
        const UINT uFlags = pNMHDR->code == TTN_NEEDTEXTA ? reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR)->uFlags
                                                          : reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR)->uFlags;
        // With TTF_IDISHWND the tool is named by its window handle, so the command ID is that
        // window's control ID.
        if (uFlags & TTF_IDISHWND) nID = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(nID)));
        CString tip;
        CString text;
        if (nID != 0 && text.LoadString(static_cast<UINT>(nID))) {
            const int nStart = text.Find('\n');
            if (nStart >= 0) tip = text.Mid(nStart + 1);
        }
        if (pNMHDR->code == TTN_NEEDTEXTA) {
            TOOLTIPTEXTA* pTTT = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
            lstrcpynA(pTTT->szText, tip, static_cast<int>(sizeof pTTT->szText));
        } else {
            TOOLTIPTEXTW* pTTT = reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR);
            ::MultiByteToWideChar(CP_ACP, 0, tip, -1, pTTT->szText, static_cast<int>(sizeof pTTT->szText / sizeof(WCHAR)));
            // A text too long for the buffer leaves no room for its terminator, so the last
            // element is set by hand.
            pTTT->szText[sizeof pTTT->szText / sizeof(WCHAR) - 1] = L'\0';
        }
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

// ---- Title --------------------------------------------------------------------------------------------

void CFrameWnd::OnUpdateFrameTitle(BOOL) {
    if (GetStyle() & FWS_ADDTOTITLE) UpdateFrameTitleForDocument(nullptr);
}

// With document Letter, m_nWindow 2 and m_strTitle Editor the title is "Letter:2 - Editor" under
// FWS_PREFIXTITLE and "Editor - Letter:2" otherwise. A null or empty name gives m_strTitle alone.
void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
    CString title;
    if (lpszDocName && *lpszDocName) {
        CString doc(lpszDocName);
        if (m_nWindow > 0) {
            CString number;
            number.Format(":%d", m_nWindow);
            doc += number;
        }
        title = (GetStyle() & FWS_PREFIXTITLE) ? doc + " - " + m_strTitle : m_strTitle + " - " + doc;
    } else {
        title = m_strTitle;
    }
    CString current;
    GetWindowText(current);
    if (current != title) SetWindowText(title);
}

// ---- Print preview ----------------------------------------------------------------------------------

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    if (!pState) return;
    if (bPreview) {
        // The menu and the bars hidden here are kept in pState, so the call that ends the preview
        // must bring the same pState.
        pState->hMenu = ::GetMenu(m_hWnd);
        ::SetMenu(m_hWnd, nullptr);
        pState->hiddenBars.clear();
        for (CControlBar* pBar : m_listControlBars) {
            // Bars already hidden are not recorded, so leaving the preview does not reveal them.
            if (pBar->IsDockBar() || !pBar->IsVisible()) continue;
            pState->hiddenBars.push_back(pBar);
            ShowControlBar(pBar, FALSE, TRUE);
        }
    } else {
        ::SetMenu(m_hWnd, pState->hMenu);
        // A recorded bar may have gone in the meantime, so its pointer is looked up in the frame's
        // list and used only if found there.
        for (CControlBar* pBar : pState->hiddenBars)
            if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) != m_listControlBars.end())
                ShowControlBar(pBar, TRUE, TRUE);
        pState->hiddenBars.clear();
    }
    RecalcLayout();
}

// ---- Modal state ------------------------------------------------------------------------------------

namespace {

struct ModalDisable {
    HWND hWndFrame;
    std::vector<HWND>* pDisabled;
};

BOOL CALLBACK DisableFloatingWindow(HWND hWnd, LPARAM lParam) {
    return KvGuardEnumCallback([&] {
        ModalDisable* modal = reinterpret_cast<ModalDisable*>(lParam);
        // Only enabled windows owned directly by the frame are taken, so EndModalState does not
        // enable one that was disabled beforehand.
        if (KvGetWindow(hWnd, GW_OWNER) == modal->hWndFrame && ::IsWindowEnabled(hWnd)) {
            ::EnableWindow(hWnd, FALSE);
            modal->pDisabled->push_back(hWnd);
        }
        return TRUE;
    });
}

}  // namespace

void CFrameWnd::BeginModalState() {
    // Calls nest by count: only the first disables windows, and only the matching last
    // EndModalState enables them again.
    if (m_cModalStack++ > 0) return;
    // The frame and the floating windows it owns; what was disabled already stays so after.
    m_disabledForModal.clear();
    if (::IsWindowEnabled(m_hWnd)) {
        ::EnableWindow(m_hWnd, FALSE);
        m_disabledForModal.push_back(m_hWnd);
    }
    ModalDisable modal = {m_hWnd, &m_disabledForModal};
    ::EnumThreadWindows(::GetCurrentThreadId(), DisableFloatingWindow, reinterpret_cast<LPARAM>(&modal));
}

void CFrameWnd::EndModalState() {
    // An unmatched call finds the count at 0 and does nothing, which keeps the count from going
    // below.
    if (m_cModalStack == 0 || --m_cModalStack > 0) return;
    for (HWND hWnd : m_disabledForModal)
        if (::IsWindow(hWnd)) ::EnableWindow(hWnd, TRUE);
    m_disabledForModal.clear();
}
