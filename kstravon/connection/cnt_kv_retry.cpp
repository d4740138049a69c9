// The connection manager's retry rules: what the calling side does when a call fails, by the
// device's reason (a new attempt after the reason's wait while the stored rule allows, another
// modem, a dial-up connection given up, the phone instead of the directory), and the answering
// side's limits on a call's length and inactivity.
#include "connection/cnt_kv.h"

#include "classes/base/exc_base.h"
#include "classes/win32/services/osc_ras.h"
#include "classes/win32/tasks/deploy_task.h"
#include "classes/win32/transport/device/connection/cnt.h"
#include "connection/cnt_entry_window.h"
#include "connection/cnt_progress_dialog.h"
#include "connection/cnt_strings.h"
#include "conversations/cnv_settings.h"
#include "settings/aps_answer_security.h"
#include "settings/aps_connect_settings.h"
#include "settings/cnt_retry_setting.h"

void Cnt_KV::OnDisconnected(int reason) {
    if (m_suppressNextDisconnect.exchange(false)) {
        m_agreedDropHeard = true;
        return;
    }
    if (!m_originating) {
        HangUp();
        return;
    }
    if (m_linkUp || reason == CntBase::kReasonRemoteHangUp) m_connectionLost = true;
    switch (reason) {
        case CntBase::kReasonBusy: RetryByRule(Cnt_Retry_Setting::BusySignal); return;
        case CntBase::kReasonNoDialTone: RetryByRule(Cnt_Retry_Setting::NoDialTone); return;
        case CntBase::kReasonNoAnswer: RetryByRule(Cnt_Retry_Setting::NoAnswer); return;
        case CntBase::kReasonRemoteHangUp:
            // A call that never got as far as the link is not tried again.
            if (m_linkUp)
                RetryByRule(Cnt_Retry_Setting::LostConnection);
            else
                HangUp();
            return;
        case CntBase::kReasonCannotSetUp: HandleModemInUse(); return;
        case CntBase::kReasonDirectoryFailed: HandleDirectoryFailure(); return;
        default: HangUp(); return;
    }
}

void Cnt_KV::RetryByRule(int rule) {
    if (rule == Cnt_Retry_Setting::LostConnection && !(m_deployTask && m_deployTask->HasPersistentRequest())) {
        HangUp();
        return;
    }
    const Cnt_Retry_Setting setting = Cnt_Retry_Settings_Container::RuleFor(rule);
    const int before = m_retryAttempts++;
    if (before >= setting.getRetries()) {
        AddProgressLine(Cnt_Strings::kNoRetriesRemaining);
        HangUp();
        return;
    }
    const int attempts = m_retryAttempts;
    TearDownLink();
    m_retryAttempts = attempts;
    // Shown again when hidden, keeping the lines of the attempts so far.
    if (m_progress && m_progress->GetSafeHwnd() && !m_progress->IsWindowVisible())
        m_entry.ShowPopupWithFrame(m_progress->GetSafeHwnd(), true);
    const int remaining = setting.getRetries() - before;
    PostCommand(kStartTimerCommand, static_cast<LPARAM>(setting.getWait()) * 1000);
    AddProgressLine(Cnt_Strings::Format(remaining == 1 ? Cnt_Strings::kRetryInOne : Cnt_Strings::kRetryIn,
                                        static_cast<DWORD_PTR>(setting.getWait()), static_cast<DWORD_PTR>(remaining)));
}

void Cnt_KV::HandleModemInUse() {
    Aps_Connect_Settings settings = Cnv_Settings::LoadConnectSettings(m_entryKey);
    CntBase* device = GetDevice();
    if (settings.getFirstAvailableModem() && device) {
        CString name;
        device->GetDeviceName(name);
        AddProgressLine(Cnt_Strings::Format(Cnt_Strings::kModemNotAvailable, reinterpret_cast<DWORD_PTR>(
                                                                                  static_cast<LPCSTR>(name))));
        if (device->SelectNextDevice()) {
            const int attempts = m_retryAttempts;
            TearDownLink();
            m_retryAttempts = attempts;
            PostCommand(kStartTimerCommand, kQuickRedialMs);
            return;
        }
    }
    AddProgressLine(Cnt_Strings::kModemInUse);
    // On the first attempt the modem may be busy with a dial-up Internet connection: the user
    // may give it up for this call, which then goes again at once without counting.
    CString dialUp;
    if (m_retryAttempts == 0 && FindDialUpConnection(dialUp)) {
        const DWORD_PTR name = reinterpret_cast<DWORD_PTR>(static_cast<LPCSTR>(dialUp));
        if (AskToCloseDialUp(Cnt_Strings::Format(Cnt_Strings::kCloseDialUpQuestion, name, name)) == IDYES) {
            AddProgressLine(Cnt_Strings::Format(Cnt_Strings::kClosingDialUp, name));
            HangUpDialUp();
            TearDownLink();
            PostCommand(kStartTimerCommand, kQuickRedialMs);
            return;
        }
    }
    RetryByRule(Cnt_Retry_Setting::ModemInUse);
}

void Cnt_KV::HandleDirectoryFailure() {
    if (m_rendezvous) {
        if (m_dialTime.Elapsed() < kRendezvousLookUpMs) {
            AddProgressLine(Cnt_Strings::kRetryLocating);
            TearDownLink();
            m_rendezvous = true;
            PostCommand(kStartTimerCommand, kQuickRedialMs);
            return;
        }
        AddProgressLine(Cnt_Strings::kNoRetriesRemaining);
        HangUp();
        return;
    }
    const Aps_Connect_Settings settings = Cnv_Settings::LoadConnectSettings(m_entryKey);
    if (settings.usesSkiffline()) {
        const bool stay = IsStayingConnected();
        TearDownLink();
        DetachDevice(true);
        if (stay) StayConnected(true);
        AddProgressLine(Cnt_Strings::kCallOnPhone);
        Connect(2);
        return;
    }
    if (settings.usesDirectory()) AddProgressLine(Cnt_Strings::kRetryLocating);
    RetryByRule(Cnt_Retry_Setting::NoAnswer);
}

bool Cnt_KV::FindDialUpConnection(CString& name) {
    Osc_Ras_Services dialUp;
    if (!dialUp.IsConnected()) return false;
    CString device;
    dialUp.GetConnection(name, device);
    return true;
}

void Cnt_KV::HangUpDialUp() { Osc_Ras_Services().HangUp(); }

int Cnt_KV::AskToCloseDialUp(const CString& question) {
    // Over the progress dialog, the window of this thread that is active while a call is made.
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION);
}

// ---- The answering side's limits -----------------------------------------------------------------------

DWORD Cnt_KV::MillisecondsSinceTakeOver() const { return m_connectTime.Elapsed(); }

DWORD Cnt_KV::MillisecondsIdle() const { return m_comm.IsAttached() ? m_comm.GetIdleTime() : 0; }

int Cnt_KV::CheckAnswerTimeLimits() {
    if (m_originating || !IsAttached() || GetStatus() != CntBase::kConnected) return 0;
    const Aps_Answer_Security limits = Cnv_Settings::LoadAnswerSecurity();
    int reason = 0;
    if (limits.limitsConnectionLength() &&
        static_cast<int>(MillisecondsSinceTakeOver() / 60000) >= limits.getConnectionLengthLimit())
        reason = 1;
    else if (limits.disconnectsWhenInactive() && static_cast<int>(MillisecondsIdle() / 60000) >= limits.getInactivityLimit())
        reason = 2;
    if (!reason) return 0;
    RaiseDisconnectEvent(reason);
    HangUp();
    return reason;
}
