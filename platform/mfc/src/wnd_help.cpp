// Help requests of windows and of the application, through one replaceable handler.
#include "afxwin.h"

#include <atomic>

namespace {

BOOL AFXAPI CallSystemWinHelp(HWND hWndMain, LPCTSTR lpszHelpFile, UINT nCmd, DWORD_PTR dwData) {
    return ::WinHelpA(hWndMain, lpszHelpFile, nCmd, dwData);
}

// Null while the default is in force. Any thread may ask for help or swap the handler.
std::atomic<KV_WIN_HELP_HANDLER> g_handler{nullptr};

BOOL CallHelpHandler(HWND hWndMain, UINT nCmd, DWORD_PTR dwData) {
    KV_WIN_HELP_HANDLER handler = g_handler.load();
    if (!handler) handler = &CallSystemWinHelp;
    CWinApp* pApp = AfxGetApp();
    return handler(hWndMain, pApp ? pApp->m_pszHelpFilePath : nullptr, nCmd, dwData);
}

}  // namespace

KV_WIN_HELP_HANDLER AFXAPI KvSetWinHelpHandler(KV_WIN_HELP_HANDLER pfnHandler) {
    KV_WIN_HELP_HANDLER previous = g_handler.exchange(pfnHandler);
    return previous ? previous : &CallSystemWinHelp;
}

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    // The help window belongs to the top-level window, which stays when a dialog goes.
    CWnd* pTop = GetTopLevelParent();
    HWND hWndMain = pTop ? pTop->m_hWnd : m_hWnd;
    CallHelpHandler(hWndMain, nCmd, dwData);
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd) {
        pMainWnd->WinHelp(dwData, nCmd);
        return;
    }
    CallHelpHandler(nullptr, nCmd, dwData);
}

BOOL CWnd::OnHelpInfo(HELPINFO*) {
    // The default passes the request on to the parent, up to a window that answers it.
    return static_cast<BOOL>(Default());
}
