// Tool tips: one tool-tip control per thread shows the tip of the tool under the mouse, as
// the window with tool tips on finds it through OnToolHitTest.
#include <cstdlib>

#include "thread_state.h"
#include "afx_window_handles.h"

// Follows the mouse from tool to tool and keeps the thread's tool-tip control informed.
// FilterToolTipMessage drives it: it climbs from the message's window to one whose flag
// EnableToolTips has set, asks that window's OnToolHitTest for a tool, swaps the registered tool
// if the hit changed, and relays the message to the control. The thread state remembers both the
// last hit, for the comparison, and the registered tool's identity, for its removal. The control
// is created at the first hit.
BOOL CWnd::EnableToolTips(BOOL bEnable) {
    const BOOL bWas = (m_nFlags & WF_TOOLTIPS) != 0;
    if (bEnable)
        m_nFlags |= WF_TOOLTIPS;
    else
        m_nFlags &= ~WF_TOOLTIPS;
    return bWas;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    HWND hWndChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    // The call returns the window itself when the point is over none of its children, and null
    // when it lies outside.
    if (!hWndChild || hWndChild == m_hWnd) return -1;
    const int nID = ::GetDlgCtrlID(hWndChild);
    // An id of -1 could not be told from the "no tool" result.
    if (nID == 0 || nID == -1) return -1;
    if (pTI) {
        pTI->hwnd = m_hWnd;
        pTI->uId = reinterpret_cast<UINT_PTR>(hWndChild);
        // With this flag uId is the child's handle, so the tool covers the whole child and needs
        // no rectangle. The flags the caller set are kept.
        pTI->uFlags |= TTF_IDISHWND;
        // The control asks m_hWnd for the text when it is about to show the tip.
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return nID;
}

namespace {

bool IsMouseMessage(UINT message) {
    // Nonclient messages count as well, so moving from a tool onto the window's frame is noticed
    // and can end the tip.
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_NCMOUSEMOVE ||
           (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK);
}

HWND ToolTipControl(KvThreadState* state) {
    // IsWindow catches a control destroyed since it was made. After a failed creation the handle
    // is null, so the next new hit tries again.
    if (state->hWndToolTip && ::IsWindow(state->hWndToolTip)) return state->hWndToolTip;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    state->hWndToolTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0,
                                           0, nullptr, nullptr, AfxGetInstanceHandle(), nullptr);
    return state->hWndToolTip;
}

void RemoveLastTool(KvThreadState* state) {
    if (state->hWndToolTip && state->hWndLastTool) {
        TOOLINFOA ti = {};
        ti.cbSize = sizeof ti;
        // The control knows a tool by its window and id together, so both must be the values it
        // was added with.
        ti.hwnd = state->hWndLastTool;
        ti.uId = state->uLastToolId;
        ::SendMessageA(state->hWndToolTip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    }
    // Cleared even when no tool was registered, so the next hit is taken as a new one.
    state->hWndLastHit = nullptr;
    state->nLastHit = -1;
    state->hWndLastTool = nullptr;
    state->uLastToolId = 0;
}

}  // namespace

void CWnd::FilterToolTipMessage(MSG* pMsg) {
    if (!IsMouseMessage(pMsg->message) || !pMsg->hwnd) return;
    KvThreadState* state = KvGetThreadState();
    // The window of the message's family, up to and including this one, whose tool tips are on.
    CWnd* pHitWnd = nullptr;
    for (HWND hWnd = pMsg->hwnd; hWnd && !pHitWnd; hWnd = KvGetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && (pWnd->m_nFlags & WF_TOOLTIPS)) pHitWnd = pWnd;
        // Tested after the flag, so this window gets its turn before the climb stops. The nearest
        // window with tips on wins over its parents.
        if (hWnd == m_hWnd) break;
    }
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    INT_PTR nHit = -1;
    if (pHitWnd) {
        CPoint point(pMsg->pt);
        ::ScreenToClient(pHitWnd->m_hWnd, &point);
        nHit = pHitWnd->OnToolHitTest(point, &ti);
    }
    // A hit other than -1 implies pHitWnd is set, so testing nHit first guards the null pointer.
    // Going from id 5 to id 6 in one window counts as a new tool.
    const bool bSameTool = nHit != -1 && pHitWnd->m_hWnd == state->hWndLastHit && nHit == state->nLastHit;
    if (!bSameTool) {
        RemoveLastTool(state);
        HWND hWndToolTip = nHit != -1 ? ToolTipControl(state) : nullptr;
        // The hit is recorded only once the control has accepted the tool. After a refusal the
        // state stays cleared and the next mouse message tries again.
        if (hWndToolTip && ::SendMessageA(hWndToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti))) {
            state->hWndLastHit = pHitWnd->m_hWnd;
            state->nLastHit = nHit;
            // Kept apart from the hit window, since an override of OnToolHitTest may name another
            // window in ti.
            state->hWndLastTool = ti.hwnd;
            state->uLastToolId = ti.uId;
            ::SendMessageA(hWndToolTip, TTM_ACTIVATE, TRUE, 0);
        }
    }
    // The control keeps its own copy of a text it was given.
    if (ti.lpszText && ti.lpszText != LPSTR_TEXTCALLBACKA) free(ti.lpszText);

    if (state->hWndLastTool && state->hWndToolTip) {
        // The control compares the message with the tool's window and rectangle.
        MSG relay = *pMsg;
        // Past the swap above, a registered tool is the one this message hit, so ti describes it
        // even when it was not added again.
        relay.hwnd = (ti.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(ti.uId) : ti.hwnd;
        CPoint point(pMsg->pt);
        ::ScreenToClient(relay.hwnd, &point);
        // The position has to be in the client coordinates of the window the relayed message now
        // names, not of the one it came from.
        relay.lParam = MAKELPARAM(point.x, point.y);
        ::SendMessageA(state->hWndToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
    }
}

CWnd* AFXAPI KvGetToolTipControl() {
    KvThreadState* state = KvPeekThreadState();
    // Creates nothing: a thread without state, or one that has not needed a tip yet, gets null.
    return state && state->hWndToolTip ? CWnd::FromHandle(state->hWndToolTip) : nullptr;
}
