// Thd_Kestravon: the window thread of one phonebook entry, named after the entry; its frame's
// class is "Kestravon_Entry:" + the entry's name (Aps_EntryWindowClass), by which the start
// dispatcher, other copies of the program and the shell extension find it. The thread owns what a connection with that
// person needs: the link, the delivery-task manager, the "SyncChannel" task and the
// connection manager, and the entry's record.
//
// The frame belongs to itself (it is deleted when its window goes); the thread only forgets
// it then, and at its exit destroys a window still there, so the frame is deleted exactly once.
//
// Threads: other threads and processes reach the window only by posted messages (0x500-0x506)
// and commands; a window that is gone makes such a step fail (the post fails), never a call
// into a frame object that no longer exists.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "classes/win32/base/thd_gui.h"
#include "classes/win32/base/utl_interval.h"
#include "classes/win32/tasks/deploy_task.h"
#include "classes/win32/transport/link/link.h"
#include "connection/cnt_entry_window.h"
#include "entrywindow/entry_call_end.h"
#include "entries/aps_kestravon_entry.h"

class Cnt_KV;
class Entry_Delivery;
class KestravonMainFrame;

class Thd_Kestravon : public Thd_GUI, public Cnt_Entry_Window {
public:
    // Not found: "Entry %1 not found".
    static constexpr UINT kEntryNotFoundString = 15293;
    // The frame's menu and accelerators.
    static constexpr UINT kFrameResource = 238;
    // "Software\Morvenhal\Kestravon" and "Kestravon+ to ".
    static constexpr UINT kBaseKeyString = 15254;
    static constexpr UINT kTitlePrefixString = 33662;
    // How often the status bar may be reset to its idle text.
    static constexpr DWORD kIdleTextMs = 2000;

    explicit Thd_Kestravon(const CString& entryName);
    ~Thd_Kestravon() override;

    // The entry thread the caller belongs to. Throws Exc_Invalid_State on any other thread.
    static Thd_Kestravon* GetCallerThread();
    // Under the entry lock (Entry_RecordLock): the calling entry thread's entry key, its entry
    // (false when the phonebook no longer has it), and storing it.
    static CString GetCallerEntryKey();
    static bool GetCallerEntry(Aps_Kestravon_Entry& entry);
    static void SaveCallerEntry(Aps_Kestravon_Entry& entry);
    // The icon the entry's window class is registered with: a class registered already keeps
    // its own (nothing is drawn), else the entry's icon is drawn for it (the class's then).
    static HICON FrameIcon(const char* windowClass, const Aps_Kestravon_Entry& entry);

    // Starts the thread for the entry (under the entry lock: the entry is copied and
    // a connected mark left by a copy that ended badly is cleared). Throws Exc_Application
    // (kEntryNotFoundString) when the phonebook has no such entry. show: the window opens
    // normally (else minimised).
    bool Start(bool show);

    const CString& GetEntryName() const { return m_entryKey; }
    bool IsShownAtStart() const { return m_show; }
    // The thread's frame; null before InitInstance and after the frame went.
    KestravonMainFrame* GetMainFrame() const { return m_frame; }
    // Whether answer mode listened when the thread started.
    bool WasAnswerModeListening() const { return m_answerModeListening; }
    // The entry's connection manager (null before InitInstance and after the exit).
    Cnt_KV* GetConnection() const { return m_connection.get(); }
    // The entry's delivery side (null before InitInstance and after the exit).
    Entry_Delivery* GetDelivery() const { return m_delivery.get(); }
    // Whether the connection is up (status 1).
    bool IsConnected();
    // The entry's next delivery starts afresh in the delivery wizard, on its choices page: set
    // when the user chose to try a failed delivery again, cleared by any other answer to the
    // result notice and by a wizard that finished.
    bool IsNewDelivery() const { return m_newDelivery.load(); }
    void SetNewDelivery(bool newDelivery) { m_newDelivery.store(newDelivery); }
    // Answer mode opened the window for a call (set before the start); cleared when the user
    // opens the entry while the window runs: the window is the user's from then on.
    bool IsOpenedForCall() const { return m_openedForCall.load(); }
    void SetOpenedForCall(bool forCall) { m_openedForCall.store(forCall); }
    // On the window thread, once a call ended: a window opened for the call in which nothing
    // waits for the user (entrywindow/entry_call_end.h) is closed, and the thread ends with it.
    // True when it was closed.
    bool CloseIfTheCallLeftNothing();
    // What the window holds at the end of a call (the window thread).
    Entry_Call_End_State CallEndState();
    // On the window thread, when the frame was enabled again (a modal question or notice on it
    // went): a window that such a question kept at its call's end is looked at again.
    void FrameEnabled();

    // ---- Cnt_Entry_Window -----------------------------------------------------------------
    CString GetEntryKey() override { return m_entryKey; }
    HWND GetFrameWindow() override { return m_frameWindow.load(); }
    DWORD GetWindowThreadId() override { return m_nThreadID; }
    bool PostConnectionCommand(WPARAM command, LPARAM argument) override;
    void ShowPopupWithFrame(HWND popup, bool show) override;
    Link& GetLink() override { return m_link; }
    Deploy_Task& GetDeployTask() override { return m_deployTask; }
    void SyncTaskOpening(Deploy_Sync& sync) override;
    void GiveLink(Link& link) override;
    void DropLink() override;
    void ShowIdleStatus() override;
    void SetEntryConnected(bool connected) override;
    // Posts kCallEndedMessage to the frame of a window opened for a call.
    void CallEnded() override;

    // Frame window of a thread, kept in step by the frame.
    void FrameWindowMade(KestravonMainFrame* frame);
    void FrameWindowGone(KestravonMainFrame* frame);

    BOOL InitInstance() override;
    BOOL IsIdleMessage(MSG* pMsg) override;
    int ExitInstance() override;

private:
    // The connected mark of the stored entry cleared (under the entry lock).
    void ClearStoredConnectedMark();
    // The same at the thread's start, unless a call answer mode accepted for the entry is
    // coming: that call marked the entry for itself while this window starts for it.
    void ClearStoredConnectedMarkUnlessCallsComing();
    // The hand-offs of take-overs posted to the frame and never handled end their calls.
    void EndCallsNotTakenOver();

    Link m_link;
    // The frame to tell again that its call ended once the task queue is empty: set when only
    // a queued delivery kept the window at the end of its call (a request that still finishes
    // then leaves the queue a moment later). Declared before the task, which may tell it while
    // it goes.
    std::atomic<HWND> m_frameToCheckWhenQueueEmpty{nullptr};
    // A question open on the frame kept the window at the end of its call (the window thread).
    bool m_callEndWaitsForQuestion = false;
    Deploy_Task m_deployTask;
    // Made and destroyed on the window thread, while the link exists.
    std::unique_ptr<Cnt_KV> m_connection;
    // Made after the manager, gone after it (the requests it serves end with the link).
    std::unique_ptr<Entry_Delivery> m_delivery;
    bool m_show = true;
    KestravonMainFrame* m_frame = nullptr;
    std::atomic<HWND> m_frameWindow{nullptr};
    CString m_entryKey;
    Aps_Kestravon_Entry m_entry;
    bool m_answerModeListening = false;
    std::atomic<bool> m_newDelivery{false};
    std::atomic<bool> m_openedForCall{false};
    bool m_holdsAnswerMode = false;
    Utl_Interval m_idleText;
};
