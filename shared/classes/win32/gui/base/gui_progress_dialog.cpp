/*
 * Keeps range, step and position in members and mirrors them to the native progress bar once the
 * template has produced one. create leads to OnInitDialog, which finds the bar, sends it the
 * stored values and either shows the window or starts the timer that will. The operation then
 * alternates setPosition or stepIt with pumpMessages, because without pumping neither the timer
 * nor the Cancel button gets through. m_cancelled is never reset, so each operation needs a dialog
 * object of its own.
 */
#include "classes/win32/gui/base/gui_progress_dialog.h"

#include <commctrl.h>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/win32/gui/base/gui_progress_dialog_ids.h"

BEGIN_MESSAGE_MAP(Gui_Progress_Dialog, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

Gui_Progress_Dialog::Gui_Progress_Dialog(UINT titleId, bool showPercentage, bool showItemLine, UINT delayMs,
                                         UINT iconId, const CString& itemPrefix)
    : m_iconId(iconId),
      m_titleId(titleId),
      m_delayMs(delayMs),
      m_showPercentage(showPercentage),
      m_showItemLine(showItemLine),
      m_itemPrefix(itemPrefix) {}

Gui_Progress_Dialog::Gui_Progress_Dialog(const CString& title, bool showPercentage, bool showItemLine, UINT delayMs,
                                         UINT iconId, const CString& itemPrefix)
    : Gui_Progress_Dialog(0u, showPercentage, showItemLine, delayMs, iconId, itemPrefix) {
    m_title = title;
}

Gui_Progress_Dialog::~Gui_Progress_Dialog() {
    // The window must go while the object is still a Gui_Progress_Dialog: in the base destructor
    // the message map would no longer lead to OnDestroy.
    if (m_hWnd) DestroyWindow();
}

BOOL Gui_Progress_Dialog::create(CWnd* parent) {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    if (!Create(IDD_PROGRESS_DIALOG, parent)) return FALSE;
    if (!m_progressBar) {
        // The template lacks its bar (OnInitDialog has reported it): the dialog is of no use.
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL Gui_Progress_Dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CString title = m_title;
    if (title.IsEmpty()) title.LoadString(m_titleId);
    SetWindowText(title);

    m_progressBar = ::GetDlgItem(m_hWnd, IDC_PROGRESS_BAR);
    if (!m_progressBar) EXC_THROW(new Exc_Invalid_State("Progress Dialog", "Invalid Dialog Template"));
    ::SendMessageA(m_progressBar, PBM_SETRANGE32, m_lower, m_upper);
    ::SendMessageA(m_progressBar, PBM_SETSTEP, m_step, 0);
    ::SendMessageA(m_progressBar, PBM_SETPOS, m_position, 0);

    SetDlgItemText(IDC_PROGRESS_ITEM, m_showItemLine ? m_itemPrefix : CString());
    // LoadIcon hands out a shared icon, so nothing here has to destroy it.
    if (m_iconId) {
        if (HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_iconId)))
            SendDlgItemMessage(IDC_PROGRESS_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    }
    // The percentage starts as "0 %", which agrees with the initial m_lastPercentage of 0.
    SetDlgItemText(IDC_PROGRESS_STATUS, m_showPercentage ? StatusText(0) : StatusText(m_lower));

    CenterWindow();
    if (m_delayMs >= 1)
        m_showTimer = SetTimer(kShowTimer, m_delayMs);
    else
        ShowWindow(SW_SHOW);
    return TRUE;
}

void Gui_Progress_Dialog::SetRange(int lower, int upper) {
    // UpdateLines divides by the upper bound, so zero must not get through: SetRange(5, 5) is
    // accepted, SetRange(-3, 0) throws.
    if (upper <= 0 || upper < lower)
        EXC_THROW(new Exc_Bad_Parameter("Gui_Progress_Dialog", "SetRange", "iUpperBound", "Invalid range specified"));
    // The members are set even without a bar; OnInitDialog sends them later, so a range may be
    // given before create.
    m_position = lower;
    m_lower = lower;
    m_upper = upper;
    // The 32-bit range: the 16-bit halves of the older message would cut counts above 65,535.
    if (m_progressBar) ::SendMessageA(m_progressBar, PBM_SETRANGE32, lower, upper);
}

int Gui_Progress_Dialog::setStep(int step) {
    if (!m_progressBar) EXC_THROW(new Exc_Null_Ptr);
    const int previous = m_step;
    m_step = step;
    ::SendMessageA(m_progressBar, PBM_SETSTEP, step, 0);
    return previous;
}

int Gui_Progress_Dialog::setPosition(int position, const CString& itemText) {
    const int previous = m_position;
    m_position = position;
    UpdateLines(position, itemText);
    if (m_progressBar) ::SendMessageA(m_progressBar, PBM_SETPOS, position, 0);
    return previous;
}

int Gui_Progress_Dialog::stepIt(const CString& itemText) {
    const int previous = m_position;
    // The member and the bar advance separately by the same step and agree as long as the caller's
    // steps stay within the range.
    m_position += m_step;
    UpdateLines(m_position, itemText);
    if (m_progressBar) ::SendMessageA(m_progressBar, PBM_STEPIT, 0, 0);
    return previous;
}

CString Gui_Progress_Dialog::StatusText(int position) const {
    CString text;
    if (m_showPercentage)
        text.Format("%d %s", position, "%");
    else
        text.Format("%6d of %6d", position, m_upper);
    return text;
}

void Gui_Progress_Dialog::UpdateLines(int position, const CString& itemText) {
    if (!m_hWnd) return;
    if (m_showItemLine && !itemText.IsEmpty() && ::GetDlgItem(m_hWnd, IDC_PROGRESS_ITEM)) {
        // Without a prefix the item stands alone, not behind a blank.
        SetDlgItemText(IDC_PROGRESS_ITEM, m_itemPrefix.IsEmpty() ? itemText : m_itemPrefix + " " + itemText);
    }
    // The product is formed in 64 bits: position 30,000,000 times 100 is 3,000,000,000, more than
    // an int holds.
    if (m_showPercentage) {
        // In integers: 29 of 100 is 29 per cent, where 29 / 100 x 100 in floating point is 28.99...
        const int percentage = static_cast<int>(static_cast<long long>(position) * 100 / m_upper);
        // Skips rewriting an unchanged text: with an upper bound of 10,000 the line changes once
        // in 100 single steps.
        if (percentage == m_lastPercentage) return;
        m_lastPercentage = percentage;
        SetDlgItemText(IDC_PROGRESS_STATUS, StatusText(percentage));
    } else {
        SetDlgItemText(IDC_PROGRESS_STATUS, StatusText(position));
    }
}

namespace {

// One message through the thread's own loop step, so that its dialogs and accelerators get
// their keys; FALSE with the exit code on WM_QUIT.
BOOL PumpOne(WPARAM& exitCode) {
    // PumpMessage answers FALSE on WM_QUIT; a thread without an MFC thread object gets the same
    // step by hand below.
    if (CWinThread* thread = AfxGetThread()) {
        if (thread->PumpMessage()) return TRUE;
        exitCode = thread->m_msgCur.wParam;
        return FALSE;
    }
    MSG msg;
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
        exitCode = msg.wParam;
        return FALSE;
    }
    if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

}  // namespace

bool Gui_Progress_Dialog::pumpMessages() {
    MSG waiting;
    // The peek leaves the message in the queue, so the blocking read in PumpOne finds one waiting.
    // m_cancelled is tested before each message, so a click on Cancel ends the loop at once.
    for (int pumped = 0; !m_cancelled && pumped < 100 && ::PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE);
         ++pumped) {
        WPARAM exitCode = 0;
        if (!PumpOne(exitCode)) {
            // Set before the quit message is posted again; otherwise the next peek would find that
            // same message and take it once more.
            m_cancelled = true;
            // The thread was asked to end: its own loop must still see that.
            ::PostQuitMessage(static_cast<int>(exitCode));
        }
    }
    return m_cancelled;
}

void Gui_Progress_Dialog::cancel() { OnCancel(); }

void Gui_Progress_Dialog::OnCancel() {
    m_cancelled = true;
    // A cancelled operation's dialog stays hidden: the delay must not show it afterwards.
    if (m_showTimer) {
        KillTimer(m_showTimer);
        m_showTimer = 0;
    }
    // For a modeless dialog this hides the window without destroying it, so later position updates
    // still have a window to write to.
    CDialog::OnCancel();
}

void Gui_Progress_Dialog::OnTimer(UINT_PTR nIDEvent) {
    // A tick already queued when the timer was killed arrives with m_showTimer at 0 and must not
    // show the dialog. The second test keeps a timer id of 0 from matching that 0.
    if (nIDEvent != m_showTimer || !m_showTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(m_showTimer);
    m_showTimer = 0;
    ShowWindow(SW_SHOW);
}

void Gui_Progress_Dialog::OnDestroy() {
    if (m_showTimer) {
        KillTimer(m_showTimer);
        m_showTimer = 0;
    }
    // A destroyed window counts as a cancel, so the next pumpMessages stops the operation. The
    // cleared handle makes setPosition, stepIt and SetRange skip the bar.
    m_cancelled = true;
    m_progressBar = nullptr;
    CDialog::OnDestroy();
}
