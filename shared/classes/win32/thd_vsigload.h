// Thd_VSigLoad: the thread that loads the virus signature file into a filter. It is a
// user-interface thread so that the load can show its progress; its initialisation does all
// the work and then ends the thread. Whoever starts it waits for its end (WaitForDeath)
// before using the filter, and deletes it: the object does not delete itself.
//
// The file is "CORVAL.DAT" in the program's folder. A file that is missing or damaged is
// logged and shown in a box; the filter then stays unloaded (its load result 0) and scans
// nothing.
#pragma once

#include "classes/ftr_virus_load_progress.h"
#include "classes/win32/ftr_virus_filter.h"
#include "classes/win32/thd_gui.h"

class Thd_VSigLoad : public Thd_GUI {
public:
    static const char* const kSignatureFileName;

    // Neither the filter nor the parent window is owned.
    Thd_VSigLoad(Ftr_Virus_Filter* filter, HWND parent);
    ~Thd_VSigLoad() override;

    // Another signature file in place of the program's (tests).
    void SetSignatureFile(const CString& path) { m_path = path; }
    // Where the load's progress is shown; none by default.
    void SetDisplay(Ftr_Virus_Load_Display* display) { m_display = display; }

    // Reports the start, loads the filter, and returns FALSE, which ends the thread.
    BOOL InitInstance() override;

private:
    void LoadFilter();

    Ftr_Virus_Filter* m_filter;
    HWND m_parent;
    CString m_path;
    Ftr_Virus_Load_Display* m_display = nullptr;
};
