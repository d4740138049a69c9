#include "classes/win32/base/thd_gui.h"

#include <afxdisp.h>

Thd_GUI::Thd_GUI() = default;

Thd_GUI::~Thd_GUI() = default;

BOOL Thd_GUI::InitInstance() {
    if (!AfxOleInit()) return FALSE;
    return Thd_Base::InitInstance();
}

LRESULT Thd_GUI::ProcessWndProcException(CException* e, const MSG* pMsg) {
    // The log tells a failure meant for the user from any other by the catch line.
    const int applicationFailureLine = __LINE__;
    const int otherFailureLine = __LINE__;
    if (Exc_EndWindowProcFailure(e, __FILE__, applicationFailureLine, otherFailureLine)) return 0;
    return Thd_Base::ProcessWndProcException(e, pMsg);
}

void Thd_GUI::Stop() {
    // Called from other threads: a window handle that has just gone makes the post fail,
    // which is harmless.
    CWnd* pMainWnd = m_pMainWnd;
    if (pMainWnd && pMainWnd->m_hWnd) ::PostMessageA(pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
}
