#include "answermode/thd_doorman.h"

#include "answermode/doorman_listeners.h"
#include "answermode/doorman_main_frame.h"
#include "classes/base/exc_base.h"
#include "classes/win32/services/osc_ras.h"
#include "classes/win32/tasks/dpy_event.h"
#include "classes/win32/transport/device/connection/cnt.h"
#include "classes/win32/transport/device/comm/cntsock.h"
#include "connection/cnt_dm.h"
#include "firststeps/kv_setup_questions.h"
#include "locator/aps_entry_locator.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_table.h"
#include "settings/aps_user_info.h"
#include "programwindows/kv_window_opener.h"

namespace {

std::atomic<Thd_Doorman*> g_doorman{nullptr};

}  // namespace

namespace {

// The entry's window for a call answer mode accepted; true once its frame exists.
bool StartEntryWindowForCall(const CString& entryName) {
    return Kv_OpenProgramWindow(Kv_Program_Window::EntryForCall, entryName) &&
           Cnt_Call_Receiver::FindEntryFrame(entryName) != nullptr;
}

}  // namespace

Thd_Doorman::Thd_Doorman() : m_receiver(StartEntryWindowForCall) {
    m_bAutoDelete = FALSE;
    SetName("Doorman");
    g_doorman = this;
}

Thd_Doorman::~Thd_Doorman() {
    Thd_Doorman* self = this;
    g_doorman.compare_exchange_strong(self, nullptr);
    // A thread that never ran (or ended without its exit) leaves nothing listening.
    for (Cnt* manager : m_listeners) delete manager;
    m_listeners.clear();
}

Thd_Doorman* Thd_Doorman::Instance() { return g_doorman.load(); }

bool Thd_Doorman::Start() {
    m_references = 1;
    return CreateThread(true) != FALSE;
}

bool Thd_Doorman::OnOwnThread() const { return ::GetCurrentThreadId() == m_nThreadID; }

bool Thd_Doorman::PostToFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = m_frameWindow.load();
    return window && ::PostMessageA(window, message, wParam, lParam);
}

// ---- References --------------------------------------------------------------------------------

void Thd_Doorman::AddRef() { ++m_references; }

void Thd_Doorman::Release() {
    if (--m_references > 0) return;
    if (OnOwnThread()) {
        // Inside StopListening the busy flag makes this a no-op; the close below ends the rest.
        DoStopListening();
        if (m_frame && m_frame->GetSafeHwnd()) m_frame->PostMessage(WM_CLOSE);
    } else {
        PostToFrame(WM_CLOSE);
    }
}

void Thd_Doorman::AddWindowReference() {
    ++m_windows;
    AddRef();
}

void Thd_Doorman::ReleaseWindowReference() {
    --m_windows;
    // The release first: when it was the last reference the frame's close is posted ahead of
    // the icon's update, and the program ends without showing an icon on its way out.
    Release();
    PostToFrame(kWindowClosedMessage);
}

void Thd_Doorman::UpdateIdleIcon() { m_tray.setIdleIcon(m_inTray.load() || m_windows.load() <= 0, true); }

void Thd_Doorman::AskSetupQuestions() {
    AddRef();
    if (!PostToFrame(kSetupQuestionsMessage)) Release();
}

void Thd_Doorman::DoAskSetupQuestions() {
    // The reference the post took is dropped however the questions end.
    struct Drop {
        Thd_Doorman& self;
        ~Drop() { self.Release(); }
    } drop{*this};
    if (m_askingSetup || !Kv_SetupQuestionsDue()) return;
    m_askingSetup = true;
    try {
        Kv_AskSetupQuestions(nullptr);
    } catch (CException*) {
        m_askingSetup = false;
        throw;
    }
    m_askingSetup = false;
}

// ---- Tray --------------------------------------------------------------------------------------

void Thd_Doorman::ShowInTray(bool popupMenu) {
    if (!m_inTray.exchange(true)) {
        AddRef();
        if (!PostToFrame(kTrayVisibleMessage, 1)) {
            m_inTray = false;
            Release();
            return;
        }
    }
    if (popupMenu) PostToFrame(kTrayMenuMessage);
}

void Thd_Doorman::SetTrayVisible(bool show) {
    if (OnOwnThread())
        DoSetTrayVisible(show);
    else
        PostToFrame(kTrayVisibleMessage, show ? 1 : 0);
}

void Thd_Doorman::DoSetTrayVisible(bool show) {
    if (show && !m_inTray.exchange(true)) AddRef();
    UpdateIdleIcon();
    if (!show && m_inTray.exchange(false)) {
        UpdateIdleIcon();
        Release();
    }
}

void Thd_Doorman::ExitFromTray() {
    DoStopListening();
    m_tray.setIdleIcon(false, false);
    m_tray.remove();
    if (m_inTray.exchange(false)) Release();
}

// ---- Listening ---------------------------------------------------------------------------------

void Thd_Doorman::PostListen(bool quiet) {
    AddRef();
    if (!PostToFrame(kListenMessage, quiet ? 1 : 0)) Release();
}

void Thd_Doorman::StartListening(bool quiet) {
    if (OnOwnThread())
        DoStartListening(quiet);
    else
        PostToFrame(kStartListeningMessage, quiet ? 1 : 0);
}

void Thd_Doorman::StopListening() {
    if (OnOwnThread())
        DoStopListening();
    else
        PostToFrame(kStopListeningMessage);
}

void Thd_Doorman::DoStartListening(bool quiet) {
    if (m_busy || IsListening()) return;
    m_busy = true;
    try {
        Aps_Connect_Settings settings;
        if (ReadAnswerSettings(settings, quiet)) {
            const int via = settings.getAnswerVia();
            const bool network = via == Aps_Connect_Settings::NetworkOnly || via == Aps_Connect_Settings::ModemAndNetwork;
            const bool modem = via == Aps_Connect_Settings::ModemOnly || via == Aps_Connect_Settings::ModemAndNetwork;
            if (network && settings.getAnswerNetworkMode() != Aps_Connect_Settings::DialUpAsNeeded)
                StartSocketListener(settings);
            else if (network && m_frame)
                // The directory registration waits for a dial-up connection.
                m_frame->SetTimer(DoormanMainFrame::kRetryTimer, DoormanMainFrame::kRetryMs, nullptr);
            if (modem)
                for (const Cnt_Tapi_Settings& line : settings.getLineDevices()) AddListener(MakeModemListener(line));
        }
    } catch (CException* e) {
        m_busy = false;
        throw;
    }
    m_busy = false;
}

void Thd_Doorman::DoStopListening() {
    if (m_busy) return;
    m_busy = true;
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->KillTimer(DoormanMainFrame::kRetryTimer);
    RemoveAllListeners();
    m_busy = false;
}

bool Thd_Doorman::AddListener(Cnt* manager) {
    if (!manager) return false;
    if (m_listeners.empty()) {
        if (!m_semaphore)
            m_semaphore.Reset(::CreateSemaphoreA(nullptr, kSemaphoreInitialCount, kSemaphoreMostCount,
                                                 "Kestravon_Doorman_Listening"));
        m_holdsSemaphore = m_semaphore.IsValid();
        m_tray.waitingUp();
        AddRef();
        m_holdsListeningReference = true;
    }
    m_listeners.push_back(manager);
    m_listenerCount = static_cast<int>(m_listeners.size());
    if (!manager->Listen()) {
        // A device that cannot listen now reports its failure to its manager (which tells the
        // user); the manager stays so that a restart finds it.
    }
    return true;
}

void Thd_Doorman::RemoveAllListeners() {
    if (m_listeners.empty()) return;
    while (!m_listeners.empty()) {
        Cnt* manager = m_listeners.front();
        m_listeners.pop_front();
        m_listenerCount = static_cast<int>(m_listeners.size());
        manager->HangUp();
        delete manager;
    }
    m_semaphore.Reset();
    m_holdsSemaphore = false;
    m_tray.waitingDown();
    if (m_holdsListeningReference) {
        m_holdsListeningReference = false;
        Release();
    }
}

bool Thd_Doorman::HasSocketListener() {
    for (Cnt* manager : m_listeners)
        if (IsSocketListener(*manager)) return true;
    return false;
}

bool Thd_Doorman::StartSocketListener(const Aps_Connect_Settings& settings) {
    if (HasSocketListener()) return true;
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->KillTimer(DoormanMainFrame::kRetryTimer);
    return AddListener(MakeSocketListener(settings));
}

void Thd_Doorman::OnRetryTimer() {
    Aps_Connect_Settings settings;
    if (!ReadAnswerSettings(settings, true)) return;
    // A modem-only setting never registers at the directory.
    if (settings.getAnswerVia() == Aps_Connect_Settings::ModemOnly) {
        if (m_frame) m_frame->KillTimer(DoormanMainFrame::kRetryTimer);
        return;
    }
    if (settings.getAnswerNetworkMode() == Aps_Connect_Settings::DialUpAsNeeded && IsDialUpConnected())
        StartSocketListener(settings);
}

void Thd_Doorman::RetryDirectory() {
    if (!PostToFrame(kRetryDirectoryMessage)) return;
}

void Thd_Doorman::DoRetryDirectory() {
    if (!HasSocketListener() && m_frame)
        m_frame->SetTimer(DoormanMainFrame::kIdleDialUpTimer, DoormanMainFrame::kIdleDialUpMs, nullptr);
    Aps_Connect_Settings settings;
    if (!ReadAnswerSettings(settings, true)) return;
    if (settings.getAnswerVia() == Aps_Connect_Settings::ModemOnly) return;
    StartSocketListener(settings);
}

void Thd_Doorman::RestartSocketListener(DWORD handOffTick) {
    if (OnOwnThread())
        DoRestartSocketListener(handOffTick);
    else
        PostToFrame(kRestartListenerMessage, 0, static_cast<LPARAM>(handOffTick));
}

void Thd_Doorman::DoRestartSocketListener(DWORD handOffTick) {
    for (Cnt* manager : m_listeners) {
        if (HandOffTickOf(*manager) != handOffTick || !IsSocketListener(*manager)) continue;
        // A listener still listening (a socket's goes on once it handed its call on) is left
        // as it is: hanging it up would reset the callers waiting in its queue, among them
        // the caller that hung up a moment ago and calls again.
        if (manager->GetStatus() == CntBase::kListening) return;
        manager->HangUp();
        manager->Listen();
        return;
    }
}

void Thd_Doorman::ReportListenFailure(int reason) {
    // Posted even on answer mode's own thread: the manager that reports must have returned
    // before the question stops listening and deletes it.
    PostToFrame(kListenFailedMessage, static_cast<WPARAM>(reason));
}

void Thd_Doorman::DoListenFailure(int reason) {
    if (m_askingAfterFailure || m_busy || !IsListening()) return;
    m_askingAfterFailure = true;
    // The stop gives up the listening reference: answer mode stays while the user is asked.
    AddRef();
    try {
        Cnt_DM::AskAfterListenFailure(*this, reason);
    } catch (CException*) {
        m_askingAfterFailure = false;
        Release();
        throw;
    }
    m_askingAfterFailure = false;
    Release();
}

void Thd_Doorman::CheckIdleDialUp() {
    if (OnOwnThread())
        DoCheckIdleDialUp();
    else
        PostToFrame(kCheckIdleDialUpMessage);
}

void Thd_Doorman::DoCheckIdleDialUp() {
    if (!IsDialUpConnected() || CountSocketConnections() != 1) return;
    Aps_Connect_Settings settings;
    ReadAnswerSettings(settings, true);
    if (settings.getAnswerVia() != Aps_Connect_Settings::ModemOnly &&
        settings.getAnswerNetworkMode() != Aps_Connect_Settings::DialUpAsNeeded)
        return;
    if (!AskToDropDialUp()) return;
    DoStopListening();
    DropDialUp();
    DoStartListening(false);
}

void Thd_Doorman::KillIdleTimer() {
    if (OnOwnThread() && m_frame && m_frame->GetSafeHwnd()) m_frame->KillTimer(DoormanMainFrame::kIdleDialUpTimer);
}

bool Thd_Doorman::IsDialUpConnected() {
    if (!m_ras) m_ras.reset(new Osc_Ras_Services);
    return m_ras->IsAvailable() && m_ras->IsConnected();
}

// ---- Seams ---------------------------------------------------------------------------------------

bool Thd_Doorman::ReadAnswerSettings(Aps_Connect_Settings& settings, bool quiet) {
    return Doorman_ReadAnswerSettings(settings, quiet, m_frame);
}

Cnt* Thd_Doorman::MakeSocketListener(const Aps_Connect_Settings& settings) {
    return Doorman_MakeSocketListener(settings, *this, m_receiver);
}

Cnt* Thd_Doorman::MakeModemListener(const Cnt_Tapi_Settings& line) {
    return Doorman_MakeModemListener(line, *this, m_receiver);
}

bool Thd_Doorman::IsSocketListener(Cnt& manager) { return dynamic_cast<CntSock*>(manager.GetDevice()) != nullptr; }

DWORD Thd_Doorman::HandOffTickOf(Cnt& manager) { return Doorman_HandOffTickOf(manager); }

bool Thd_Doorman::AskToDropDialUp() { return Doorman_AskToDropDialUp(m_frame); }

void Thd_Doorman::DropDialUp() {
    if (!m_ras) m_ras.reset(new Osc_Ras_Services);
    m_ras->HangUp();
}

int Thd_Doorman::CountSocketConnections() {
    // The directory listener alone, while no entry window carries a call.
    return (HasSocketListener() ? 1 : 0) + m_tray.getConnectedCount();
}

// ---- Life ----------------------------------------------------------------------------------------

BOOL Thd_Doorman::InitInstance() {
    m_bAutoDelete = FALSE;
    auto* frame = new DoormanMainFrame(*this);
    m_frame = frame;
    if (!frame->CreateFrame()) {
        // The frame deletes itself when its window went; one that never had a window is ours.
        if (!frame->GetSafeHwnd() && m_frame == frame) delete frame;
        m_frame = nullptr;
        return FALSE;
    }
    m_frameWindow = frame->GetSafeHwnd();
    SetName("Doorman");
    m_tray.setWindow(kTrayMessage, frame->GetSafeHwnd());
    Cnt_Answer_Mode::Set(this);
    StartHelpers();
    return Thd_GUI::InitInstance();
}

void Thd_Doorman::StartHelpers() {
    m_eventsStarted = Dpy_Event::Instance().StartEvents();
    auto* locator = new Thd_Entry_Locator;
    if (!locator->StartLocator()) delete locator;
}

int Thd_Doorman::ExitInstance() {
    Cnt_Answer_Mode* self = this;
    if (Cnt_Answer_Mode::Get() == self) Cnt_Answer_Mode::Set(nullptr);
    m_frameWindow = nullptr;
    // Nothing listens once the frame has gone (the close stopped it; a failed start may not).
    m_busy = false;
    RemoveAllListeners();
    m_tray.remove();
    if (m_eventsStarted) {
        // The event thread is stopped first and waited for a bounded time: a stuck event
        // must not keep the program from ending.
        Dpy_Event::Instance().Stop();
        Dpy_Event::Instance().WaitForDeath(kEventThreadWaitMs);
        m_eventsStarted = false;
    }
    return Thd_GUI::ExitInstance();
}
