// Thd_Folder_Change_Notify: a worker thread that watches one folder for files and folders
// being added, removed or renamed, and tells a window about it with a posted message, once
// per burst of changes: the message goes out 1,000 ms after the last change of the burst.
// Changes of size, attributes or times alone are not watched. The folder can be switched
// while the thread runs.
//
// The notification goes through a hidden window that the owner's thread creates and
// pumps: the watcher only (re-)arms that window's timer, by a posted request, and the timer
// fires on the owner's thread.
#pragma once

#include <atomic>

#include "classes/base/osc_sync.h"
#include "classes/win32/base/thd_work.h"
#include "classes/win32/base/utl_hidden_window.h"

class Thd_Folder_Change_Notify : public Thd_Worker {
public:
    // Quiet time after the last change before the message goes out.
    static constexpr UINT kDelayMs = 1000;

    Thd_Folder_Change_Notify();
    // Destroys the notify window (call on the owner's thread, after the thread's end).
    ~Thd_Folder_Change_Notify() override;

    // Watches the folder (and with watchSubtree its subfolders) and has the message, with
    // both parameters 0, posted to the window after each burst of changes. The object is the
    // owner's to delete. FALSE when the notify window cannot be made or the thread does not
    // start (the window is then destroyed again). A folder that cannot be watched is no
    // failure: no message comes until ChangeFolder names one that can be.
    BOOL StartWatching(const CString& path, bool watchSubtree, HWND window, UINT message, bool topLevel);
    // Watches another folder without a new thread; the thread renames itself after it. From
    // the owner's thread while the watcher runs.
    void ChangeFolder(const CString& path, bool watchSubtree);
    // From a successful start until the thread ends.
    bool IsActive() const { return m_bActive; }
    void Stop() override;

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;

private:
    // The change notification for the current folder, or the invalid handle value; names
    // the thread after the folder. On the watcher thread.
    HANDLE OpenChangeNotification();
    void CloseChangeNotification();
    void NameAfter(const CString& path);

    std::atomic<bool> m_bActive{false};
    Osc_CriticalSection m_PathLock;
    bool m_bWatchSubtree OSC_GUARDED_BY(m_PathLock) = true;
    HANDLE m_hChange = nullptr;   // the watcher thread's
    CString m_strPath OSC_GUARDED_BY(m_PathLock);
    Osc_Event m_StopEvent;         // auto-reset, set by Stop
    Osc_Event m_PathChangedEvent;  // auto-reset, set by ChangeFolder
    Utl_Hidden_Window m_NotifyWindow;  // the owner's thread's
};
