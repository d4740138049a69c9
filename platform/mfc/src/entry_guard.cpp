// Failures caught by the entry guards (afx_entry_guard.h): each is reported once, through
// whoever reports failures on the calling thread.
#include <exception>
#include <new>

#include "afx_entry_guard.h"
#include "afxwin.h"
#include "exception_text.h"

namespace {

// Stands in for a failure outside the CException family, so that it takes the same road.
class ForeignFailure : public CException {
public:
    explicit ForeignFailure(const char* what) : CException(FALSE) {
        lstrcpynA(m_text, "An unexpected failure occurred: ", sizeof m_text);
        const int used = lstrlenA(m_text);
        lstrcpynA(m_text + used, what && *what ? what : "no description", static_cast<int>(sizeof m_text) - used);
    }
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) override {
        return kv_exception::CopyErrorText(m_text, lpszError, nMaxError, pnHelpContext);
    }

private:
    char m_text[256];
};

// The thread's object, else (on a thread not started through CWinThread) the application,
// else a plain box; the result is the failed message's.
LRESULT Report(CException* e, const MSG* pMsg) {
    const MSG none = {};
    const MSG* msg = pMsg ? pMsg : &none;
    if (CWinThread* pThread = AfxGetThread()) return pThread->ProcessWndProcException(e, msg);
    if (CWinApp* pApp = AfxGetApp()) return pApp->ProcessWndProcException(e, msg);
    e->ReportError(MB_ICONEXCLAMATION | MB_SYSTEMMODAL, AFX_IDP_INTERNAL_FAILURE);
    if (msg->message == WM_CREATE) return -1;
    if (msg->message == WM_PAINT) ::ValidateRect(msg->hwnd, nullptr);
    return 0;
}

}  // namespace

LRESULT AFXAPI KvReportEntryFailure(const MSG* pMsg, BOOL* pbWasMemory) noexcept {
    if (pbWasMemory) *pbWasMemory = FALSE;
    try {
        try {
            throw;
        } catch (CException* e) {
            if (pbWasMemory) *pbWasMemory = e->IsKindOf(RUNTIME_CLASS(CMemoryException));
            const LRESULT lResult = Report(e, pMsg);
            e->Delete();
            return lResult;
        } catch (const std::bad_alloc&) {
            if (pbWasMemory) *pbWasMemory = TRUE;
            CMemoryException memory;
            memory.m_bAutoDelete = FALSE;
            return Report(&memory, pMsg);
        } catch (const std::exception& failure) {
            ForeignFailure foreign(failure.what());
            return Report(&foreign, pMsg);
        } catch (...) {
            ForeignFailure foreign(nullptr);
            return Report(&foreign, pMsg);
        }
    } catch (...) {
        // The report failed too: nothing more can be shown safely.
        return (pMsg && pMsg->message == WM_CREATE) ? -1 : 0;
    }
}
