/*
 * Turns the commands of an entry's window into requests for that entry's delivery task. Before
 * they look at the collected files or the delivery settings, the window commands call LoadEntry,
 * which fills in the entry and points the queue at it. The shared steps of the base class then
 * edit the note, ask the user and hand requests to submit, which prefers the replaceable sink to
 * the real task. Results meant for a window are mostly posted to it as WM_COMMAND messages, since
 * the wizard command runs on a thread of its own.
 */
#include "deliverycmds/cmd_delivery.h"

#include <memory>
#include <mutex>
#include <utility>

#include "classes/base/osc_hook.h"
#include "programwindows/kv_program_windows.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "connection/cnt_kv.h"
#include "covernotes/request_task_cover_note.h"
#include "deliverycmds/cover_note_dlg.h"
#include "deliverycmds/delivery_choices.h"
#include "deliverycmds/delivery_cmds_ids.h"
#include "deliverycmds/delivery_wizard.h"
#include "entrywindow/entry_delivery.h"
#include "entrywindow/entry_delivery_deadline.h"
#include "entrywindow/thd_kestravon.h"
#include "fileexchange/request_filesend.h"
#include "pickup/pickup_requests.h"
#include "pickup/req_file_pickup_notify.h"
#include "settings/aps_queued_file_settings.h"

namespace {

// The seams, set by tests while no command runs.
Osc_Hook<Cmd_Delivery_Base::Request_Sink> g_sink;
Osc_Hook<Cmd_Delivery_Base::Note_Editor> g_noteEditor;
Osc_Hook<Cmd_Instant_Delivery::Wizard_Runner> g_wizardRunner;

// Null when there is no caller thread. Deliver then leaves the window alone, and dialogs get a
// null owner.
HWND EntryFrame() {
    Thd_Kestravon* thread = Thd_Kestravon::GetCallerThread();
    return thread ? thread->GetFrameWindow() : nullptr;
}

}  // namespace

// ---- Shared steps ------------------------------------------------------------------------------

Cmd_Delivery_Base::Cmd_Delivery_Base(bool threaded) : Gui_Window_Command_Template(threaded) {}

Cmd_Delivery_Base::Cmd_Delivery_Base(const Cmd_Delivery_Base& other)
    : Gui_Window_Command_Template(other), m_entry(other.m_entry), m_note(other.m_note),
      m_entryLoaded(other.m_entryLoaded) {
    // The queue is not copied but built anew, so it has to be pointed at the entry again by name.
    // A source that has not loaded its entry has no name to give yet, and LoadEntry does this
    // later.
    if (m_entryLoaded) m_queue.SetQualifier(m_entry.getName());
}

Cmd_Delivery_Base::Request_Sink Cmd_Delivery_Base::SetRequestSink(Request_Sink sink) { return g_sink.Set(std::move(sink)); }

Cmd_Delivery_Base::Note_Editor Cmd_Delivery_Base::SetNoteEditor(Note_Editor editor) {
    return g_noteEditor.Set(std::move(editor));
}

void Cmd_Delivery_Base::LoadEntry() {
    if (m_entryLoaded) return;
    if (!Thd_Kestravon::GetCallerEntry(m_entry))
        EXC_THROW(new Exc_Invalid_State("Cmd_Delivery_Base::LoadEntry", "The entry is no longer in the phonebook."));
    m_queue.SetQualifier(m_entry.getName());
    // Set last, so a LoadEntry that throws leaves the command unloaded and a later call tries
    // again.
    m_entryLoaded = 1;
}

bool Cmd_Delivery_Base::isConnected() const { return connectionStatus() == 1; }

// A missing connection counts as status 0. Since isConnected accepts only 1, it is false both then
// and for any other status.
int Cmd_Delivery_Base::connectionStatus() const {
    Cnt_KV* connection = Thd_Kestravon::GetCallerThread()->GetConnection();
    return connection ? connection->GetStatus() : 0;
}

bool Cmd_Delivery_Base::isQueueEmpty() {
    Aps_Send_Entry_Iterator waiting(&m_queue);
    return waiting.GetTotalCount() == 0;
}

void Cmd_Delivery_Base::submit(const Request_Task& request) {
    // The sink is taken into a local first, so the test and the call use the same function even if
    // the hook is changed in between.
    if (Request_Sink sink = g_sink.Get()) {
        sink(request);
        return;
    }
    Thd_Kestravon::GetCallerThread()->GetDeployTask().Submit(request);
}

int Cmd_Delivery_Base::ShowMessage(UINT textId, UINT style) {
    CString text;
    text.LoadString(textId);
    Gui_Message_Box box(text, AfxGetAppName(), style);
    return box.show(EntryFrame());
}

void Cmd_Delivery_Base::Deliver() {
    if (deliverySettings().showProgress) {
        if (HWND frame = EntryFrame()) {
            // The asynchronous call does not wait for the window's thread, which matters because
            // the wizard command gets here from another thread.
            if (::IsIconic(frame)) ::ShowWindowAsync(frame, SW_RESTORE);
            ::SetForegroundWindow(frame);
        }
    }
    submit(Request_FileSend_Commit());
    // "Notify me if unable to deliver by <deadline>": the deadline is set as the delivery
    // starts, from the files it takes.
    if (deliverySettings().notifyOnFailure)
        submit(Req_Delivery_Deadline(
            Entry_Delivery::DeadlineOf(m_entry.getName(), deliverySettings(), Req_Delivery_Deadline::Now())));
}

int Cmd_Delivery_Base::EditCoverNote(bool sendOnOk, bool withDelivery) {
    LoadEntry();
    Aps_Cover_Note_Container notes;
    notes.SetQualifier(m_entry.getName());
    const bool stored = notes.GetCount() > 0;
    // The first stored note is the one edited. Without one, m_note goes to the editor as the
    // command holds it.
    if (stored) m_note = *notes.GetFirst();
    if (m_note.getText().IsEmpty()) m_note.setText(m_entry.getName());
    m_note.setMode(withDelivery ? Aps_Cover_Note::CoverNoteTo : Aps_Cover_Note::NoteTo);

    Note_Editor editor = g_noteEditor.Get();
    const int answer = editor ? editor(m_note, m_entry.getName(), EntryFrame())
                              : CoverNote_Dlg::Edit(m_note, m_entry.getName(), EntryFrame());
    // Any answer other than IDOK becomes IDCANCEL, so callers have two results to tell apart. The
    // stored note is not touched in that case.
    if (answer != IDOK) return IDCANCEL;
    if (stored) {
        // Called for the container's position, not for its result: Update is given the new values
        // but not which record they belong to.
        notes.GetFirst();
        notes.Update(&m_note);
    } else {
        notes.Insert(&m_note);
    }
    // Callers that pass false send the note themselves, because they choose the moment and whether
    // it should connect at once.
    if (sendOnOk) SendCoverNote(true);
    return IDOK;
}

// The request carries the note itself, so what goes out is the note as edited here, even if the
// entry's stored note changes before the request runs.
void Cmd_Delivery_Base::SendCoverNote(bool connectNow) { submit(Request_Task_Cover_Note(m_note, connectNow)); }

void Cmd_Delivery_Base::QueueForPickup() {
    if (!Aps_IsAnswerModeListening()) {
        // Nobody could pick the files up from a PC that does not take calls.
        if (ShowMessage(IDS_DELIVERY_WAIT_FOR_CALLS, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        if (Cnt_KV* connection = Thd_Kestravon::GetCallerThread()->GetConnection()) connection->Listen();
    }
    if (deliverySettings().notifyOtherPerson) submit(Req_File_Pickup_Notify(m_entry.getName()));
}

// ---- 40051 Deliver Now ---------------------------------------------------------------------------

Gui_Window_Command* Cmd_Deliver_Now::clone(bool withContents) const {
    // With contents, the clone keeps the entry, the note and the loaded flag, and its LoadEntry
    // does nothing. Without them it starts empty and loads the calling thread's entry when it
    // executes.
    return withContents ? new Cmd_Deliver_Now(*this) : new Cmd_Deliver_Now;
}

bool Cmd_Deliver_Now::isEnabled(CCmdUI* ui) {
    // MFC sets m_pMenu for a menu item but not for a toolbar button, so only the menu wording
    // follows the connection.
    if (ui && ui->m_pMenu) {
        CString text;
        if (text.LoadString(Delivery_DeliverItemText(isConnected()))) ui->SetText(text);
    }
    // Stays enabled with nothing collected, as execute answers that case with a message.
    if (ui) ui->Enable(TRUE);
    return true;
}

void Cmd_Deliver_Now::execute(Aps_File_Collector_Bar*) {
    LoadEntry();
    const bool connected = isConnected();
    if (isQueueEmpty()) {
        ShowMessage(Delivery_EmptyCollectorText(connected), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // When connected, the test stops at its first part and no note is asked for. Otherwise OK
    // submits the note ahead of the files, and Cancel gives up the whole delivery.
    if (!connected && deliverySettings().promptForCoverNote && EditCoverNote(true, true) != IDOK) return;
    Deliver();
}

// ---- 40052 Queue for Pickup ----------------------------------------------------------------------

Gui_Window_Command* Cmd_Queue_For_Pickup::clone(bool withContents) const {
    return withContents ? new Cmd_Queue_For_Pickup(*this) : new Cmd_Queue_For_Pickup;
}

bool Cmd_Queue_For_Pickup::isEnabled(CCmdUI* ui) {
    const bool enabled = !isConnected();
    if (ui) {
        ui->Enable(enabled);
        ui->SetCheck(getTypedWindow()->isQueuedForPickup() ? 1 : 0);
    }
    return enabled;
}

void Cmd_Queue_For_Pickup::execute(Aps_File_Collector_Bar* bar) {
    // The command is a toggle: when the mark is already set it is only taken back, with no entry
    // loaded and no question asked.
    if (bar->isQueuedForPickup()) {
        bar->setQueuedForPickup(false);
        return;
    }
    LoadEntry();
    if (isQueueEmpty()) {
        ShowMessage(IDS_DELIVERY_EMPTY_QUEUE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    bool noteConfirmed = false;
    if (deliverySettings().promptForCoverNote) {
        // The false keeps the note from being sent at once. It goes out further down, after
        // QueueForPickup, and with connectNow false, so that queuing does not itself open a
        // connection.
        if (EditCoverNote(false, true) != IDOK) return;
        noteConfirmed = true;
    }
    QueueForPickup();
    if (noteConfirmed) SendCoverNote(false);
    // Set last, so an empty queue or a cancelled note leaves the collector unmarked.
    bar->setQueuedForPickup(true);
}

// ---- 33636 Send Note -----------------------------------------------------------------------------

Gui_Window_Command* Cmd_Send_Note::clone(bool withContents) const {
    return withContents ? new Cmd_Send_Note(*this) : new Cmd_Send_Note;
}

void Cmd_Send_Note::execute(Aps_File_Collector_Bar* bar) {
    LoadEntry();
    bool withFiles = false;
    // Files already queued for pickup are not offered, as they wait for the other person. The
    // answer takes effect only after the note is confirmed, so cancelling the note sends neither.
    if (!isQueueEmpty() && !bar->isQueuedForPickup())
        withFiles = ShowMessage(IDS_DELIVERY_NOTE_WITH_FILES, MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (EditCoverNote(true, false) != IDOK) return;
    if (withFiles) Deliver();
}

// ---- 40060 Queue for Pickup prompt ---------------------------------------------------------------

Gui_Window_Command* Cmd_Queue_For_Pickup_Prompt::clone(bool withContents) const {
    return withContents ? new Cmd_Queue_For_Pickup_Prompt(*this) : new Cmd_Queue_For_Pickup_Prompt;
}

void Cmd_Queue_For_Pickup_Prompt::execute(Aps_File_Collector_Bar* bar) {
    LoadEntry();
    if (isQueueEmpty() || bar->isQueuedForPickup()) return;
    // Yes only sets the collector's mark: unlike Cmd_Queue_For_Pickup, this asks for no note and
    // does not go through QueueForPickup.
    if (ShowMessage(IDS_DELIVERY_QUEUE_PROMPT, MB_YESNO | MB_ICONQUESTION) == IDYES) bar->setQueuedForPickup(true);
}

// ---- 33660 Accepted dropped items ----------------------------------------------------------------

Gui_Window_Command* Cmd_Accepted_Dropped_Items::clone(bool withContents) const {
    return withContents ? new Cmd_Accepted_Dropped_Items(*this) : new Cmd_Accepted_Dropped_Items;
}

void Cmd_Accepted_Dropped_Items::execute(Aps_File_Collector_Bar* bar) {
    LoadEntry();
    const UINT next = Delivery_FollowUpCommand(connectionStatus(), deliverySettings(), bar->isQueuedForPickup());
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) return;
    // A follow-up of 0 means there is none. The refresh is posted in either case, and after the
    // follow-up, so the window takes the two messages in that order.
    if (next) main->PostMessage(WM_COMMAND, next, 0);
    main->PostMessage(WM_COMMAND, Delivery_Command::RefreshEntryWindow, 0);
}

// ---- 40050 Delivery wizard -----------------------------------------------------------------------

Cmd_Instant_Delivery::Wizard_Runner Cmd_Instant_Delivery::SetWizardRunner(Wizard_Runner runner) {
    return g_wizardRunner.Set(std::move(runner));
}

Gui_Window_Command* Cmd_Instant_Delivery::clone(bool withContents) const {
    // The atomic window handle cannot be copied, so the class has a copy constructor of its own
    // that leaves it null: a clone never refers to the wizard of the command it came from.
    return withContents ? new Cmd_Instant_Delivery(*this) : new Cmd_Instant_Delivery;
}

void Cmd_Instant_Delivery::execute(Aps_File_Collector_Bar* bar) {
    // Kept as a plain handle for the messages posted to the collector later, which do not make
    // this thread wait for the collector's.
    const HWND barWindow = bar->GetSafeHwnd();
    if (HWND open = Delivery_FindOpenWizard(bar->getEntryKey())) {
        ::PostMessageA(open, WM_COMMAND, Delivery_Command::ShowDeliveryWindow, 0);
        ::SetForegroundWindow(open);
        ::PostMessageA(barWindow, WM_COMMAND, Delivery_Command::RefreshEntryWindow, 0);
        return;
    }
    LoadEntry();
    m_entry.setDialogMode(Aps_Kestravon_Entry::Delivery);
    const HWND frame = EntryFrame();
    // A failed delivery the user tries again starts on the choices page: the files are those
    // already chosen, what is to be decided again is how and when.
    Thd_Kestravon* thread = Thd_Kestravon::GetCallerThread();
    const int firstPage = thread && thread->IsNewDelivery() ? kChoicesPage : kFilesPage;
    Wizard_Runner runner = g_wizardRunner.Get();
    // Execute is held up inside the wizard while it is open, so onStop has to come from another
    // thread. That is why the handle is stored in an atomic.
    auto shown = [this](HWND wizard) { m_wizard = wizard; };
    const int result =
        runner ? runner(m_entry, frame, firstPage, shown) : Delivery_RunWizard(m_entry, frame, firstPage, shown);
    // Cleared once the wizard has returned, so a late onStop does not post to a window that is
    // gone, whose handle Windows may have given to another one.
    m_wizard = nullptr;
    // Leaving here keeps the new-delivery mark as it was and does not save the entry, so choices
    // made in a cancelled wizard are dropped.
    if (result != IDOK) {
        // A window opened minimised only for the wizard goes with it.
        if (frame && ::IsIconic(frame)) ::PostMessageA(frame, WM_CLOSE, 0, 0);
        return;
    }
    // The retried delivery is handed over: the next wizard shows the files again, even when
    // no notice of this delivery's end comes to clear the mark.
    if (thread) thread->SetNewDelivery(false);
    // Saved before the queue is checked, so the choices are kept even if no files are left to
    // deliver.
    Thd_Kestravon::SaveCallerEntry(m_entry);
    if (isQueueEmpty()) {
        ShowMessage(IDS_DELIVERY_WIZARD_EMPTY, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const bool queue = deliverySettings().deliveryMode == Aps_Instant_Delivery_Settings::QueueForPickup;
    // Cancelling the note here drops only the note, and the delivery goes on, unlike in
    // Cmd_Deliver_Now and Cmd_Queue_For_Pickup. The note connects at once for a direct delivery
    // (queue false gives connectNow true) and waits when the files are queued.
    if (deliverySettings().promptForCoverNote && EditCoverNote(false, true) == IDOK) SendCoverNote(!queue);
    if (queue) {
        QueueForPickup();
        // The collector lives on the entry's thread: the flag is stored here and the
        // collector shows it when it refreshes.
        Aps_SetQueuedForPickup(m_entry.getName(), true);
        ::PostMessageA(barWindow, WM_COMMAND, Delivery_Command::RefreshEntryWindow, 0);
    } else {
        Deliver();
    }
}

void Cmd_Instant_Delivery::onStop() {
    // The handle is read once, so the test and the post use the same value. The message is posted
    // because the window belongs to the wizard's thread, and execute then ends on its cancel path.
    if (HWND wizard = m_wizard.load()) ::PostMessageA(wizard, WM_COMMAND, IDCANCEL, 0);
}

// ---- 33639 Pick up queued files, 33686 No files queued ------------------------------------------

bool Cmd_Pickup_Queued_Files::isEnabled(CCmdUI* ui) {
    Cnt_KV* connection = Thd_Kestravon::GetCallerThread()->GetConnection();
    // The same rule as Cmd_Delivery_Base::isConnected, written out because this class does not
    // derive from it.
    const bool enabled = !connection || connection->GetStatus() != 1;
    if (ui) ui->Enable(enabled);
    return enabled;
}

void Cmd_Pickup_Queued_Files::execute() {
    const CString entry = Thd_Kestravon::GetCallerEntryKey();
    {
        // The table lives only in this block, so the pickup flag is stored and the table is closed
        // before the request is handed over.
        Aps_Queued_File_Settings_Container table;
        table.SetQualifier(entry);
        Aps_Queued_File_Settings settings;
        // An existing record is read first so that its other fields are written back unchanged. An
        // entry without a record gets one with default values and the flag set.
        if (table.GetCount() > 0) settings = *table.GetFirst();
        settings.setPickupRequested(true);
        if (table.GetCount() > 0) {
            table.GetFirst();
            table.Update(&settings);
        } else {
            table.Insert(&settings);
        }
    }
    const Req_Pickup_Queued_Files request(false);
    // Uses the same sink as the window commands, so a test sees this request too. Their submit is
    // a protected member and cannot be called from here.
    if (Cmd_Delivery_Base::Request_Sink sink = g_sink.Get()) {
        sink(request);
        return;
    }
    Thd_Kestravon::GetCallerThread()->GetDeployTask().Submit(request);
}

void Cmd_No_Files_Queued::execute() {
    CString text;
    text.LoadString(IDS_DELIVERY_NOTHING_QUEUED);
    // Built directly, since ShowMessage is a protected member of Cmd_Delivery_Base.
    Gui_Message_Box box(text, AfxGetAppName(), MB_OK | MB_ICONINFORMATION);
    box.show(EntryFrame());
}

// ---- Registration --------------------------------------------------------------------------------

void DeliveryCmds_Register() {
    static std::once_flag once;
    // A second call registers nothing, and one made at the same time on another thread waits until
    // the tables are filled. The commands that work on a collector go into the window command
    // table, while the last two execute without one and go into the plain table.
    std::call_once(once, [] {
        Gui_Window_Command_Table::Register(Delivery_Command::InstantDelivery, new Cmd_Instant_Delivery);
        Gui_Window_Command_Table::Register(Delivery_Command::DeliverNow, new Cmd_Deliver_Now);
        Gui_Window_Command_Table::Register(Delivery_Command::SendNote, new Cmd_Send_Note);
        Gui_Window_Command_Table::Register(Delivery_Command::QueueForPickup, new Cmd_Queue_For_Pickup);
        Gui_Window_Command_Table::Register(Delivery_Command::QueueForPickupPrompt, new Cmd_Queue_For_Pickup_Prompt);
        Gui_Window_Command_Table::Register(Delivery_Command::AcceptedDroppedItems, new Cmd_Accepted_Dropped_Items);
        Gui_Command_Table::Register(Delivery_Command::PickupQueuedFiles, new Cmd_Pickup_Queued_Files);
        Gui_Command_Table::Register(Delivery_Command::NoFilesQueued, new Cmd_No_Files_Queued);
    });
}
