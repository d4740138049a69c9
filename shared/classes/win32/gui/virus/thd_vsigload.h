// Thd_VSigLoad: the thread that loads the virus signature file into a filter. It is a
// user-interface thread so that the load can show its progress; its initialisation does all
// the work and then ends the thread. Whoever starts it waits for its end (WaitForDeath)
// before using the filter, and deletes it: the object does not delete itself.
//
// While it loads, the thread shows a progress dialog (owned by the parent window given, which
// may be null) with the load's phases and counts; it appears only when the load outlasts its
// delay, and its Cancel button stops the load. The file is "CORVAL.DAT" in the program's
// folder. A file that is missing or damaged, or a load the user cancelled, is logged or shown
// in a box; the filter then stays unloaded (its load result 0) and scans nothing. The dialog
// and its icon come from thd_vsigload.rc, which the program's resource script includes.
#pragma once

#include <functional>

#include "classes/transport/datapath/ftr_virus_load_progress.h"
#include "classes/win32/transport/datapath/ftr_virus_filter.h"
#include "classes/win32/base/thd_gui.h"
#include "classes/win32/gui/virus/thd_vsigload_ids.h"

class Thd_VSigLoad : public Thd_GUI {
public:
    static const char* const kSignatureFileName;
    static const char* const kDialogTitle;
    static constexpr UINT kDefaultShowDelayMs = 2000;

    // Neither the filter nor the parent window is owned. The parent's thread must keep
    // dispatching its messages while it waits for the load: the dialog it owns may talk to it.
    Thd_VSigLoad(Ftr_Virus_Filter* filter, HWND parent);
    ~Thd_VSigLoad() override;

    // Another signature file in place of the program's (tests).
    void SetSignatureFile(const CString& path) { m_path = path; }
    // Where the load's progress is shown in place of the progress dialog (tests).
    void SetDisplay(Ftr_Virus_Load_Display* display) { m_display = display; }
    // How long the progress dialog stays hidden (tests: a delay they control).
    void SetShowDelay(UINT delayMs) { m_showDelayMs = delayMs; }
    // Called on the loader thread after every progress step of the load with the progress
    // dialog's window (null when another display shows the progress): tests slow the load
    // down here, or press the dialog's buttons. A cancel made here stops the load at its next
    // step.
    using StepHook = std::function<void(HWND dialog)>;
    void SetStepHook(StepHook hook) { m_stepHook = std::move(hook); }

    // Whether the thread shows what left the filter unloaded in a box (the default) or only
    // keeps it for GetProblem: a caller that waits for the load and must not wait for a box
    // tells its user itself.
    void SetTellsProblem(bool tells) { m_tellsProblem = tells; }
    // What left the filter unloaded (missing, damaged, cancelled), once the thread ended;
    // empty when it loaded.
    const CString& GetProblem() const { return m_problem; }

    // Reports the start, loads the filter, and returns FALSE, which ends the thread.
    BOOL InitInstance() override;

private:
    void LoadFilter();
    // Loads the filter showing its progress on the display (or nowhere); returns what to tell
    // the user when the filter stays unloaded (missing, damaged, cancelled), else "".
    CString LoadShowing(Ftr_Virus_Load_Display* display, HWND dialog);

    Ftr_Virus_Filter* m_filter;
    HWND m_parent;
    CString m_path;
    Ftr_Virus_Load_Display* m_display = nullptr;
    UINT m_showDelayMs = kDefaultShowDelayMs;
    StepHook m_stepHook;
    bool m_tellsProblem = true;
    CString m_problem;
};
