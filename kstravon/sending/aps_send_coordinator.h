// Aps_Send_Coordinator: the bridge between an entry's send queue and the one file-send task
// that delivers it. A delivery commits the waiting files (state 1 -> 2), starts the task when
// the start request runs, hands it the committed files one after another and books each
// outcome:
//   - delivered (3) and refused by the receiver's rule (11, 12): the file leaves the queue;
//   - cancelled by a user (5, 6): back to waiting, counted as left unsent;
//   - cut off by a lost line (7): it stays committed, uncounted, so the delivery's start
//     request sends it again at the next call (Try Again, a retry, a restart);
//   - any other end (a file, sender or receiver error, a virus): back to waiting, counted as
//     failed, so the next delivery sends it again and the user is told.
// A file a finished delivery gave back to waiting (by its own outcome, or at the end when it
// was not reached) is held: no delivery commits it, whatever asks for one (a Deliver Now posted
// again, a pickup, a restored request), until the user has answered the result notice about it
// (ReleaseHeldFiles). The answer then says what becomes of it: retained, it waits for a later
// delivery; discarded, it leaves the queue. Files committed while the exchange ran are not
// held: the delivery asked for again takes them.
// A finished exchange (completed or cancelled) puts the committed files not sent back to
// waiting and reports the delivery's figures; an unfinished one (a lost link) leaves them
// committed for the next start. A delivery asked for while an exchange runs (its files
// committed, its start withdrawn) is asked for again once a finished exchange has put them back
// to waiting: files added at the very end of an exchange are not left behind. A withdrawn start
// that committed nothing new is not asked for again.
//
// One per open entry (its UI thread). Every operation takes the coordinator's lock: the task
// calls from its worker thread, the requests from theirs, the commands from the UI thread.
#pragma once

#include <afx.h>

#include <set>
#include <string>

#include "classes/base/osc_sync.h"
#include "classes/base/osc_thread_safety.h"
#include "fileexchange/request_filesend.h"
#include "sending/aps_send_base.h"
#include "sending/aps_send_outcome.h"

class Deploy_Task_Interface;
class FileExchange_Display_Base;
class Link;

// What the coordinator needs of its entry: the entry's thread gives it these.
class Aps_Send_Entry_Context {
public:
    virtual ~Aps_Send_Entry_Context() = default;
    // The entry's link (null while there is none).
    virtual Link* GetLink() = 0;
    // The entry's delivery-task queue, which holds the start request.
    virtual Deploy_Task_Interface* GetDeliveryTask() = 0;
    // Asks the peer, through the entry's synchronisation task, to open the receive channel.
    virtual bool RequestReceiveChannel(const CString& channelName) = 0;
    // A new progress display of the sending side (the caller's; null: none).
    virtual FileExchange_Display_Base* CreateSendingDisplay() = 0;
    // Posts (never sends) a command to the entry's window: 574 refreshes it after the queue
    // changed.
    virtual void PostFrameCommand(UINT command) = 0;
    // A finished delivery's figures, for the user's notice.
    virtual void DeliveryEnded(const Aps_Send_Outcome& outcome) = 0;
};

class Aps_Send_Coordinator : public Aps_Send_Base, public FileSend_Coordinator_Interface {
public:
    static constexpr UINT kRefreshCommand = 574;
    // The entry window's "Deliver Now", posted again for a delivery asked for while one ran.
    static constexpr UINT kDeliverNowCommand = 40051;
    // The status a delivery whose file-send task could not be started ends with: the
    // transfer's "sender error".
    static constexpr int kStartFailedStatus = 9;

    // The entry's name qualifies its send queue and its transfer settings; the context is not
    // owned and must outlive the coordinator.
    Aps_Send_Coordinator(const CString& entryName, Aps_Send_Entry_Context* context);
    ~Aps_Send_Coordinator() override;

    // Waiting files become committed to the delivery.
    void CommitWaitingFiles();
    // Committed files go back to waiting; their count and bytes are added to the arguments.
    void RequeueUnsentFiles(int& count, Gfc_uInt64& bytes);
    // The user has answered the notice of the files a finished delivery gave back (or none is
    // coming): later deliveries may commit them again.
    void ReleaseHeldFiles();
    // Starts the file-send task on the link under the start request's id; true when it
    // started. A start while a task runs withdraws that request (false), and the delivery is
    // asked for again when the running exchange has finished. A task that cannot be started
    // (no link, say) ends the delivery at once (false): the failure is logged, the committed
    // files wait again, the start request leaves the queue and the delivery is reported with
    // every file unsent (status kStartFailedStatus).
    bool StartSend(Link* link, DWORD requestId);

    // ---- The file-send requests' side ---------------------------------------------------
    void CommitQueuedFiles() override { CommitWaitingFiles(); }
    void StartSend(DWORD requestId) override;

    // ---- The sender's side ----------------------------------------------------------------
    using Aps_Send_Base::GetNextFile;
    void EndFileExchange(bool finished, int status) override;
    bool GetTotals(int& count, Gfc_uInt64& bytes) override;
    bool GetNextFile(CString& path) override;
    void FileDone(int status) override;

    // The figures booked so far for the delivery under way.
    Aps_Send_Outcome GetOutcome();

protected:
    void FileDoneFor(const CString& path, int status) override;

private:
    void RecountCommitted() OSC_REQUIRES(m_lock);
    // Committed files go back to waiting; when the delivery is over (hold), those it was
    // made with are held.
    void Requeue(int& count, Gfc_uInt64& bytes, bool hold) OSC_REQUIRES(m_lock);
    Aps_Xfer_Settings ReadTransferSettings();

    const CString m_entryName;
    Aps_Send_Entry_Context* const m_context;
    Osc_CriticalSection m_lock;
    bool m_changed OSC_GUARDED_BY(m_lock) = false;
    int m_committedCount OSC_GUARDED_BY(m_lock) = 0;
    Gfc_uInt64 m_committedBytes OSC_GUARDED_BY(m_lock);
    DWORD m_startRequestId OSC_GUARDED_BY(m_lock) = 0;
    // A start came while the exchange ran.
    bool m_startWithdrawn OSC_GUARDED_BY(m_lock) = false;
    CString m_currentFile OSC_GUARDED_BY(m_lock);
    // The files handed to the task in this exchange: none is handed twice.
    std::set<std::string> m_handedOut OSC_GUARDED_BY(m_lock);
    // The files given back to waiting whose notice the user has not answered yet.
    std::set<std::string> m_held OSC_GUARDED_BY(m_lock);
    // The files the delivery under way gave back to waiting (held once it has finished).
    std::set<std::string> m_givenBack OSC_GUARDED_BY(m_lock);
    // The files committed while the exchange ran (a start withdrawn): not held at its end, they
    // go with the delivery asked for again.
    std::set<std::string> m_late OSC_GUARDED_BY(m_lock);
    Aps_Send_Outcome m_outcome OSC_GUARDED_BY(m_lock);
};
