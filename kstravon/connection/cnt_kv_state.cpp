// The connection manager's state: its life on the entry's window thread, the calls it places
// and takes over, the conversation and the link it starts, and hanging up; the hooks the
// program installs in it. Its retry rules are in cnt_kv_retry.cpp, its display in
// cnt_kv_display.cpp.
#include "connection/cnt_kv.h"

#include <mutex>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/osc_hook.h"
#include "classes/win32/base/thd_base.h"
#include "classes/win32/gui/frames/gui_terminal.h"
#include "classes/win32/tasks/deploy_task.h"
#include "classes/win32/tasks/dpy_event.h"
#include "classes/win32/tasks/req_event.h"
#include "classes/win32/transport/device/comm/cntsock.h"
#include "classes/win32/transport/device/comm/cntsockils.h"
#include "classes/win32/transport/device/tapi/cnttapi.h"
#include "classes/win32/transport/link/link.h"
#include "connection/cnt_answer_mode.h"
#include "connection/cnt_entry_window.h"
#include "connection/cnt_strings.h"
#include "connection/task_retry_dlg.h"
#include "connection/utl_tray_status.h"
#include "conversations/cnv_modem_packets.h"
#include "conversations/cnv_settings.h"
#include "conversations/utl_hand_off.h"
#include "entries/aps_entry_name.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_table.h"
#include "settings_pages/aps_connect_pages.h"
#include "syncchannel/deploy_sync.h"

namespace {

constexpr UINT_PTR kLinkReadyTimer = 1;
// Posted to the timer window from the link's receive thread when the peer has opened its
// "SyncChannel"; WPARAM the link start it belongs to.
constexpr UINT kLinkReadyMessage = WM_APP + 0x107;
constexpr const char kTimerWindowClass[] = "Kestravon_Connection_Timers";

// The program's hooks, installed while it starts (tests install their own).
Osc_Hook<Cnt_KV::Link_Ready_Work> g_linkReadyWork;
Osc_Hook<UINT> g_linkReadyFallbackMs;
Osc_Hook<Cnt_KV::Stay_Connected_Question> g_stayConnectedQuestion;
Osc_Hook<Cnt_KV::Queue_Time_Estimate> g_queueTimeEstimate;
Osc_Hook<Cnt_KV::Connect_Settings_Editor> g_connectSettingsEditor;
Osc_Hook<Cnt_KV::Modal_Runner> g_modalRunner;
Osc_Hook<Cnt_KV::Dial_Device_Maker> g_dialDeviceMaker;

void RegisterTimerWindowClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProcA;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kTimerWindowClass;
        ::RegisterClassA(&windowClass);
    });
}

}  // namespace

// ---- Hooks ---------------------------------------------------------------------------------------

Cnt_KV::Link_Ready_Work Cnt_KV::SetLinkReadyWork(Link_Ready_Work work) { return g_linkReadyWork.Set(std::move(work)); }
UINT Cnt_KV::SetLinkReadyFallbackMs(UINT fallbackMs) { return g_linkReadyFallbackMs.Set(fallbackMs); }
Cnt_KV::Stay_Connected_Question Cnt_KV::SetStayConnectedQuestion(Stay_Connected_Question question) {
    return g_stayConnectedQuestion.Set(std::move(question));
}
Cnt_KV::Queue_Time_Estimate Cnt_KV::SetQueueTimeEstimate(Queue_Time_Estimate estimate) {
    return g_queueTimeEstimate.Set(std::move(estimate));
}
Cnt_KV::Connect_Settings_Editor Cnt_KV::SetConnectSettingsEditor(Connect_Settings_Editor editor) {
    return g_connectSettingsEditor.Set(std::move(editor));
}
Cnt_KV::Modal_Runner Cnt_KV::SetModalRunner(Modal_Runner runner) { return g_modalRunner.Set(std::move(runner)); }
Cnt_KV::Dial_Device_Maker Cnt_KV::SetDialDeviceMaker(Dial_Device_Maker maker) {
    return g_dialDeviceMaker.Set(std::move(maker));
}

INT_PTR Cnt_KV::RunModal(Gui_Dialog& dialog) {
    Modal_Runner runner = g_modalRunner.Get();
    return runner ? runner(dialog) : dialog.DoModal();
}

// ---- Life ------------------------------------------------------------------------------------------

Cnt_KV::Cnt_KV(Cnt_Entry_Window& entry, Deploy_Task* deployTask)
    : m_entry(entry), m_entryKey(entry.GetEntryKey()), m_deployTask(deployTask) {
    RegisterTimerWindowClass();
    m_timerWindow = ::CreateWindowExA(0, kTimerWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      ::GetModuleHandleA(nullptr), nullptr);
    if (m_timerWindow) {
        ::SetWindowLongPtrA(m_timerWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::SetWindowLongPtrA(m_timerWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TimerWindowProc));
    }
}

Cnt_KV::~Cnt_KV() {
    if (m_timerWindow) ::DestroyWindow(m_timerWindow);
    StopConversation();
    if (m_sync) m_sync->Close();
    m_stream.Close();
    m_comm.Detach();
}

LRESULT CALLBACK Cnt_KV::TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kLinkReadyTimer) {
        ::KillTimer(window, kLinkReadyTimer);
        auto* manager = reinterpret_cast<Cnt_KV*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        if (manager) manager->FinishLinkStart();
        return 0;
    }
    if (message == kLinkReadyMessage) {
        auto* manager = reinterpret_cast<Cnt_KV*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        if (manager && manager->m_linkStarting && wParam == manager->m_linkStart) {
            ::KillTimer(window, kLinkReadyTimer);
            manager->FinishLinkStart();
        }
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

bool Cnt_KV::IsOwnThread() const { return ::GetCurrentThreadId() == m_entry.GetWindowThreadId(); }

bool Cnt_KV::PostCommand(Command command, LPARAM argument) {
    return m_entry.PostConnectionCommand(static_cast<WPARAM>(command), argument);
}

// ---- Commands --------------------------------------------------------------------------------------

void Cnt_KV::CntCmd(WPARAM command, LPARAM argument) {
    switch (command) {
        case kDialCommand: Dial(); return;
        case kHangUpCommand: HangUp(); return;
        case kChainFinishedCommand: ChainFinished(argument != 0); return;
        case kTakeOverCommand: TakeOver(reinterpret_cast<Utl_HandOff*>(argument)); return;
        case kReleaseRefCommand: ReleaseConnectRef(); return;
        case kShowAuthenticationErrorCommand:
            ShowProgressDialog(false);
            ShowPendingAuthenticationError();
            return;
        case kStartTimerCommand: StartTimer(static_cast<UINT>(argument)); return;
        default:
            EXC_THROW(new Exc_Bad_Parameter("CntKV", "CntCmd", "uCmdId", "Naughty command"));
    }
}

// ---- Dialling ----------------------------------------------------------------------------------------

bool Cnt_KV::Dial() {
    if (!IsOwnThread()) return PostCommand(kDialCommand) || true;
    m_originating = true;
    ShowProgressDialog(true);
    return Connect();
}

bool Cnt_KV::Connect(int connectType) {
    // A dial that comes while the user is asked for this call's settings (the dialog's own
    // message loop runs it) joins that call: it neither asks again nor lets the work go.
    if (m_askingForSettings) return true;
    if (IsAttached()) {
        if (GetStatus() == CntBase::kConnected) {
            if (m_deployTask) m_deployTask->FlushRequests();
            return false;
        }
        Cnt::HangUp();
        DetachDevice(true);
    }
    m_originating = true;
    m_callEndUntold = true;
    // A call that ends before it got a line has ended all the same: the window hears it once
    // (also when this was the call's try again after its hang-up).
    auto fail = [&](bool hideProgress) {
        if (hideProgress) ShowProgressDialog(false);
        if (m_deployTask) m_deployTask->FlushRequests();
        TellCallEnded();
        return false;
    };

    Aps_Connect_Settings settings;
    bool found = false;
    if (Aps_IsPathSafeEntryName(m_entryKey)) {
        Aps_Connect_Settings_Container table;
        table.SetQualifier(m_entryKey);
        found = Aps_LoadEntryConnection(table, settings);
    }
    if (!found) {
        AddProgressLine(Cnt_Strings::kDefineAddress);
        return fail(false);
    }
    if (connectType < 0) {
        if (Cnv_Settings::LoadCallSettings().getUniqueName().IsEmpty()) {
            ::MessageBoxA(DialogParent(), Cnt_Strings::Load(Cnt_Strings::kDefineUniqueName),
                          Cnt_Strings::Load(Utl_Tray_Status::kAddTip), MB_OK | MB_ICONEXCLAMATION);
            return fail(true);
        }
        if (!settings.hasWhatTheCallNeeds(settings.getEffectiveType())) {
            Connect_Settings_Editor editor = g_connectSettingsEditor.Get();
            if (!editor) return fail(true);
            m_askingForSettings = true;
            bool confirmed = false;
            try {
                confirmed = editor(m_entryKey, settings, DialogParent());
            } catch (...) {
                m_askingForSettings = false;
                throw;
            }
            m_askingForSettings = false;
            if (!confirmed) return fail(true);
            if (!settings.hasWhatTheCallNeeds(settings.getEffectiveType())) return fail(true);
            Aps_Connect_Settings_Container table;
            table.SetQualifier(m_entryKey);
            Aps_StoreEntryConnection(table, settings);
        }
    } else {
        settings.setConnectType(connectType);
    }
    if (!MakeAndDial(settings.getEffectiveType(), settings)) return fail(false);
    return true;
}

bool Cnt_KV::MakeAndDial(int effectiveType, Aps_Connect_Settings& settings) {
    CntBase* device = nullptr;
    auto socketIls = [&] {
        auto* ils = new CntSockIls;
        ils->SetSettings(settings.getSocketSettings());
        return ils;
    };
    auto modem = [&] {
        auto* tapi = new CntTapi;
        tapi->SetSettings(settings.getTapiSettings());
        return tapi;
    };
    if (const Dial_Device_Maker maker = g_dialDeviceMaker.Get()) {
        device = maker(effectiveType, settings);
        if (!device) return false;
    } else {
        switch (effectiveType) {
            case 0: device = socketIls(); break;
            case 1: {
                auto* sock = new CntSock;
                sock->SetSettings(settings.getSocketSettings());
                device = sock;
                break;
            }
            case 2: device = modem(); break;
            case 3: {
                Cnt_Answer_Mode* answerMode = Cnt_Answer_Mode::Get();
                if (answerMode && answerMode->IsDialUpConnected())
                    device = socketIls();
                else
                    device = modem();
                break;
            }
            default: return false;
        }
    }
    if (!AttachDevice(device)) {
        delete device;
        AddProgressLine(Cnt_Strings::kGeneralConnectionError);
        return false;
    }
    m_dialTime.Restamp();
    return Cnt::Dial();
}

// ---- Answering ---------------------------------------------------------------------------------------

bool Cnt_KV::Listen() {
    bool found = false;
    Aps_Connect_Settings settings = Cnv_Settings::LoadAnswerSettings(found);
    if (!found) {
        AddProgressLine(Cnt_Strings::kDefineUniqueName);
        return false;
    }
    // Calls by modem are answered only on modems the telephony offers now: the stored list is
    // settled against them (or asked for), and nothing listens when there is none.
    if (settings.usesModem()) {
        Aps_Connect_Pages pages(settings);
        HWND frame = m_entry.GetFrameWindow();
        if (!pages.checkLineDevices(frame ? CWnd::FromHandle(frame) : nullptr)) return false;
    }
    Cnv_Settings::StoreAnswerSettings(settings);
    if (Cnt_Answer_Mode* answerMode = Cnt_Answer_Mode::Get()) answerMode->StartListening(true);
    return true;
}

void Cnt_KV::TakeOver(Utl_HandOff* handOff) {
    std::unique_ptr<Utl_HandOff> owned(handOff);
    if (!owned) return;
    if (IsAttached() && GetStatus() != CntBase::kConnected) {
        Cnt::HangUp();
        DetachDevice(true);
    }
    m_connectTime.Restamp();
    m_handOffTick = owned->GetCreationTick();
    m_provenCaller = owned->GetProvenCaller();

    CntBase* device = nullptr;
    switch (owned->GetKind()) {
        case Utl_HandOff::ModemCall: device = reinterpret_cast<CntTapi*>(owned->GetObject()); break;
        case Utl_HandOff::ListenSocket: device = new CntSock(owned->GetSocket()); break;
        case Utl_HandOff::DirectorySocket: device = new CntSockIls(owned->GetSocket()); break;
        default:
            EXC_THROW(new Exc_Bad_Parameter("Cnt_KV", "TakeOver", "handOff", "Unknown hand-off kind"));
    }
    if (!device) {
        if (!IsAttached()) m_entry.CallEnded();
        return;
    }
    // Still on a call: the offered one is refused (a modem call hung up, a socket closed with
    // its object). A call that could not be taken on has ended as well.
    if (IsAttached() || !AttachDevice(device)) {
        device->HangUp();
        delete device;
        if (!IsAttached()) m_entry.CallEnded();
        return;
    }
    m_originating = false;
    m_callEndUntold = true;
    Notify(CntBase::kConnected, CntBase::kReasonNormal);
}

void Cnt_KV::OnConnected() {
    try {
        // A new caller's modem call goes on with the packet layer where answer mode left it.
        if (!m_originating) Cnv_ResumeCallersPackets(m_comm, m_provenCaller.get());
        m_comm.Attach(this);
        m_stream.Open(&m_comm);
    } catch (Exc_Exception* e) {
        EXC_END(e);
        HangUp();
        return;
    }
    if (!m_originating) {
        ShowProgressDialog(true);
        AddProgressLine(Cnt_Strings::kConnect);
        StayConnected(true);
    }
    std::shared_ptr<Cnv_Proven_Caller> provenCaller;
    if (!m_originating) provenCaller = std::move(m_provenCaller);
    m_provenCaller.reset();
    m_converse.Start(m_originating, &m_conversationSide, &m_stream, provenCaller);
}

// ---- The end of the chain and the link ---------------------------------------------------------------

void Cnt_KV::ChainFinished(bool continueByRendezvous) {
    if (!IsOwnThread()) {
        PostCommand(kChainFinishedCommand, continueByRendezvous ? 1 : 0);
        return;
    }
    if (!continueByRendezvous) {
        StartLink();
        return;
    }
    // The call is dropped and continued over the Internet: no question, nothing flushed. The
    // entry is free for the call that continues it, which the other PC makes at once: an entry
    // still marked connected would turn that call away as one on a call already.
    try {
        m_entry.SetEntryConnected(false);
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }
    const bool stay = IsStayingConnected();
    TearDownLink();
    DetachDevice(true);
    if (stay) StayConnected(true);
    if (m_originating) {
        m_rendezvous = true;
        AddProgressLine(Cnt_Strings::kCommencingRendezvous);
        Connect(0);
    } else {
        // The answered call is over on this side: the caller continues it as a new call.
        TellCallEnded();
        if (Cnt_Answer_Mode* answerMode = Cnt_Answer_Mode::Get()) answerMode->RetryDirectory();
    }
}

void Cnt_KV::StartLink() {
    AddProgressLine(Cnt_Strings::kEstablishingLink);
    try {
        Link& link = m_entry.GetLink();
        link.Start(m_stream);
        if (!m_sync) m_sync.reset(new Deploy_Sync(this));
        m_entry.SyncTaskOpening(*m_sync);
        if (!m_sync->Open(&link)) {
            AddProgressLine(Cnt_Strings::kFailedToEstablishLink);
            HangUp();
            return;
        }
        AddProgressLine(Cnt_Strings::kLinkEstablished);
        m_entry.GiveLink(link);
        m_linkGiven = true;
        Dpy_Event::Instance().Post(Req_Connect_Event(m_entryKey, CString()));
        m_entry.SetEntryConnected(true);
        AddProgressLine(Cnt_Strings::kConnectionComplete);
    } catch (Exc_Exception* e) {
        EXC_END(e);
        HangUp();
        return;
    }
    // The peer may still be opening its side of the link: the delivery work waits until the
    // peer has opened its "SyncChannel" (what this side sends first goes there), or the
    // fallback's time has passed, while this window goes on with its messages.
    m_linkStarting = true;
    const UINT start = ++m_linkStart;
    const HWND window = m_timerWindow;
    const UINT fallbackMs = g_linkReadyFallbackMs.Get();
    if (!window || !::SetTimer(window, kLinkReadyTimer, fallbackMs ? fallbackMs : kLinkReadyFallbackMs, nullptr)) {
        FinishLinkStart();
        return;
    }
    if (LinkChannel* channel = m_sync->GetChannel())
        channel->NotifyWhenReleased([window, start] { ::PostMessageA(window, kLinkReadyMessage, start, 0); });
}

void Cnt_KV::FinishLinkStart() {
    if (!m_linkStarting) return;
    m_linkStarting = false;
    try {
        if (m_deployTask) {
            m_deployTask->SetLinkReady();
            m_deployTask->Signal();
        }
        ShowProgressDialog(false);
        m_linkUp = true;
        if (Cnt_Answer_Mode* answerMode = Cnt_Answer_Mode::Get()) answerMode->GetTrayStatus().connectedUp();
        m_entry.ShowIdleStatus();
        Link_Ready_Work work = g_linkReadyWork.Get();
        if (work && m_deployTask) work(*m_deployTask, m_originating);
    } catch (Exc_Exception* e) {
        EXC_END(e);
        HangUp();
    }
}

// ---- Hanging up ------------------------------------------------------------------------------------------

bool Cnt_KV::HangUp() {
    if (!IsOwnThread()) return PostCommand(kHangUpCommand) || true;
    return HangUpAsking(true);
}

bool Cnt_KV::Disconnect() { return HangUpAsking(false); }

bool Cnt_KV::TearDownLink() {
    if (m_linkUp) {
        if (Cnt_Answer_Mode* answerMode = Cnt_Answer_Mode::Get()) answerMode->GetTrayStatus().connectedDown();
        m_linkUp = false;
    }
    if (m_linkStarting && m_timerWindow) ::KillTimer(m_timerWindow, kLinkReadyTimer);
    m_linkStarting = false;
    if (m_sync) m_sync->Close();
    if (m_linkGiven) m_entry.DropLink();
    m_linkGiven = false;
    m_entry.GetLink().Stop();
    StopConversation();
    m_stream.Close();
    m_comm.Detach();
    m_rendezvous = false;
    m_askBeforeRelease = false;
    m_suppressNextDisconnect = false;
    m_agreedDropHeard = false;
    return Cnt::HangUp();
}

void Cnt_KV::StopConversation() {
    // The conversation thread may still read or write: its transfers end first, then it is
    // waited for, and only then may the caller let go of the stream, the Comm and the device.
    // A thread not gone in the usual time is still finishing a step (a slow device, the crypt
    // provider): it is told again and awaited to its end, since freeing the line under it
    // would end the program.
    for (DWORD waitMs = kConversationStopMs;; waitMs = INFINITE) {
        m_comm.AbortRead();
        m_comm.AbortWrite();
        m_converse.Stop();
        if (m_converse.WaitForDeath(waitMs) != Thd_Base::Thd_Wait_Timeout) return;
    }
}

void Cnt_KV::TellCallEnded() {
    if (!m_callEndUntold) return;
    m_callEndUntold = false;
    m_entry.CallEnded();
}

bool Cnt_KV::HangUpAsking(bool ask) {
    if (!IsAttached()) {
        // The line went some other way: the window still hears that its call ended.
        TellCallEnded();
        return true;
    }
    // The entry is free for its next call before the line closes and the end is logged: a
    // caller that hears the close (or reads the end in the log) and calls again at once is
    // taken, not told that the entry is connected. Its call's take-over waits in this
    // thread's queue until the hang-up is done. A record that cannot be written leaves the
    // hang-up to finish: answer mode still hears of the end of the call.
    try {
        m_entry.SetEntryConnected(false);
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }
    const bool result = TearDownLink();
    m_retryAttempts = 0;
    DetachDevice(true);
    AddProgressLine(Cnt_Strings::kDisconnect);
    try {
        RaiseDisconnectEvent(0);
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }

    bool tryAgain = false;
    if (m_originating) {
        ShowPendingVersionWarning();
        ShowPendingAuthenticationError();
        if (ask && m_deployTask && m_deployTask->HasPersistentRequest()) {
            Task_Retry_Dlg question(m_deployTask->PersistentRequestDescriptions(),
                                    CWnd::FromHandle(DialogParent()), m_connectionLost);
            if (RunModal(question) == IDOK) {
                PostCommand(kDialCommand);
                tryAgain = true;
            }
        }
    }
    if (ask) m_connectionLost = false;
    if (ask && !tryAgain && m_deployTask) m_deployTask->FlushRequests();
    if (!m_originating) ShowProgressDialog(false);
    if (m_deployTask) m_deployTask->Signal();
    m_entry.ShowIdleStatus();
    if (Cnt_Answer_Mode* answerMode = Cnt_Answer_Mode::Get()) {
        answerMode->CheckIdleDialUp();
        if (!m_originating) answerMode->RestartSocketListener(m_handOffTick);
    }
    // Tried again, the call goes on: the window hears of its end once the new attempt ends.
    if (!tryAgain) TellCallEnded();
    return tryAgain ? false : result;
}

void Cnt_KV::ReleaseConnectRef() {
    if (!IsOwnThread()) {
        PostCommand(kReleaseRefCommand);
        return;
    }
    if (m_originating && m_askBeforeRelease && GetConnectRefCount() == 1 && GetStatus() == CntBase::kConnected) {
        Stay_Connected_Question question = g_stayConnectedQuestion.Get();
        if (question && question(*this)) StayConnected(true);
    }
    Cnt::ReleaseConnectRef();
}

void Cnt_KV::RaiseDisconnectEvent(long reason) {
    Dpy_Event::Instance().Post(Req_Disconnect_Event(m_entryKey, reason, CString()));
}

void Cnt_KV::Notify(int status, int reason) {
    if (!m_deployTask) EXC_THROW(new Exc_Invalid_State("Cnt_KV::Notify", "m_pDeployTask==0"));
    m_deployTask->Signal();
    Cnt::Notify(status, reason);
}

// ---- The conversations' side ---------------------------------------------------------------------------------

CString Cnt_KV::Conversation_Side::GetEntryName() { return m_owner.m_entryKey; }

void Cnt_KV::Conversation_Side::HangUp() { m_owner.PostCommand(kHangUpCommand); }

bool Cnt_KV::Conversation_Side::AttachCommAgain(Comm& comm) {
    try {
        comm.Detach();
        return comm.Attach(&m_owner);
    } catch (Exc_Exception* e) {
        EXC_END(e);
        return false;
    }
}

bool Cnt_KV::Conversation_Side::IsModemCall() { return dynamic_cast<CntTapi*>(m_owner.GetDevice()) != nullptr; }

bool Cnt_KV::Conversation_Side::StaysConnected() { return m_owner.IsStayingConnected(); }

void Cnt_KV::Conversation_Side::SuppressNextDisconnect() {
    m_owner.m_agreedDropHeard = false;
    m_owner.m_suppressNextDisconnect = true;
}

bool Cnt_KV::Conversation_Side::IsAgreedDropHeard() { return m_owner.m_agreedDropHeard; }

COleDateTimeSpan Cnt_KV::Conversation_Side::EstimatedQueueTime() {
    Queue_Time_Estimate estimate = g_queueTimeEstimate.Get();
    return estimate ? estimate(m_owner.m_entryKey) : COleDateTimeSpan();
}

void Cnt_KV::Conversation_Side::ChainFinished(bool rendezvousAgreed) {
    m_owner.PostCommand(kChainFinishedCommand, rendezvousAgreed ? 1 : 0);
}
