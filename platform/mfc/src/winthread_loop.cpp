// CWinThread's message loop: pumping, pre-translation, thread messages, idle processing,
// exceptions from window procedures and the message filter of system modal loops.
#include <algorithm>

#include "afx_entry_guard.h"
#include "module_cleanup.h"
#include "thread_state.h"
#include "wnd_access.h"

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

int CWinThread::Run() {
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        // Idle processing while the queue is empty, until OnIdle wants no more.
        while (bIdle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++)) bIdle = FALSE;
        }
        // Pump until the queue is empty again.
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage() {
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
    // WM_KICKIDLE only wakes loops; it is never dispatched.
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    // A message posted to the thread itself goes to the thread's message map.
    if (pMsg->hwnd == nullptr && DispatchThreadMessageEx(pMsg)) return TRUE;

    // Offer it to the window it is for and its parents, up to the main window.
    CWnd* pMainWnd = AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(pMainWnd->GetSafeHwnd(), pMsg)) return TRUE;

    // A message of a modeless window outside the main window's family: the main window
    // still gets a chance (its accelerators work there too).
    if (pMainWnd && pMainWnd->m_hWnd && pMsg->hwnd) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        if (pWnd->GetTopLevelParent() != pMainWnd) return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg) {
    const AFX_MSGMAP_ENTRY* pEntry = AfxFindMessageEntry(GetMessageMap(), pMsg->message);
    if (!pEntry || pEntry->nMessage == WM_COMMAND || pEntry->nMessage == WM_NOTIFY) return FALSE;
    AfxMsgCall call = {pMsg->message, pMsg->wParam, pMsg->lParam, 0, 0, nullptr, 0};
    pEntry->pfnThunk(this, call);
    return TRUE;
}

namespace {

// Sends WM_IDLEUPDATECMDUI to a window of this thread and its descendants that have objects.
void UpdateCommandUI(CWnd* pWnd) {
    HWND hWnd = pWnd->GetSafeHwnd();
    if (!hWnd || !::IsWindowVisible(hWnd)) return;
    // A window of another thread is updated by that thread's own idle time.
    if (::GetWindowThreadProcessId(hWnd, nullptr) != ::GetCurrentThreadId()) return;
    AfxCallWndProc(pWnd, hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    CWnd::SendMessageToDescendants(hWnd, WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
}

bool IsIdleFrame(const KvThreadState* state, const CWnd* pFrame) {
    return std::find(state->idleFrames.begin(), state->idleFrames.end(), pFrame) != state->idleFrames.end();
}

// A listed frame gets the message even while hidden: its delayed show may be what is due.
void UpdateIdleFrame(CWnd* pFrame) {
    HWND hWnd = pFrame->m_hWnd;
    if (!hWnd) return;
    AfxCallWndProc(pFrame, hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    // The frame may have gone (and taken its object along) while handling it.
    if (::IsWindow(hWnd) && ::IsWindowVisible(hWnd))
        CWnd::SendMessageToDescendants(hWnd, WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
}

}  // namespace

void AFXAPI KvAddIdleFrame(CWnd* pFrame) {
    KvThreadState* state = KvGetThreadState();
    if (pFrame && !IsIdleFrame(state, pFrame)) state->idleFrames.push_back(pFrame);
}

void AFXAPI KvRemoveIdleFrame(CWnd* pFrame) {
    KvThreadState* state = KvPeekThreadState();
    if (!state) return;
    auto& frames = state->idleFrames;
    frames.erase(std::remove(frames.begin(), frames.end(), pFrame), frames.end());
}

BOOL CWinThread::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        // Menus, bars and controls show the state of their commands; frames lay out (and
        // show) what was marked for later while handling this message.
        CWnd* pMainWnd = GetMainWnd();
        if (pMainWnd) UpdateCommandUI(pMainWnd);
        if (m_pActiveWnd && m_pActiveWnd != pMainWnd) UpdateCommandUI(m_pActiveWnd);
        KvThreadState* state = KvGetThreadState();
        // A frame's handler may create or destroy frames: walk a copy, and skip a frame
        // that has left the list meanwhile.
        const std::vector<CWnd*> frames = state->idleFrames;
        for (CWnd* pFrame : frames) {
            if (pFrame == pMainWnd || pFrame == m_pActiveWnd || !IsIdleFrame(state, pFrame)) continue;
            UpdateIdleFrame(pFrame);
        }
        return TRUE;
    }
    if (lCount == 1) KvFreeTempObjects();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    // Messages that arrive often and change nothing a command's state depends on.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // Only a real move counts, not the same position again.
        if (pMsg->message == m_nMsgLast && pMsg->pt.x == m_ptCursorLast.x && pMsg->pt.y == m_ptCursorLast.y)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    // WM_PAINT and the caret's blink timer (0x0118).
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg) {
    // A command chosen from a menu failed, or anything else did.
    UINT nIDPrompt = (pMsg->message == WM_COMMAND && pMsg->lParam == 0) ? AFX_IDP_COMMAND_FAILURE
                                                                         : AFX_IDP_INTERNAL_FAILURE;
    e->ReportError(MB_ICONEXCLAMATION | MB_SYSTEMMODAL, nIDPrompt);
    if (pMsg->message == WM_CREATE) return -1;  // the window is not created
    if (pMsg->message == WM_PAINT) {
        // Validate, or the same WM_PAINT (and exception) comes back at once.
        ::ValidateRect(pMsg->hwnd, nullptr);
    }
    return 0;
}

BOOL CWinThread::ProcessMessageFilter(int code, LPMSG lpMsg) {
    if (!lpMsg) return FALSE;
    if (code == MSGF_DIALOGBOX || code == MSGF_MENU) {
        // F1 (without modifiers) in a dialog box, message box or menu asks for help.
        if (lpMsg->message == WM_KEYDOWN && lpMsg->wParam == VK_F1 && ::GetKeyState(VK_SHIFT) >= 0 &&
            ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
            if (lpMsg->hwnd && ::SendMessageA(lpMsg->hwnd, WM_COMMANDHELP, 0, 0)) return TRUE;
        }
    }
    return FALSE;
}

namespace {

LRESULT CALLBACK MessageFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    return KvGuardHook(code, wParam, lParam, [&]() -> LRESULT {
        KvThreadState* state = KvGetThreadState();
        // The dynamic data exchange manager's loop must not be filtered.
        if (code >= 0 && code != MSGF_DDEMGR && state->pCurrentThread) {
            if (state->pCurrentThread->ProcessMessageFilter(code, reinterpret_cast<LPMSG>(lParam))) return 1;
        }
        return ::CallNextHookEx(state->hHookMsgFilter, code, wParam, lParam);
    });
}

}  // namespace

void KvHookMessageFilter(KvThreadState* pState) {
    if (!pState->hHookMsgFilter)
        pState->hHookMsgFilter = KvSetThreadHook(WH_MSGFILTER, MessageFilterHook);
}

void KvUnhookMessageFilter(KvThreadState* pState) {
    KvRemoveThreadHook(pState->hHookMsgFilter);
    pState->hHookMsgFilter = nullptr;
}

BOOL KvPumpMessage(MSG& msg) {
    if (CWinThread* pThread = AfxGetThread()) {
        BOOL bResult = pThread->PumpMessage();
        msg = pThread->m_msgCur;
        return bResult;
    }
    // A thread without its own object: the same steps with the window chain only.
    if (!::GetMessageA(&msg, nullptr, 0, 0)) return FALSE;
    if (msg.message != WM_KICKIDLE && !CWnd::WalkPreTranslateTree(nullptr, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

BOOL KvIsIdleMessage(MSG* pMsg) {
    if (CWinThread* pThread = AfxGetThread()) return pThread->IsIdleMessage(pMsg);
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 && pMsg->message != WM_MOUSEMOVE &&
           pMsg->message != WM_NCMOUSEMOVE;
}
