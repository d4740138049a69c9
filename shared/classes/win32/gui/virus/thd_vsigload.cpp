/*
 * Loads the virus signature file into the caller's filter on a thread of its own and turns the
 * outcome into a text for the user. The thread's start leads straight into the load, which reports
 * each step to a display: the one set beforehand, else a progress dialog, else none. The same step
 * callback carries a cancel back to the filter. An empty problem text means that the filter
 * loaded.
 */
#include "classes/win32/gui/virus/thd_vsigload.h"

#include <climits>

#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/base/gui_progress_dialog.h"
#include "classes/win32/services/osc_sys.h"

const char* const Thd_VSigLoad::kSignatureFileName = "CORVAL.DAT";
const char* const Thd_VSigLoad::kDialogTitle = "Arming Corvalline Virus Filtering";

namespace {

// The load's progress in the progress dialog: the phase's text on the item line, the
// percentage of the phase on the status line.
class Dialog_Load_Display : public Ftr_Virus_Load_Display {
public:
    // The dialog is only referred to and must outlive this display; LoadFilter declares it first
    // for that reason.
    explicit Dialog_Load_Display(Gui_Progress_Dialog& dialog) : m_dialog(dialog) {}

    void SetRange(unsigned long lower, unsigned long upper) override {
        m_dialog.SetRange(Clamped(lower), Clamped(upper));
    }
    // The text is only kept here; it reaches the dialog with the next position.
    void SetItem(const CString& text) override { m_item = text; }
    void SetPosition(unsigned long position) override { m_dialog.setPosition(Clamped(position), m_item); }
    bool PumpMessages() override { return m_dialog.pumpMessages(); }

private:
    // The dialog counts in int. A value of 3000000000 would turn negative in a plain cast, so it
    // becomes INT_MAX, 2147483647.
    static int Clamped(unsigned long value) { return value > INT_MAX ? INT_MAX : static_cast<int>(value); }

    Gui_Progress_Dialog& m_dialog;
    CString m_item;
};

}  // namespace

Thd_VSigLoad::Thd_VSigLoad(Ftr_Virus_Filter* filter, HWND parent) : m_filter(filter), m_parent(parent) {
    // Otherwise the thread object would delete itself at its end, while its creator still waits
    // for it and reads the problem from it.
    m_bAutoDelete = FALSE;
    SetName("Virus Signature Loader");
    Osc_GetModuleDirectory(m_path);
    m_path += kSignatureFileName;
}

Thd_VSigLoad::~Thd_VSigLoad() = default;

BOOL Thd_VSigLoad::InitInstance() {
    // The start is reported first: the creator then waits for the thread's end, not its start.
    if (!Thd_GUI::InitInstance()) return FALSE;
    LoadFilter();
    return FALSE;
}

void Thd_VSigLoad::LoadFilter() {
    Gui_Progress_Dialog dialog(CString(kDialogTitle), true, true, m_showDelayMs, IDI_VIRUS_FILTER, CString());
    Dialog_Load_Display dialogDisplay(dialog);
    Ftr_Virus_Load_Display* display = m_display;
    // With a display set beforehand no dialog is created, so its window handle stays null and the
    // step hook receives null.
    if (!display && dialog.create(CWnd::FromHandle(m_parent))) {
        display = &dialogDisplay;
        if (dialog.IsWindowVisible()) dialog.SetForegroundWindow();
    }
    // Without its dialog (no template) the load still runs, unseen.
    const CString problem = LoadShowing(display, dialog.GetSafeHwnd());
    // The dialog goes before any box, which would otherwise sit beside a stale progress bar.
    if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
    // Kept even when no box is shown, since GetProblem is then how the caller learns of it.
    m_problem = problem;
    if (!problem.IsEmpty() && m_tellsProblem) AfxMessageBox(problem, MB_ICONEXCLAMATION, 0);
}

CString Thd_VSigLoad::LoadShowing(Ftr_Virus_Load_Display* display, HWND dialog) {
    Ftr_Virus_Load_Progress progress(display);
    progress.Start();
    CString problem;
    try {
        // The cancel answer is taken before the hook runs, so a button pressed in the hook counts
        // only at the next step.
        const int loaded = m_filter->Load(m_path, [&](unsigned long done, unsigned long total) {
            const int cancel = progress(done, total);
            if (m_stepHook) m_stepHook(dialog);
            return cancel;
        });
        // Zero without an exception is taken as the user's cancel; a missing or damaged file
        // arrives as an exception instead.
        if (!loaded)
            problem.FormatMessage("Loading the Virus Signature file %1 was cancelled; received files are not scanned for viruses.",
                                  static_cast<LPCTSTR>(m_path));
    } catch (Exc_File_Error* e) {
        problem.FormatMessage("Kestravon cannot find the Virus Signature file, %1.", static_cast<LPCTSTR>(m_path));
        e->LogCatch(__FILE__, __LINE__);
        e->Delete();
    } catch (Exc_Bad_Data* e) {
        // The text is built first because it uses the exception's own description, which is gone
        // after Delete.
        problem.FormatMessage("The Virus Signature file %1 is damaged (%2); received files are not scanned for viruses.",
                              static_cast<LPCTSTR>(m_path), static_cast<LPCTSTR>(e->GetProblem()));
        e->LogCatch(__FILE__, __LINE__);
        e->Delete();
    }
    return problem;
}
