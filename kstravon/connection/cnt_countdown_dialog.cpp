/*
 * Runs a dialog that presses its own OK when time is up. OnInitDialog takes the start tick and
 * sets the timer, and each tick works out the count from the time elapsed, not from the number of
 * ticks, so late timer messages do not lengthen the wait.
 */
#include "connection/cnt_countdown_dialog.h"

#include <atomic>

#include "connection/cnt_resource_ids.h"
#include "connection/cnt_strings.h"

namespace {
DWORD SystemTick() { return ::GetTickCount(); }
std::atomic<Cnt_Countdown_Dialog::Clock> g_clock{&SystemTick};
}  // namespace

BEGIN_MESSAGE_MAP(Cnt_Countdown_Dialog, Gui_Dialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

Cnt_Countdown_Dialog::Clock Cnt_Countdown_Dialog::SetClock(Clock clock) {
    // Null puts the system clock back, so Now has a function to call.
    return g_clock.exchange(clock ? clock : &SystemTick);
}

DWORD Cnt_Countdown_Dialog::Now() { return g_clock.load()(); }

Cnt_Countdown_Dialog::Cnt_Countdown_Dialog(UINT templateId, UINT countControl, UINT countStringId, CWnd* parent)
    : Gui_Dialog(templateId, parent),
      m_picture(IDB_PROGRAM_PICTURE, false),
      m_startTick(Now()),
      m_countControl(countControl),
      m_countStringId(countStringId) {}

BOOL Cnt_Countdown_Dialog::OnInitDialog() {
    Gui_Dialog::OnInitDialog();
    ::MessageBeep(MB_ICONQUESTION);
    m_picture.SubclassDlgItem(IDC_COUNTDOWN_PICTURE, this);
    // Taken again so that the time between construction and display does not count.
    m_startTick = Now();
    SetTimer(kTimerId, kTickMs, nullptr);
    return TRUE;
}

void Cnt_Countdown_Dialog::tick() {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is 512
    // ms.
    const DWORD elapsed = Now() - m_startTick;
    if (elapsed < kCountdownMs) {
        CString count;
        count.Format(Cnt_Strings::Load(m_countStringId), SecondsLeft(elapsed));
        SetDlgItemText(m_countControl, count);
        return;
    }
    KillTimer(kTimerId);
    OnOK();
}

void Cnt_Countdown_Dialog::OnTimer(UINT_PTR id) {
    if (id == kTimerId) tick();
}

void Cnt_Countdown_Dialog::OnDestroy() {
    KillTimer(kTimerId);
    Gui_Dialog::OnDestroy();
}
