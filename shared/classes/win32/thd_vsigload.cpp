/*
 * Loads virus signatures into the caller's filter on a separate thread. The constructor settles
 * the thread's name and the file path; InitInstance then does the whole job through LoadFilter, so
 * no message loop ever runs. A file error or bad data ends here as a log entry and a message box.
 */
#include "classes/win32/thd_vsigload.h"

#include "classes/exceptions.h"
#include "classes/win32/osc_sys.h"

const char* const Thd_VSigLoad::kSignatureFileName = "CORVAL.DAT";

Thd_VSigLoad::Thd_VSigLoad(Ftr_Virus_Filter* filter, HWND parent) : m_filter(filter), m_parent(parent) {
    // Whoever waits on this object still needs it after the thread has ended, so MFC must not
    // delete it.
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
    Ftr_Virus_Load_Progress progress(m_display);
    progress.Start();
    // Exceptions other than these two types pass on to the caller.
    try {
        m_filter->Load(m_path, [&progress](unsigned long done, unsigned long total) { return progress(done, total); });
    } catch (Exc_File_Error* e) {
        CString text;
        text.FormatMessage("Kestravon cannot find the Virus Signature file, %1.", static_cast<LPCTSTR>(m_path));
        e->LogCatch(__FILE__, __LINE__);
        e->Delete();
        AfxMessageBox(text, MB_ICONEXCLAMATION, 0);
    } catch (Exc_Bad_Data* e) {
        CString text;
        text.FormatMessage("The Virus Signature file %1 is damaged (%2); received files are not scanned for viruses.",
                           static_cast<LPCTSTR>(m_path), static_cast<LPCTSTR>(e->GetProblem()));
        e->LogCatch(__FILE__, __LINE__);
        e->Delete();
        AfxMessageBox(text, MB_ICONEXCLAMATION, 0);
    }
}
