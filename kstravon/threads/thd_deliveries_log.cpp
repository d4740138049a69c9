/*
 * Runs the deliveries log window on a thread of its own. Start stores the path before creating the
 * thread, so the new thread finds it set; later reads and changes of the path go through the same
 * lock.
 */
#include "threads/thd_deliveries_log.h"

#include "app/kv_program_windows.h"
#include "eventlog/aps_event_mainframe.h"
#include "eventlog/aps_event_log_ids.h"

Thd_Deliveries_Log::Thd_Deliveries_Log() : Thd_Program_Window(Kv_Deliveries_Log_Window_Class) {}

bool Thd_Deliveries_Log::Start(const CString& path) {
    OpenPath(path);
    return CreateThread(true) != FALSE;
}

void Thd_Deliveries_Log::OpenPath(const CString& path) {
    Osc_Lock lock(m_pathLock);
    m_path = path;
}

CString Thd_Deliveries_Log::GetPath() const {
    Osc_Lock lock(m_pathLock);
    return m_path;
}

CString Thd_Deliveries_Log::FrameTitle() const {
    CString title;
    // A missing string resource still leaves the frame with a title.
    if (!title.LoadString(IDS_EVENT_LOG_TITLE)) title = "Kestravon+ Deliveries Log";
    return title;
}

CWnd* Thd_Deliveries_Log::CreateFrame() {
    HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(Kv_Frame_Icon_Resource));
    return Aps_Event_MainFrame::Open(&m_table, FrameTitle(), icon);
}
