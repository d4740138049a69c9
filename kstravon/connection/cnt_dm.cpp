/*
 * Turns a call on the listening device into a running conversation, and a listening failure into a
 * question to the user. OnConnected has ProcessHandoff pack the call and set the device listening
 * again, then starts the answering conversation. OnDisconnected only passes the reason to answer
 * mode, which asks later through AskAfterListenFailure. The asking functions are static and work
 * through the answer mode they are given, because StopListening deletes the managers.
 */
#include "connection/cnt_dm.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/osc_hook.h"
#include "classes/win32/transport/device/comm/cntsock.h"
#include "classes/win32/transport/device/comm/cntsockils.h"
#include "classes/win32/transport/device/tapi/cnttapi.h"
#include "connection/cnt_answer_mode.h"
#include "connection/cnt_strings.h"
#include "connection/listen_fail_dlg.h"
#include "connection/registration_fail_dlg.h"
#include "conversations/cnv_doorman_answer.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_table.h"

namespace {

Osc_Hook<Cnt_DM::Modal_Runner> g_runner;
Osc_Hook<Cnt_DM::Answer_Starter> g_answerStarter;

INT_PTR RunModal(Gui_Dialog& dialog) {
    // A copy of the runner, so that replacing the hook while the modal dialog is open does not
    // destroy the function being run.
    const Cnt_DM::Modal_Runner runner = g_runner.Get();
    return runner ? runner(dialog) : dialog.DoModal();
}

}  // namespace

Cnt_DM::Modal_Runner Cnt_DM::SetModalRunner(Modal_Runner runner) { return g_runner.Set(std::move(runner)); }
Cnt_DM::Answer_Starter Cnt_DM::SetAnswerStarter(Answer_Starter starter) {
    return g_answerStarter.Set(std::move(starter));
}

Cnt_DM::Cnt_DM(CntBase* device, Cnt_Answer_Mode& answerMode, Cnv_Call_Receiver& receiver)
    : m_answerMode(answerMode), m_receiver(receiver) {
    // The constructor owns the device even when attaching fails, so it is deleted here.
    if (device && !AttachDevice(device)) delete device;
}

Cnt_DM::~Cnt_DM() = default;

Utl_HandOff Cnt_DM::ProcessHandoff() {
    CntBase* device = GetDevice();
    Utl_HandOff handOff;
    if (auto* modem = dynamic_cast<CntTapi*>(device)) {
        handOff.Set(reinterpret_cast<std::uintptr_t>(modem), Utl_HandOff::ModemCall);
        // The connected modem object leaves with the call, so listening needs a new one. Its
        // settings are copied while the old object is still attached.
        auto* fresh = new CntTapi;
        Cnt_Tapi_Settings settings;
        modem->GetSettings(settings);
        fresh->SetSettings(settings);
        // The call's object now belongs to the hand-off.
        DetachDevice(false);
        // When attaching fails, the call is still handed on, but no modem listens in its place.
        if (!AttachDevice(fresh)) {
            delete fresh;
        } else {
            Listen();
        }
    } else if (auto* socket = dynamic_cast<CntSock*>(device)) {
        // A directory socket passes the CntSock cast as well, so this second cast tells the two
        // kinds apart.
        const int kind = dynamic_cast<CntSockIls*>(device) ? Utl_HandOff::DirectorySocket : Utl_HandOff::ListenSocket;
        handOff.Set(static_cast<std::uintptr_t>(socket->TakeSocket(true)), kind);
        socket->SetStatus(CntBase::kListening, CntBase::kReasonNormal);
    } else {
        // Also reached when no device is attached, since a dynamic_cast of null gives null.
        EXC_THROW(new Exc_Bad_Data("Cnt::ProcessHandoff", "Unable to dynamically cast m_pCntBase."));
    }
    m_handOff = handOff;
    return handOff;
}

void Cnt_DM::OnConnected() {
    // Declared outside the try so that the clean-up below can reach it. It stays unset when
    // ProcessHandoff throws before returning.
    Utl_HandOff handOff;
    try {
        if (dynamic_cast<CntSockIls*>(GetDevice())) m_answerMode.KillIdleTimer();
        handOff = ProcessHandoff();
        Cnv_Doorman_Answer answer(handOff, &m_receiver, Cnv_Doorman_Answer::kInitialState, true);
        const Answer_Starter starter = g_answerStarter.Get();
        // Only a started conversation returns here; a false result or an exception goes on to end
        // the call.
        if (starter ? starter(answer) : answer.execute()) return;
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }
    // Nobody answers on the call: it ends here instead of staying open for the life of the
    // process.
    if (!handOff.IsSet()) return;
    // Ending the call can throw too, and that must not escape into the device's report.
    try {
        handOff.Disconnect();
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }
}

// A result of 0 also means the reason is not reported: OnDisconnected and AskAfterListenFailure
// both test it, so a case added here makes both act on that reason. The directory failure has no
// case because both check for it separately.
UINT Cnt_DM::ListenFailureString(int reason) {
    switch (reason) {
        case CntBase::kReasonCannotSetUp: return Cnt_Strings::kDeviceInUse;
        case CntBase::kReasonRemoteHangUp: return Cnt_Strings::kLostWhileListening;
        case CntBase::kReasonDeviceError: return Cnt_Strings::kDeviceError;
        default: return 0;
    }
}

void Cnt_DM::OnDisconnected(int reason) {
    // Asked by answer mode once this report has returned: the question's answer stops and
    // starts listening, which deletes this manager.
    if (reason == CntBase::kReasonDirectoryFailed || ListenFailureString(reason)) m_answerMode.ReportListenFailure(reason);
}

void Cnt_DM::AskAfterListenFailure(Cnt_Answer_Mode& answerMode, int reason) {
    if (reason == CntBase::kReasonDirectoryFailed) {
        HandleRegistrationFailure(answerMode);
        return;
    }
    const UINT message = ListenFailureString(reason);
    if (message) AskToListenAgain(answerMode, Cnt_Strings::Load(message));
}

void Cnt_DM::AskToListenAgain(Cnt_Answer_Mode& answerMode, const CString& reason) {
    // Stopped before asking, so nothing listens while the question is open. With an answer other
    // than OK it stays stopped.
    answerMode.StopListening();
    Listen_Fail_Dlg question(reason);
    if (RunModal(question) == IDOK) answerMode.StartListening(false);
}

void Cnt_DM::HandleRegistrationFailure(Cnt_Answer_Mode& answerMode) {
    Aps_Connect_Settings settings;
    // Stays false when the settings cannot be loaded. The user then gets the plain question, and
    // the branch below that stores settings cannot overwrite the saved ones with defaults.
    bool permanentNetwork = false;
    try {
        Aps_LoadAnswerConnection(settings);
        permanentNetwork = settings.answersOnPermanentNetwork();
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }
    if (!permanentNetwork) {
        AskToListenAgain(answerMode, Cnt_Strings::Load(Cnt_Strings::kDirectoryRegistrationFailed));
        return;
    }
    answerMode.StopListening();
    Registration_Fail_Dlg question;
    const INT_PTR answer = RunModal(question);
    // An answer that is neither OK nor the skip leaves listening stopped.
    if (answer == IDOK) {
        answerMode.StartListening(false);
    } else if (answer == Registration_Fail_Dlg::kSkipAddressServer) {
        // Waiting for calls goes on without the directory from now on.
        settings.getSocketSettings().m_directoryServer.Empty();
        // The change is stored before StartListening, which goes by the answer settings. A failed
        // store is ended here and listening is still started.
        try {
            Aps_StoreAnswerConnection(settings);
        } catch (Exc_Exception* e) {
            EXC_END(e);
        }
        answerMode.StartListening(false);
    }
}
