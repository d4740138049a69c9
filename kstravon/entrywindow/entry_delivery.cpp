/*
 * Connects one entry's deliveries, run on its task and channel threads, with what the user sees on
 * the entry's window thread. The constructor registers the object for the entry's task and makes a
 * hidden window; work for the user interface is posted to that window or to the entry's frame. A
 * received note goes from PostShowNote through NoteWindowProc into a deque, which ShowWaitingNotes
 * empties. An ended delivery arrives in DeliveryEnded, which stores its figures, notifies by the
 * entry's settings and may post a result notice. m_linkUp gates the link and sync requests between
 * LinkStarted and LinkEnded, and the destructor undoes the registrations before the members go.
 */
#include "entrywindow/entry_delivery.h"

#include <memory>
#include <mutex>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/osc_hook.h"
#include "classes/win32/tasks/deploy_task.h"
#include "connection/cnt_entry_window.h"
#include "connection/cnt_kv.h"
#include "delivery/aps_delivery_rules.h"
#include "entrywindow/entry_progress_window.h"
#include "entrywindow/kestravon_main_frame.h"
#include "fileexchange/fileexchange_display.h"
#include "fileexchange/request_filesend.h"
#include "queue/aps_send_entry_container.h"
#include "queue/aps_send_queue_throughput.h"
#include "resultnotice/aps_kestravon_sent_message.h"
#include "settings/aps_display_settings.h"
#include "settings/aps_table.h"
#include "syncchannel/deploy_sync.h"
#include "syncchannel/request_sync_xfr.h"

namespace {

constexpr const char kNoteWindowClass[] = "Kestravon_Entry_Notes";

// Both hooks are shared by the entries of the program. Each use takes the present value with Get,
// so a replacement applies from the next note or notice.
Osc_Hook<Entry_Delivery::Note_Shower> g_noteShower;
Osc_Hook<Aps_FxNotice_Outlets> g_noticeOutlets;

// The program shows one note dialog at a time: set while one is open, whichever entry's.
std::atomic<bool> g_noteDialogOpen{false};
// How an entry whose notes wait for another entry's dialog tries again.
constexpr UINT_PTR kNoteRetryTimer = 1;
// A note that waits can appear this long after the other dialog has closed, or later when its
// thread is busy.
constexpr UINT kNoteRetryMilliseconds = 250;

// A window class belongs to the process while each entry makes its own window of it, so only the
// first call registers. A failed registration shows up later as a null m_noteWindow.
void RegisterNoteWindowClass(WNDPROC procedure) {
    static std::once_flag once;
    std::call_once(once, [procedure] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kNoteWindowClass;
        ::RegisterClassA(&windowClass);
    });
}

// The group's files one by one as the notice counts them: the group's bytes on the first.
void AddGroup(Aps_FileExchange_Notification& notice, int code, const Aps_Send_Outcome::Group& group) {
    // A group of 3 files with 900 bytes becomes results of 900, 0 and 0 bytes, so count and total
    // come out right although the size of a single file is not known here. A group with a count of
    // 0 adds nothing.
    for (int i = 0; i < group.count; ++i) notice.AddResult(code, i == 0 ? group.bytes : Gfc_uInt64(0ull));
}

}  // namespace

// Members are initialised in the order the class declares them, so m_entryName has to stay
// declared before m_coordinator, which is built from it.
Entry_Delivery::Entry_Delivery(Cnt_Entry_Window& entry, Cnt_KV& connection)
    : m_entry(entry), m_connection(connection), m_entryName(entry.GetEntryKey()), m_coordinator(m_entryName, this) {
    Deploy_Task& task = m_entry.GetDeployTask();
    Delivery_SetEntryFor(&task, this);
    FileSend_SetCoordinatorForTask(&task, &m_coordinator);
    RegisterNoteWindowClass(&NoteWindowProc);
    // A window's messages are handled by the thread that created it, so this must run on the
    // entry's window thread. If it fails the object goes on without the window: PostShowNote drops
    // its message and RequestWindow returns null.
    m_noteWindow = ::CreateWindowExA(0, kNoteWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     ::GetModuleHandleA(nullptr), nullptr);
    // NoteWindowProc finds the object through this value and reads null before it is set and after
    // the destructor has cleared it.
    if (m_noteWindow) ::SetWindowLongPtrA(m_noteWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // What the peer sends shows its progress too.
    m_connection.SetReceiveDisplayMaker([this]() -> FileExchange_Display_Base* {
        return new FileExchange_Display(*this, false);
    });
}

Entry_Delivery::~Entry_Delivery() {
    // The installed maker captured this object's address, so it has to leave the connection before
    // the object is gone.
    m_connection.SetReceiveDisplayMaker(nullptr);
    Deploy_Task& task = m_entry.GetDeployTask();
    FileSend_SetCoordinatorForTask(&task, nullptr);
    Delivery_SetEntryFor(&task, nullptr);
    if (m_syncTarget) Delivery_SetEntryFor(m_syncTarget, nullptr);
    if (m_noteWindow) {
        // Notes posted and not shown yet go with the window.
        MSG message;
        // The message owns a heap string, and destroying the window would discard the message
        // without freeing it.
        while (::PeekMessageA(&message, m_noteWindow, kShowNoteMessage, kShowNoteMessage, PM_REMOVE))
            delete reinterpret_cast<CString*>(message.lParam);
        // Posted progress steps own heap memory too, a shared_ptr each, which would otherwise keep
        // their progress windows alive for good.
        Entry_Progress_Window::DropPosted(m_noteWindow, kProgressWindowMessage);
        ::KillTimer(m_noteWindow, kNoteRetryTimer);
        ::SetWindowLongPtrA(m_noteWindow, GWLP_USERDATA, 0);
        ::DestroyWindow(m_noteWindow);
    }
}

// LinkStarted calls this again with the connection's sync task, so the same task may come twice.
// Only a different earlier task is unregistered, which leaves one sync task at most naming this
// entry.
void Entry_Delivery::SyncTaskOpening(Request_Target& sync) {
    if (m_syncTarget && m_syncTarget != &sync) Delivery_SetEntryFor(m_syncTarget, nullptr);
    m_syncTarget = &sync;
    Delivery_SetEntryFor(m_syncTarget, this);
}

void Entry_Delivery::LinkStarted() {
    if (Deploy_Sync* sync = m_connection.GetSyncTask()) SyncTaskOpening(*sync);
    // Set last, so that a thread which sees the link up also finds the sync task registered, if
    // there is one.
    m_linkUp = true;
}

void Entry_Delivery::LinkEnded() {
    // Cleared first, so that PostOnSync and RequestReceiveChannel refuse new work before the
    // pickup and the sync registration are wound up.
    m_linkUp = false;
    m_pickup.LinkEnded(*this);
    if (m_syncTarget) Delivery_SetEntryFor(m_syncTarget, nullptr);
    m_syncTarget = nullptr;
}

// A note on its way to the user is in the open dialog, in the deque or still in the thread's
// message queue, and the three are checked in turn.
bool Entry_Delivery::HasNotesWaiting() const {
    if (m_showingNotes || !m_waitingNotes.empty()) return true;
    // A note posted and not taken in yet.
    MSG message;
    // PM_NOREMOVE leaves the message for NoteWindowProc. PeekMessage sees only the calling
    // thread's messages, so from another thread a posted note would be missed.
    return m_noteWindow && ::PeekMessageA(&message, m_noteWindow, kShowNoteMessage, kShowNoteMessage, PM_NOREMOVE);
}

void Entry_Delivery::DeliverNow() { m_entry.GetDeployTask().Submit(Request_FileSend_Commit()); }

// ---- Delivery_Entry_Interface -------------------------------------------------------------------

void Entry_Delivery::PostOnSync(const Request_Base& request) {
    // A link that is down, a missing sync task and a refused post look alike to the caller: each
    // throws a communication error. RequestReceiveChannel meets the same cases with false instead.
    Deploy_Sync* sync = m_linkUp ? m_connection.GetSyncTask() : nullptr;
    if (!sync || !sync->Post(request)) EXC_THROW(new Exc_Communication_Error(0));
}

void Entry_Delivery::AddConnectRef() { m_connection.AddConnectRef(); }

void Entry_Delivery::ReleaseConnectRef() { m_connection.ReleaseConnectRef(); }

void Entry_Delivery::RemoveTaskRequest(DWORD requestId) { m_entry.GetDeployTask().RemoveRequest(requestId); }

void Entry_Delivery::PostShowNote(const CString& path) {
    // The copy outlives the caller's string, as the window thread reads it later. NoteWindowProc
    // owns it once the post succeeds; after a failure it is freed here and the note's file stays
    // where it is.
    auto* posted = new CString(path);
    if (!m_noteWindow || !::PostMessageA(m_noteWindow, kShowNoteMessage, 0, reinterpret_cast<LPARAM>(posted)))
        delete posted;
}

void Entry_Delivery::PostFrameCommand(UINT command) {
    // With an LPARAM of 0 the frame takes this for a menu choice. Posting keeps the calling thread
    // from waiting for the window thread; with no frame the command is dropped.
    if (HWND frame = m_entry.GetFrameWindow()) ::PostMessageA(frame, WM_COMMAND, command, 0);
}

LRESULT CALLBACK Entry_Delivery::NoteWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kProgressWindowMessage) {
        // Handled before the object is looked up, because a progress step carries its own window
        // and needs nothing from this entry.
        Entry_Progress_Window::OnCourierMessage(wParam, lParam);
        return 0;
    }
    auto* self = reinterpret_cast<Entry_Delivery*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_TIMER && wParam == kNoteRetryTimer) {
        ::KillTimer(window, kNoteRetryTimer);
        if (self) self->ShowWaitingNotes();
        return 0;
    }
    if (message != kShowNoteMessage) return ::DefWindowProcA(window, message, wParam, lParam);
    // Takes the string over at once, so it is freed on each way out, also when the object is no
    // longer attached to the window.
    std::unique_ptr<CString> path(reinterpret_cast<CString*>(lParam));
    if (!self) return 0;
    // Queued before showing is tried: if a dialog is open, ShowWaitingNotes returns and the note
    // keeps its place in the deque.
    self->m_waitingNotes.push_back(*path);
    self->ShowWaitingNotes();
    return 0;
}

// Two flags guard this. m_showingNotes stops a nested call, made when a message reaches
// NoteWindowProc while a dialog waits for the user; g_noteDialogOpen keeps out the other entries,
// whose windows may be on other threads.
void Entry_Delivery::ShowWaitingNotes() {
    // This entry's dialog is open: the notes that came meanwhile follow it.
    if (m_showingNotes) return;
    bool open = false;
    // Test and set are one atomic step, so two entries cannot both win. The loser sets a timer,
    // because blocking would stop its own window thread. Setting the same timer id again restarts
    // that timer and adds no second one.
    if (!g_noteDialogOpen.compare_exchange_strong(open, true)) {
        if (!m_waitingNotes.empty()) ::SetTimer(m_noteWindow, kNoteRetryTimer, kNoteRetryMilliseconds, nullptr);
        return;
    }
    m_showingNotes = true;
    // The deque is looked at anew after each dialog, so notes queued by nested calls are shown in
    // this same pass, in order of arrival.
    while (!m_waitingNotes.empty()) {
        // Copied and taken out before the dialog opens, since the deque can change while it is
        // open.
        const CString path = m_waitingNotes.front();
        m_waitingNotes.pop_front();
        ShowNote(path);
    }
    m_showingNotes = false;
    g_noteDialogOpen = false;
}

// The settings are loaded for each note, so a change counts from the next one. The early returns
// leave the note's file in place.
void Entry_Delivery::ShowNote(const CString& path) {
    Aps_Display_Settings display;
    Aps_Display_Settings_Container table;
    Aps_LoadFirst(table, display);
    if (!ShowsReceivedNotes(display, m_connection.IsOriginating())) return;
    const Note_Shower shower = g_noteShower.Get();
    if (!shower) return;
    HWND frame = m_entry.GetFrameWindow();
    // No frame at all is accepted and the dialog then has no owner, but a frame already destroyed
    // cannot own one.
    if (frame && !::IsWindow(frame)) return;
    // Windows hides the windows owned by a minimised one, so the dialog would not be seen unless
    // the frame is restored first.
    if (frame && ::IsIconic(frame)) ::ShowWindow(frame, SW_RESTORE);
    // Cancel lets the note go: the file goes for good, not to the recycle bin.
    if (shower(m_entryName, path, frame) == IDCANCEL) ::DeleteFileA(path);
}

bool Entry_Delivery::ShowsReceivedNotes(const Aps_Display_Settings& display, bool placedTheCall) {
    return placedTheCall ? display.showsOnCoverNotesWhenICall() : display.showsOnCoverNotesFromCallers();
}

// ---- Aps_Send_Entry_Context -------------------------------------------------------------------

Link* Entry_Delivery::GetLink() { return m_linkUp ? &m_entry.GetLink() : nullptr; }

Deploy_Task_Interface* Entry_Delivery::GetDeliveryTask() { return &m_entry.GetDeployTask(); }

bool Entry_Delivery::RequestReceiveChannel(const CString& channelName) {
    Deploy_Sync* sync = m_linkUp ? m_connection.GetSyncTask() : nullptr;
    return sync && sync->Post(Request_Sync_Xfr(channelName));
}

FileExchange_Display_Base* Entry_Delivery::CreateSendingDisplay() { return new FileExchange_Display(*this, true); }

// The entry's settings govern Notify alone, while the result notice depends on the counts. With 3
// of 5 files delivered it is posted; with 5 of 5 neither the notice nor ReleaseHeldFiles is
// reached.
void Entry_Delivery::DeliveryEnded(const Aps_Send_Outcome& outcome) {
    const Aps_FileExchange_Notification notice = NoticeOf(outcome);
    Aps_Instant_Delivery_Container table;
    table.SetQualifier(m_entryName);
    Aps_Instant_Delivery_Settings settings(m_entryName);
    Aps_LoadFirst(table, settings);
    {
        // The last delivery's figures stay with the entry.
        Aps_FileExchange_Notification_Container stored;
        stored.SetQualifier(m_entryName);
        Aps_StoreAsFirst(stored, notice);
    }
    const Aps_FxNotice_Outlets outlets = g_noticeOutlets.Get();
    notice.Notify(m_entryName, ChoicesFor(settings, outcome), outlets);
    // The files the delivery gave back wait for the user's answer to the notice; with no
    // notice to answer they are free at once.
    if (outcome.delivered.count < outcome.scheduled.count && !PostResultNotice(notice, ResultCodeOf(outcome)))
        m_coordinator.ReleaseHeldFiles();
}

bool Entry_Delivery::NoticeMissedDeadline(const COleDateTime& deadline) {
    int count = 0;
    unsigned long long bytes = 0;
    {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier(m_entryName);
        const int records = queue.GetCount();
        for (int i = 0; i < records; ++i) {
            Aps_Send_Entry* entry = i == 0 ? queue.GetFirst() : queue.GetNext();
            // The number of records is read once, so a null entry ends the walk if the queue
            // yields fewer.
            if (!entry) break;
            const int state = entry->getState();
            if (state != Aps_Send_Entry::Waiting && state != Aps_Send_Entry::BeingSent) continue;
            ++count;
            bytes += entry->getSize().GetSize().GetValue();
        }
    }
    if (count == 0) return false;
    Aps_FileExchange_Notification notice;
    // The same files count as scheduled and as unsent: 2 files of 300 bytes together give 2
    // scheduled, 2 unsent and none delivered.
    notice.AddScheduled(count, bytes);
    notice.AddUnsent(count, bytes);
    return PostResultNotice(notice, Aps_Kestravon_Sent_Message::MissedDeadline, Aps_TimeAndDateText(deadline));
}

COleDateTime Entry_Delivery::DeadlineOf(const CString& entryName,
                                        const Aps_Instant_Delivery_Settings::Fields_Data& settings,
                                        const COleDateTime& now) {
    Aps_SendQueue_SetEntry(entryName);
    Aps_Send_Entry_Container queue;
    queue.SetQualifier(entryName);
    Aps_Send_Entry_Iterator waiting(&queue);
    Gfc_Time_Span estimate;
    // Stays zero when no estimate can be made; the deadline then rests on the present time and the
    // additional time.
    COleDateTimeSpan span(0, 0, 0, 0);
    if (Aps_SendQueue_Throughput().EstimateTimeRemaining(waiting.GetTotalSize(), estimate)) span = estimate;
    return Aps_DeliveryDeadline(now, span, settings.additionalTime);
}

bool Entry_Delivery::PostResultNotice(const Aps_FileExchange_Notification& notice, int resultCode,
                                      const CString& deadline) {
    Aps_Kestravon_Sent_Message::Figures figures;
    figures.entryName = m_entryName;
    figures.deadline = deadline;
    figures.time = COleDateTime::GetCurrentTime().Format();
    figures.scheduledCount = notice.GetScheduledCount();
    figures.scheduledSize = notice.ScheduledSizeText();
    figures.deliveredCount = notice.GetDeliveredCount();
    figures.deliveredSize = notice.DeliveredSizeText();
    figures.refusedCount = notice.GetRefusedCount();
    figures.refusedSize = notice.RefusedSizeText();
    figures.errorCount = notice.GetErrorCount();
    figures.errorSize = notice.ErrorSizeText();
    figures.unsentCount = notice.GetUnsentCount();
    figures.unsentSize = notice.UnsentSizeText();
    // Owned here until the post succeeds. Without a frame, or when the post fails, it is deleted
    // on return, and the false result lets DeliveryEnded release the held files.
    auto message = std::make_unique<Aps_Kestravon_Sent_Message>(resultCode);
    message->setFigures(figures);
    // The window takes the notice over once the message is posted.
    HWND frame = m_entry.GetFrameWindow();
    if (!frame || !::PostMessageA(frame, KestravonMainFrame::kSentMessageMessage,
                                  reinterpret_cast<WPARAM>(message.get()), 0))
        return false;
    // The frame may already be handling the message, so nothing here may use it any more; release
    // only forgets the pointer.
    message.release();
    return true;
}

int Entry_Delivery::ResultCodeOf(const Aps_Send_Outcome& outcome) {
    // An outcome with nothing scheduled counts as delivered, as 0 >= 0.
    if (outcome.delivered.count >= outcome.scheduled.count) return Aps_Kestravon_Sent_Message::Delivered;
    // A delivery cut short says why; one that went to its end lists the files it could not
    // deliver.
    if (outcome.unsent.count > 0) {
        // With 4 scheduled, 2 delivered, 2 unsent and status 7 the code is 12. With 3 delivered, 1
        // refused and none unsent the status is not looked at and the result is Undelivered, as it
        // is for a status not listed.
        switch (outcome.finalStatus) {
            case 5: return 7;   // you cancelled
            case 6: return 8;   // the other user cancelled
            case 7: return 12;  // the connection was lost
            case 13: return 9;  // a virus
            case Aps_Send_Coordinator::kStartFailedStatus: return 5;  // no exchange could be made
            default: break;
        }
    }
    return Aps_Kestravon_Sent_Message::Undelivered;
}

// ---- FileExchange_Display_Owner ----------------------------------------------------------------

std::shared_ptr<FileExchange_Progress_Window> Entry_Delivery::RequestWindow(FileExchange_Display& display,
                                                                            bool sending) {
    Entry_Progress_Window::Entry_Side side;
    side.entryName = m_entryName;
    side.frame = m_entry.GetFrameWindow();
    side.connection = &m_connection;
    side.placedTheCall = m_connection.IsOriginating();
    // Has to be owned by a shared_ptr, because RequestMake posts a reference taken with
    // shared_from_this. The dialog does not exist yet on return; it is made when the window thread
    // handles the posted step.
    auto window = std::make_shared<Entry_Progress_Window>(display, sending, side, m_noteWindow, kProgressWindowMessage);
    if (!window->RequestMake()) return nullptr;
    return window;
}

bool Entry_Delivery::GetConnectionFlag() const { return m_connection.IsEncrypting(); }

// ---- The notice ---------------------------------------------------------------------------------

Aps_FileExchange_Notification Entry_Delivery::NoticeOf(const Aps_Send_Outcome& outcome) {
    Aps_FileExchange_Notification notice;
    notice.AddScheduled(outcome.scheduled.count, outcome.scheduled.bytes);
    // The numbers are the result codes that stand for a delivered, a refused and a failed file.
    // Unsent files have no result of their own and are added as one sum, with the final status as
    // their reason.
    AddGroup(notice, 3, outcome.delivered);
    AddGroup(notice, 11, outcome.refused);
    AddGroup(notice, 8, outcome.failed);
    notice.AddUnsent(outcome.unsent.count, outcome.unsent.bytes);
    if (outcome.unsent.count > 0) notice.SetUnsentReason(outcome.finalStatus);
    return notice;
}

Aps_FxNotice_Choices Entry_Delivery::ChoicesFor(const Aps_Instant_Delivery_Settings& settings,
                                                const Aps_Send_Outcome& outcome) {
    const auto& fields = settings.fields();
    Aps_FxNotice_Choices choices;
    if (outcome.delivered.count == outcome.scheduled.count) {
        choices.notifyOnSuccess = fields.notifyOnSuccess != 0;
        choices.popup = fields.successPopUp != 0;
        choices.mail = fields.successMail != 0;
        choices.mailAddress = fields.successAddress;
    } else {
        // notifyOnSuccess carries the failure setting here: the choices hold whichever half of the
        // settings fits the outcome.
        choices.notifyOnSuccess = fields.notifyOnFailure != 0;
        choices.popup = fields.failurePopUp != 0;
        choices.mail = fields.failureMail != 0;
        choices.mailAddress = fields.failureAddress;
    }
    return choices;
}

// ---- Seams ----------------------------------------------------------------------------------------

Entry_Delivery::Note_Shower Entry_Delivery::SetNoteShower(Note_Shower shower) {
    return g_noteShower.Set(std::move(shower));
}

Aps_FxNotice_Outlets Entry_Delivery::SetNoticeOutlets(const Aps_FxNotice_Outlets& outlets) {
    return g_noticeOutlets.Set(outlets);
}
