// Thd_Deliveries_Log: the deliveries log's window thread, named after its frame's class
// "EventLogger"; it shows the log file it was started on.
#pragma once

#include "threads/thd_program_window.h"

class Thd_Deliveries_Log : public Thd_Program_Window {
public:
    Thd_Deliveries_Log();

    bool Start(const CString& path);
    // Another log file for the open window.
    void OpenPath(const CString& path);
    CString GetPath() const;

private:
    mutable Osc_CriticalSection m_pathLock;
    CString m_path OSC_GUARDED_BY(m_pathLock);
};
