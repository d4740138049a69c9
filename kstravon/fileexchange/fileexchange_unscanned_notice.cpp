#include "fileexchange/fileexchange_unscanned_notice.h"

#include "classes/base/exc_base.h"
#include "classes/base/osc_hook.h"
#include "classes/win32/base/thd_gui.h"

namespace {

Osc_Hook<FileExchange_Unscanned_Teller> g_teller;

// Shows the notice and ends; deletes itself.
class Unscanned_Box_Thread : public Thd_GUI {
public:
    explicit Unscanned_Box_Thread(const CString& text) : m_text(text) {
        m_bAutoDelete = TRUE;
        SetName("Unscanned Files Notice");
    }
    BOOL InitInstance() override {
        if (!Thd_GUI::InitInstance()) return FALSE;
        AfxMessageBox(m_text, MB_ICONEXCLAMATION, 0);
        return FALSE;
    }

private:
    CString m_text;
};

}  // namespace

FileExchange_Unscanned_Teller FileExchange_SetUnscannedTeller(FileExchange_Unscanned_Teller teller) {
    return g_teller.Set(teller);
}

FileExchange_Unscanned_Teller FileExchange_GetUnscannedTeller() { return g_teller.Get(); }

CString FileExchange_UnscannedText(const CString& entryName, const CString& problem) {
    CString text;
    text.FormatMessage("Files received from %1 during this call are not scanned for viruses.",
                       static_cast<LPCTSTR>(entryName));
    return problem.IsEmpty() ? text : problem + "\n\n" + text;
}

void FileExchange_ShowUnscannedBox(const CString&, const CString& text) {
    // The thread deletes itself when it ends, and also when its start fails; only a thread
    // the system refuses outright leaves its small object behind.
    auto* thread = new Unscanned_Box_Thread(text);
    try {
        thread->CreateThread(true);
    } catch (CException* e) {
        Exc_EndException(e, __FILE__, __LINE__);
    }
}
