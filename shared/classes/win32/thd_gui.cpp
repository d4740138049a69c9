#include "classes/win32/thd_gui.h"

#include <afxdisp.h>

#include "classes/exc_application.h"

namespace {

CString UnhandledExceptionHeading() {
    CString heading;
    // Programs without the string (tests among them) get the same text.
    if (!heading.LoadString(IDS_UNHANDLED_EXCEPTION)) heading = "\nUnhandled Exception Encountered\n\n";
    return heading;
}

}  // namespace

Thd_GUI::Thd_GUI() = default;

Thd_GUI::~Thd_GUI() = default;

BOOL Thd_GUI::InitInstance() {
    if (!AfxOleInit()) return FALSE;
    return Thd_Base::InitInstance();
}

LRESULT Thd_GUI::ProcessWndProcException(CException* e, const MSG* pMsg) {
    if (e->IsKindOf(RUNTIME_CLASS(Exc_Application))) {
        e->ReportError(0, 0);
        static_cast<Exc_Exception*>(e)->LogCatch(__FILE__, __LINE__);
        return 0;
    }
    if (e->IsKindOf(RUNTIME_CLASS(Exc_Exception))) {
        Exc_Exception* failure = static_cast<Exc_Exception*>(e);
        AfxMessageBox(UnhandledExceptionHeading() + failure->GetReportText(0), MB_ICONSTOP, 0);
        failure->LogCatch(__FILE__, __LINE__);
        return 0;
    }
    return Thd_Base::ProcessWndProcException(e, pMsg);
}

void Thd_GUI::Stop() {
    // Called from other threads: a window handle that has just gone makes the post fail,
    // which is harmless.
    CWnd* pMainWnd = m_pMainWnd;
    if (pMainWnd && pMainWnd->m_hWnd) ::PostMessageA(pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
}
