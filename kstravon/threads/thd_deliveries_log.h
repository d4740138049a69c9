// Thd_Deliveries_Log: the deliveries log's window thread, named after its frame's class
// "EventLogger"; its window (Aps_Event_MainFrame) lists the process's deliveries log. The
// folder it was started on is the one the window's folder contents show.
//
// Like every window thread of the program it holds one reference on answer mode while it
// runs (Thd_Program_Window): that reference is the count of open windows that keeps the
// program running; the thread keeps no second count.
#pragma once

#include "events/aps_event_container.h"
#include "threads/thd_program_window.h"

class Thd_Deliveries_Log : public Thd_Program_Window {
public:
    Thd_Deliveries_Log();

    bool Start(const CString& path);
    // Another log file for the open window.
    void OpenPath(const CString& path);
    CString GetPath() const;

protected:
    CString FrameTitle() const override;
    CWnd* CreateFrame() override;

private:
    Aps_Event_Container m_table;  // the window's thread only
    mutable Osc_CriticalSection m_pathLock;
    CString m_path OSC_GUARDED_BY(m_pathLock);
};
