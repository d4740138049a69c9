// Thd_Deliveries_Log: the deliveries log's window thread, named after its frame's class
// "EventLogger"; its window (Aps_Event_MainFrame) lists the process's deliveries log and
// shows the contents of a folder in its "Folder Contents" bar: the folder it was started on,
// or the one a later request or a received file's row points it at. While the window is up,
// opening a received file's row in the log shows that file's folder there.
//
// Like every window thread of the program it holds one reference on answer mode while it
// runs (Thd_Program_Window): that reference is the count of open windows that keeps the
// program running; the thread keeps no second count.
#pragma once

#include "events/aps_event_container.h"
#include "programframe/thd_program_window.h"

class Thd_Deliveries_Log : public Thd_Program_Window {
public:
    // The window's resources: menu and icon, the two toolbars, and its texts.
    static constexpr UINT kFrameResource = 219;
    static constexpr int kFirstToolBar = 218;
    static constexpr int kSecondToolBar = 206;
    static constexpr UINT kCaptionString = 33657;     // " Event Log"
    static constexpr UINT kTitleString = 33658;       // "Kestravon+ Deliveries Log"
    static constexpr UINT kFolderBarString = 32564;   // " Folder Contents"

    Thd_Deliveries_Log();

    // folder: what the folder bar shows first; given: the folder was asked for (it is shown
    // even when the bar kept another place), rather than the default one.
    bool Start(const CString& folder, bool given = true);
    // Points the open window's folder bar at the folder (from any thread); before the window
    // is up, the folder it opens with.
    void OpenPath(const CString& folder);
    CString GetPath() const;

    BOOL InitInstance() override;
    int ExitInstance() override;

protected:
    CString FrameTitle() const override;
    CWnd* CreateFrame() override;

private:
    Aps_Event_Container m_table;  // the window's thread only
    mutable Osc_CriticalSection m_pathLock;
    CString m_path OSC_GUARDED_BY(m_pathLock);
    bool m_pathGiven OSC_GUARDED_BY(m_pathLock) = false;
};
