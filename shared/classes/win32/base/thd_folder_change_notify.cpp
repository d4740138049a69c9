/*
 * Sleeps on a stop event, a path-changed event and a system change notification, and turns folder
 * changes into timer restarts. The owner's thread stores the path under m_PathLock and sets
 * events; the change handle is opened, re-armed and closed on the watcher thread alone. When the
 * hidden window's timer runs out, that window posts the message given to StartWatching.
 */
#include "classes/win32/base/thd_folder_change_notify.h"

#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"

namespace {

// Names only: files and folders added, removed or renamed.
constexpr DWORD kWatchedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;

// Both values mean "no handle": m_hChange is null before the first open and INVALID_HANDLE_VALUE
// after a failed open or a close.
bool IsValid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

}  // namespace

Thd_Folder_Change_Notify::Thd_Folder_Change_Notify() = default;

Thd_Folder_Change_Notify::~Thd_Folder_Change_Notify() { m_NotifyWindow.destroy(); }

BOOL Thd_Folder_Change_Notify::StartWatching(const CString& path, bool watchSubtree, HWND window, UINT message,
                                             bool topLevel) {
    {
        Osc_Lock lock(m_PathLock);
        m_strPath = path;
        m_bWatchSubtree = watchSubtree;
    }
    m_bAutoDelete = FALSE;
    // The window comes before the thread, whose Run may arm the timer at once.
    if (!m_NotifyWindow.GetSafeHwnd() && !m_NotifyWindow.create()) return FALSE;
    m_NotifyWindow.setNotification(window, message, 0, 0);
    if (CreateThread(topLevel)) return TRUE;
    m_NotifyWindow.destroy();
    return FALSE;
}

void Thd_Folder_Change_Notify::ChangeFolder(const CString& path, bool watchSubtree) {
    {
        Osc_Lock lock(m_PathLock);
        m_strPath = path;
        m_bWatchSubtree = watchSubtree;
    }
    // Set after the path is stored, so the woken thread reads the new one. Two quick calls may
    // merge into one wake-up, which opens the latest path.
    m_PathChangedEvent.SetEvent();
}

void Thd_Folder_Change_Notify::Stop() { m_StopEvent.SetEvent(); }

void Thd_Folder_Change_Notify::NameAfter(const CString& path) { SetName("Folder Change Notify for " + path); }

HANDLE Thd_Folder_Change_Notify::OpenChangeNotification() {
    Osc_Lock lock(m_PathLock);
    // Only the thread itself renames itself while it runs (the thread base's rule).
    NameAfter(m_strPath);
    return ::FindFirstChangeNotificationA(m_strPath, m_bWatchSubtree, kWatchedChanges);
}

void Thd_Folder_Change_Notify::CloseChangeNotification() {
    if (IsValid(m_hChange)) ::FindCloseChangeNotification(m_hChange);
    m_hChange = INVALID_HANDLE_VALUE;
}

BOOL Thd_Folder_Change_Notify::InitInstance() {
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_IDLE);
    m_hChange = OpenChangeNotification();
    // Active before the base tells the creator that the start is over.
    m_bActive = true;
    return Thd_Worker::InitInstance();
}

int Thd_Folder_Change_Notify::Run() {
    for (;;) {
        // The lowest signalled index wins, so a stop goes before a folder switch, and that before
        // a change. The change handle is last so that a count of 2 leaves it out when invalid;
        // waiting on it would fail and end in the throw below.
        HANDLE waits[3] = {m_StopEvent.m_hObject, m_PathChangedEvent.m_hObject, m_hChange};
        const DWORD count = IsValid(m_hChange) ? 3 : 2;
        switch (::WaitForMultipleObjects(count, waits, FALSE, INFINITE)) {
        case WAIT_OBJECT_0:
            return 0;
        case WAIT_OBJECT_0 + 1:
            CloseChangeNotification();
            m_hChange = OpenChangeNotification();
            break;
        case WAIT_OBJECT_0 + 2:
            // Every change restarts the quiet time, so a burst gives one message.
            m_NotifyWindow.startTimer(kDelayMs);
            // Without re-arming, the next change would go unseen. If that fails, the thread waits
            // on the two events only, until ChangeFolder.
            if (!::FindNextChangeNotification(m_hChange)) CloseChangeNotification();
            break;
        default:
            EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(::GetLastError()), 0));
        }
    }
}

int Thd_Folder_Change_Notify::ExitInstance() {
    CloseChangeNotification();
    m_bActive = false;
    return Thd_Worker::ExitInstance();
}
