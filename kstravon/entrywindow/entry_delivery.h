// Entry_Delivery: the delivery side of one entry's window thread. It is the entry the cover-note
// and pickup requests ask for (registered for the entry's task thread, and for its
// "SyncChannel" task while a link is up), owns the entry's send coordinator and the connection
// reference a pickup holds, and is the coordinator's view of the entry: its link, its task
// queue, the peer's receive channel asked for on the sync task, and the user's notice when a
// delivery ends. It also owns the displays of the entry's file exchanges: each shows its
// progress in a transfer progress dialog made on the entry's window thread. A delivery that
// ended without delivering every file also brings the result notice to the entry's window.
//
// Threads: made and destroyed on the entry's window thread, with LinkStarted and LinkEnded.
// The requests and the coordinator call from the task thread and the channels' threads; the
// state they read (the link being up) is atomic, the rest is fixed for the object's life.
#pragma once

#include <windows.h>

#include <afx.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

#include "deliveryentry/delivery_entry.h"
#include "fileexchange/fileexchange_progress_window.h"
#include "notification/aps_fileexchange_notification.h"
#include "pickup/pickup_reference.h"
#include "sending/aps_send_coordinator.h"
#include "settings/aps_instant_delivery_settings.h"

class Aps_Display_Settings;
class Cnt_Entry_Window;
class Cnt_KV;

class Entry_Delivery : public Delivery_Entry_Interface,
                       public Aps_Send_Entry_Context,
                       public FileExchange_Display_Owner {
public:
    // The message the window of the entry's thread shows a received note by (LPARAM a heap
    // CString, deleted there).
    static constexpr UINT kShowNoteMessage = WM_APP + 0x45;
    // The message that carries a progress window's steps to the entry's thread.
    static constexpr UINT kProgressWindowMessage = WM_APP + 0x46;

    // The entry and its connection manager are not owned and outlive this object.
    Entry_Delivery(Cnt_Entry_Window& entry, Cnt_KV& connection);
    ~Entry_Delivery() override;
    Entry_Delivery(const Entry_Delivery&) = delete;
    Entry_Delivery& operator=(const Entry_Delivery&) = delete;

    // The link's "SyncChannel" task is about to open: link requests of that task find this
    // entry from now on (a pickup's confirmation may be the first thing it delivers).
    void SyncTaskOpening(Request_Target& sync);
    // The link is up and its "SyncChannel" task open.
    void LinkStarted();
    // The link is going: a pickup still waiting for the peer's confirmation lets go of its
    // connection reference, and the sync task no longer names this entry.
    void LinkEnded();

    // A received note waits to be shown, or its dialog is open (the entry's window thread).
    bool HasNotesWaiting() const;

    // "Deliver Now": the files waiting in the entry's queue go to the peer; the entry's task
    // connects for it when no call is up.
    void DeliverNow();

    // ---- Delivery_Entry_Interface ---------------------------------------------------------
    CString GetEntryName() override { return m_entryName; }
    void PostOnSync(const Request_Base& request) override;
    void AddConnectRef() override;
    void ReleaseConnectRef() override;
    void RemoveTaskRequest(DWORD requestId) override;
    void PostShowNote(const CString& path) override;
    void PostFrameCommand(UINT command) override;
    Aps_Send_Coordinator* GetSendCoordinator() override { return &m_coordinator; }
    Pickup_Reference& GetPickupReference() override { return m_pickup; }

    // ---- Aps_Send_Entry_Context -----------------------------------------------------------
    Link* GetLink() override;
    Deploy_Task_Interface* GetDeliveryTask() override;
    bool RequestReceiveChannel(const CString& channelName) override;
    FileExchange_Display_Base* CreateSendingDisplay() override;
    void DeliveryEnded(const Aps_Send_Outcome& outcome) override;

    // ---- FileExchange_Display_Owner (AddConnectRef, ReleaseConnectRef above) ----------------
    // The transfer progress dialog of a sending or receiving display, made on the entry's
    // thread; null when that thread can no longer be asked.
    std::shared_ptr<FileExchange_Progress_Window> RequestWindow(FileExchange_Display& display, bool sending) override;
    // Whether the connection encrypts what it carries.
    bool GetConnectionFlag() const override;

    // ---- Seams -----------------------------------------------------------------------------
    // Shows the received note stored at the path in the note dialog, owned by the entry's
    // frame, on the entry's window thread, and returns how the user ended it (IDCANCEL: the
    // note goes). None installed: notes stay where they were stored, unseen.
    using Note_Shower = std::function<int(const CString& entryName, const CString& path, HWND owner)>;
    static Note_Shower SetNoteShower(Note_Shower shower);
    // Whether the display settings show received notes: the calling side's choice when this
    // side placed the call, the answering side's otherwise.
    static bool ShowsReceivedNotes(const Aps_Display_Settings& display, bool placedTheCall);
    // Where the notice of an ended delivery goes (the real outlets when left empty).
    static Aps_FxNotice_Outlets SetNoticeOutlets(const Aps_FxNotice_Outlets& outlets);

    // The delivery's figures as the notice counts them.
    static Aps_FileExchange_Notification NoticeOf(const Aps_Send_Outcome& outcome);
    // The deadline of a delivery has come: when files of the entry's queue are still not
    // delivered (waiting or being sent), the window gives the result notice of a missed
    // deadline (code 6) naming the deadline and the files. True when it was posted.
    bool NoticeMissedDeadline(const COleDateTime& deadline);
    // The deadline by which a delivery started now is to be done, by the entry's settings: the
    // present time, the time the waiting files are estimated to take, and the additional time.
    static COleDateTime DeadlineOf(const CString& entryName, const Aps_Instant_Delivery_Settings::Fields_Data& settings,
                                   const COleDateTime& now);

    // The result notice's code for a delivery's figures: 0 when every scheduled file was
    // delivered; for a delivery cut short, the reason (7 you cancelled, 8 the other user did,
    // 12 the line was lost, 9 a virus, 5 no exchange could be started); otherwise -1, the
    // list of the files not delivered.
    static int ResultCodeOf(const Aps_Send_Outcome& outcome);
    // What the entry's delivery settings say about telling the user of this outcome: the
    // success choices when every scheduled file was delivered, the failure choices otherwise.
    static Aps_FxNotice_Choices ChoicesFor(const Aps_Instant_Delivery_Settings& settings,
                                           const Aps_Send_Outcome& outcome);

private:
    // Posts the result notice of a delivery that did not deliver every file to the entry's
    // window, which shows it (and applies the user's choice to the queue).
    // True when it was posted.
    bool PostResultNotice(const Aps_FileExchange_Notification& notice, int resultCode,
                          const CString& deadline = CString());
    static LRESULT CALLBACK NoteWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Shows the waiting notes one after the other, when no note dialog of the program is open;
    // otherwise they wait and are tried again shortly.
    void ShowWaitingNotes();
    void ShowNote(const CString& path);

    Cnt_Entry_Window& m_entry;
    Cnt_KV& m_connection;
    const CString m_entryName;
    Aps_Send_Coordinator m_coordinator;
    Pickup_Reference m_pickup;
    // The sync task registered for this entry while the link is up.
    Request_Target* m_syncTarget = nullptr;
    std::atomic<bool> m_linkUp{false};
    // A message-only window on the entry's thread, which shows received notes.
    HWND m_noteWindow = nullptr;
    // Received notes not shown yet, and whether this entry's note dialog is open (the entry's
    // window thread only).
    std::deque<CString> m_waitingNotes;
    bool m_showingNotes = false;
};
