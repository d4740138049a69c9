#include "entrywindow/thd_kestravon.h"

#include "answermode/thd_doorman.h"
#include "programwindows/kv_program_windows.h"
#include "classes/base/exc_application.h"
#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/osc_sync.h"
#include "classes/win32/base/osc_resource_string.h"
#include "classes/win32/gui/base/app_gui.h"
#include "connection/cnt_call_receiver.h"
#include "connection/cnt_kv.h"
#include "connection/cnt_take_over.h"
#include "deliveryentry/entry_record_lock.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_entry_windows.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entrywindow/entry_delivery.h"
#include "entrywindow/kestravon_main_frame.h"
#include "syncchannel/deploy_sync.h"

Thd_Kestravon::Thd_Kestravon(const CString& entryName) : m_entryKey(entryName) {
    SetName(entryName);
    m_deployTask.SetEmptiedNotice([this] {
        if (HWND frame = m_frameToCheckWhenQueueEmpty.exchange(nullptr))
            ::PostMessageA(frame, kCallEndedMessage, 0, 0);
    });
}

Thd_Kestravon::~Thd_Kestravon() = default;

Thd_Kestravon* Thd_Kestravon::GetCallerThread() {
    auto* thread = dynamic_cast<Thd_Kestravon*>(Thd_Base::GetCallerTopLevelThread());
    if (!thread)
        EXC_THROW(new Exc_Invalid_State("Thd_Kestravon::GetCallerThread()", "Called from wrong thread context"));
    return thread;
}

CString Thd_Kestravon::GetCallerEntryKey() {
    Thd_Kestravon* thread = GetCallerThread();
    Osc_Lock lock(Entry_RecordLock());
    return thread->GetEntryName();
}

bool Thd_Kestravon::GetCallerEntry(Aps_Kestravon_Entry& entry) {
    Thd_Kestravon* thread = GetCallerThread();
    Osc_Lock lock(Entry_RecordLock());
    Aps_Kestravon_Entry_Container table;
    if (!table.containsName(thread->GetEntryName())) return false;
    entry = *table.findByName(thread->GetEntryName());
    return true;
}

void Thd_Kestravon::SaveCallerEntry(Aps_Kestravon_Entry& entry) {
    Thd_Kestravon* thread = GetCallerThread();
    Osc_Lock lock(Entry_RecordLock());
    Aps_Kestravon_Entry_Container table;
    table.findByName(thread->GetEntryName());
    table.Update(&entry);
}

bool Thd_Kestravon::Start(bool show) {
    m_show = show;
    {
        Osc_Lock lock(Entry_RecordLock());
        Aps_Kestravon_Entry_Container table;
        if (!Aps_IsPathSafeEntryName(m_entryKey) || !table.containsName(m_entryKey))
            EXC_THROW(new Exc_Application(kEntryNotFoundString, m_entryKey, CString()));
        m_entry = *table.findByName(m_entryKey);
        m_entryKey = m_entry.getName();
        SetName(m_entryKey);
    }
    // A copy that ended while connected left its mark; a call answer mode accepted for the
    // entry, whose window this may be, marked it for itself.
    if (m_entry.isConnected()) {
        m_entry.setConnected(false);
        ClearStoredConnectedMarkUnlessCallsComing();
    }
    return CreateThread(true) != FALSE;
}

bool Thd_Kestravon::IsConnected() { return m_connection && m_connection->GetStatus() == 1; }

HICON Thd_Kestravon::FrameIcon(const char* windowClass, const Aps_Kestravon_Entry& entry) {
    WNDCLASSA registered = {};
    if (::GetClassInfoA(AfxGetInstanceHandle(), windowClass, &registered)) return registered.hIcon;
    return entry.getIcon();
}

BOOL Thd_Kestravon::InitInstance() {
    try {
        if (Thd_Doorman* doorman = Thd_Doorman::Instance()) {
            doorman->AddWindowReference();
            m_holdsAnswerMode = true;
        }
        m_answerModeListening = Aps_IsAnswerModeListening();
        const CString windowClass = Aps_EntryWindowClass(m_entryKey);
        if (!Kv_RegisterFrameClass(windowClass, FrameIcon(windowClass, m_entry))) return FALSE;
        if (App_GUI* app = App_GUI::Current()) {
            if (m_show) app->LoadConfiguration();
        }
        m_bAutoDelete = TRUE;

        auto* frame = new KestravonMainFrame(*this, windowClass);
        if (!frame->LoadFrame(kFrameResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr)) {
            // A frame whose window was made and went deleted itself; one that never had a
            // window is still ours.
            if (m_frame == frame && !frame->GetSafeHwnd()) delete frame;
            m_frame = nullptr;
            return FALSE;
        }
        m_pMainWnd = frame;

        m_connection.reset(new Cnt_KV(*this, &m_deployTask));
        if (!m_deployTask.SetConnection(m_connection.get())) return FALSE;
        m_delivery.reset(new Entry_Delivery(*this, *m_connection));
        frame->ConnectChatBar(m_connection.get(), &m_deployTask);
        const CString baseKey = Osc_ResourceString(kBaseKeyString);
        m_deployTask.OpenTaskStore(Deploy_Task::TaskStoreKey(baseKey, m_entryKey));
        m_deployTask.SetRestartValueName(m_entryKey);
        char program[MAX_PATH] = "";
        ::GetModuleFileNameA(nullptr, program, MAX_PATH);
        m_deployTask.SetRestartCommand(Deploy_Task::RestartCommand(program, m_entryKey));

        if (!m_entryKey.IsEmpty()) frame->SetWindowText(Osc_ResourceString(kTitlePrefixString) + m_entryKey);
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        if (frame->loadWindowPlacement(m_entryKey, placement)) {
            if (!m_show)
                placement.showCmd = SW_SHOWMINIMIZED;
            else if (placement.showCmd == SW_SHOWMINIMIZED)
                placement.showCmd = SW_SHOWNORMAL;
            frame->SetWindowPlacement(&placement);
        } else {
            frame->ShowWindow(m_show ? SW_SHOWNORMAL : SW_SHOWMINIMIZED);
        }
        frame->SetForegroundWindow();
        frame->PostMessage(KestravonMainFrame::kRestoreTasksMessage);
        return Thd_GUI::InitInstance();
    } catch (CException* e) {
        if (auto* own = dynamic_cast<Exc_Exception*>(e)) {
            if (Exc_Exception::IsLogging()) own->LogCatch(__FILE__, __LINE__);
        }
        e->ReportError();
        e->Delete();
        return FALSE;
    }
}

BOOL Thd_Kestravon::IsIdleMessage(MSG* pMsg) {
    if (m_idleText.Elapsed() > kIdleTextMs) {
        m_idleText.Restamp();
        ShowIdleStatus();
    }
    return Thd_GUI::IsIdleMessage(pMsg);
}

int Thd_Kestravon::ExitInstance() {
    try {
        Osc_Lock lock(Entry_RecordLock());
        ClearStoredConnectedMark();
    } catch (CException* e) {
        if (auto* own = dynamic_cast<Exc_Exception*>(e)) {
            if (Exc_Exception::IsLogging()) own->LogCatch(__FILE__, __LINE__);
        }
        e->Delete();
    }
    // The frame deletes itself with its window: destroying a window still there is all the
    // thread does, and a frame already gone is not touched again.
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    m_frame = nullptr;
    m_pMainWnd = nullptr;
    EndCallsNotTakenOver();
    // The call ends without asking (queued work stays queued); the task thread, a child of
    // this one, ends with the family before the manager it uses goes.
    if (m_connection) m_connection->Disconnect();
    if (m_holdsAnswerMode) {
        m_holdsAnswerMode = false;
        if (Thd_Doorman* doorman = Thd_Doorman::Instance()) doorman->ReleaseWindowReference();
    }
    const int result = Thd_GUI::ExitInstance();
    // The delivery side lets go of the connection manager as it goes: it goes first.
    m_delivery.reset();
    m_connection.reset();
    return result;
}

void Thd_Kestravon::EndCallsNotTakenOver() {
    // A call handed to the window as it went (its message never handled, or gone with the
    // frame) is ended, not left open, and no longer counted as coming for the entry. The
    // frame is gone: no call can be posted to this thread any more.
    Cnt_Take_Over::EndUnclaimed();
}

void Thd_Kestravon::ClearStoredConnectedMarkUnlessCallsComing() {
    // The table of calls coming is held first, as a window that closes holds it: a call
    // accepted meanwhile marks the entry only after the mark was cleared here.
    Cnt_Call_Receiver::RunUnlessCallsComing(m_entryKey, [this] {
        Osc_Lock lock(Entry_RecordLock());
        ClearStoredConnectedMark();
    });
}

void Thd_Kestravon::ClearStoredConnectedMark() {
    Aps_Kestravon_Entry_Container table;
    if (!table.containsName(m_entryKey)) return;
    Aps_Kestravon_Entry stored = *table.findByName(m_entryKey);
    if (!stored.isConnected()) return;
    stored.setConnected(false);
    table.Update(&stored);
}

void Thd_Kestravon::SetEntryConnected(bool connected) {
    Osc_Lock lock(Entry_RecordLock());
    Aps_Kestravon_Entry_Container table;
    if (!table.containsName(m_entryKey)) return;
    Aps_Kestravon_Entry stored = *table.findByName(m_entryKey);
    stored.setConnected(connected);
    table.Update(&stored);
    m_entry.setConnected(connected);
}

// ---- The end of a call ---------------------------------------------------------------------------

void Thd_Kestravon::CallEnded() {
    if (!m_openedForCall.load()) return;
    if (HWND frame = m_frameWindow.load()) ::PostMessageA(frame, kCallEndedMessage, 0, 0);
}

Entry_Call_End_State Thd_Kestravon::CallEndState() {
    Entry_Call_End_State state;
    state.openedForCall = m_openedForCall.load();
    state.callUnderWay = m_connection && m_connection->IsAttached();
    // A modal question or notice on the window disables it.
    HWND frame = m_frameWindow.load();
    state.questionOpen = frame && !::IsWindowEnabled(frame);
    if (m_frame && m_frame->GetChatBar().GetSafeHwnd()) state.theirChatText = m_frame->GetChatBar().holdsTheirText();
    state.noteWaiting = m_delivery && m_delivery->HasNotesWaiting();
    state.deliveryQueued = !m_deployTask.IsQueueEmpty();
    return state;
}

bool Thd_Kestravon::CloseIfTheCallLeftNothing() {
    m_frameToCheckWhenQueueEmpty = nullptr;
    m_callEndWaitsForQuestion = false;
    if (!m_frame || !m_frame->GetSafeHwnd()) return false;
    const Entry_Call_End_State state = CallEndState();
    if (!Entry_ClosesAtCallEnd(state)) {
        // A question or notice open on the window at that moment keeps it only until it goes:
        // the window is looked at again once the frame is enabled again (FrameEnabled).
        m_callEndWaitsForQuestion = state.openedForCall && state.questionOpen;
        // A delivery still in the queue may be one that finishes now: the window is looked at
        // again once the queue is empty. Asked again after the mark is set, so that a queue
        // that emptied in between is not missed.
        if (state.deliveryQueued) {
            m_frameToCheckWhenQueueEmpty = m_frame->GetSafeHwnd();
            if (m_deployTask.IsQueueEmpty() && m_frameToCheckWhenQueueEmpty.exchange(nullptr))
                ::PostMessageA(m_frame->GetSafeHwnd(), kCallEndedMessage, 0, 0);
        }
        return false;
    }
    // Nothing is asked: no call is up and nothing waits. The thread ends with its main window;
    // a call answer mode accepted for the entry meanwhile keeps it.
    KestravonMainFrame* frame = m_frame;
    return Cnt_Call_Receiver::CloseUnlessCallsComing(m_entryKey, [frame] { frame->DestroyWindow(); });
}

void Thd_Kestravon::FrameEnabled() {
    if (!m_callEndWaitsForQuestion) return;
    m_callEndWaitsForQuestion = false;
    if (m_frame && m_frame->GetSafeHwnd()) ::PostMessageA(m_frame->GetSafeHwnd(), kCallEndedMessage, 0, 0);
}

// ---- The frame -------------------------------------------------------------------------------

void Thd_Kestravon::FrameWindowMade(KestravonMainFrame* frame) {
    m_frame = frame;
    m_frameWindow = frame->GetSafeHwnd();
}

void Thd_Kestravon::FrameWindowGone(KestravonMainFrame* frame) {
    if (m_frame != frame) return;
    m_frameWindow = nullptr;
    m_frame = nullptr;
}

bool Thd_Kestravon::PostConnectionCommand(WPARAM command, LPARAM argument) {
    HWND frame = m_frameWindow.load();
    return frame && ::PostMessageA(frame, kConnectionCommandMessage, command, argument);
}

void Thd_Kestravon::ShowPopupWithFrame(HWND popup, bool show) {
    if (HWND frame = m_frameWindow.load())
        ::SendMessageA(frame, kShowPopupMessage, reinterpret_cast<WPARAM>(popup), show ? 1 : 0);
}

void Thd_Kestravon::SyncTaskOpening(Deploy_Sync& sync) {
    if (m_delivery) m_delivery->SyncTaskOpening(sync);
}

void Thd_Kestravon::GiveLink(Link& link) {
    if (m_delivery) m_delivery->LinkStarted();
    if (m_frame) m_frame->GiveLink(link, m_connection && m_connection->IsOriginating());
}

void Thd_Kestravon::DropLink() {
    if (m_delivery) m_delivery->LinkEnded();
    if (m_frame) m_frame->DropLink();
}

void Thd_Kestravon::ShowIdleStatus() {
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}
