/*
 * Asks a question that answers itself when the time runs out. A one-second timer drives Tick,
 * which measures from the opening time instead of counting messages, so late timer messages do not
 * stretch the wait.
 */
#include "deliverycmds/stay_connected_dlg.h"

CString Stay_Connected_Dlg::CountdownText(DWORD elapsedMs) {
    CString format;
    if (!format.LoadString(IDS_STAY_CONNECTED_COUNTDOWN)) format = "You will be disconnected automatically in %d seconds.";
    // The extra 500 ms rounds to the nearest second: 1016 ms elapsed leaves 14484, shown as 14.
    // The test keeps the unsigned subtraction from wrapping.
    const long remaining = elapsedMs >= 15500 ? 0 : static_cast<long>((15500 - elapsedMs) / 1000);
    CString text;
    text.Format(format, static_cast<int>(remaining));
    return text;
}

BOOL Stay_Connected_Dlg::OnInitDialog() {
    Gui_Dialog::OnInitDialog();
    ::MessageBeep(MB_ICONQUESTION);
    m_openedAt = ReadTickCounter();
    SetTimer(kCountdownTimer, 1000, nullptr);
    SetDlgItemText(IDC_STAY_CONNECTED_COUNTDOWN, CountdownText(0));
    return TRUE;
}

void Stay_Connected_Dlg::Tick() {
    const DWORD elapsed = ReadTickCounter() - m_openedAt;
    SetDlgItemText(IDC_STAY_CONNECTED_COUNTDOWN, CountdownText(elapsed));
    if (elapsed >= kWaitMs) {
        KillTimer(kCountdownTimer);
        OnOK();
    }
}

LRESULT Stay_Connected_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kCountdownTimer) {
        Tick();
        return 0;
    }
    if (message == WM_DESTROY) KillTimer(kCountdownTimer);
    return Gui_Dialog::WindowProc(message, wParam, lParam);
}
