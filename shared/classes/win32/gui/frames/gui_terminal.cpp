/*
 * Shows received bytes in an edit control and sends typed keys to the line instead of into the
 * text. Calls from the worker become posted messages, which OnTerminalMessage turns into work on
 * the window's thread. The first byte after a reset starts a timer, and its expiry shows the
 * window. The closed flag bypasses the message queue, so it is atomic.
 */
#include "classes/win32/gui/frames/gui_terminal.h"

#include "classes/base/exc_base.h"
#include "classes/win32/gui/frames/gui_messages.h"
#include "classes/win32/gui/frames/gui_terminal_ids.h"
#include "classes/win32/transport/device/comm/comm.h"

// What the worker thread hands to the window's thread besides characters and resets.
#define GUI_TERMINAL_TARGET 2

// ---- The text area ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(Gui_Terminal_Edit, CEdit)

BEGIN_MESSAGE_MAP(Gui_Terminal_Edit, CEdit)
    ON_WM_CHAR()
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
END_MESSAGE_MAP()

void Gui_Terminal_Edit::sendByte(BYTE byte) {
    if (!m_target) return;
    try {
        // Any result other than one byte sent counts as a failed key and beeps.
        if (m_target->Send(&byte, 1, kKeySendTimeoutMs) != 1) ::MessageBeep(MB_OK);
    } catch (Exc_Exception* e) {
        // A line that fails takes no keys; the conversation hears of it from its own reads.
        e->Delete();
        ::MessageBeep(MB_OK);
    }
}

// The edit control's own handler is not called, so a typed key shows only if the other side echoes
// it.
void Gui_Terminal_Edit::OnChar(UINT nChar, UINT, UINT) { sendByte(static_cast<BYTE>(nChar)); }

BOOL Gui_Terminal_Edit::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        sendByte(27);
        // Reporting the message as handled keeps it from being translated into a WM_CHAR, which
        // would send Esc twice.
        return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

// Without these flags the dialog would keep Tab, Enter and the arrow keys for its own navigation.
LRESULT Gui_Terminal_Edit::OnGetDlgCode(WPARAM, LPARAM) { return Default() | DLGC_WANTALLKEYS | DLGC_WANTCHARS; }

// ---- The window -------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(Gui_Terminal, CDialog)

BEGIN_MESSAGE_MAP(Gui_Terminal, CDialog)
    ON_WM_TIMER()
    ON_MESSAGE(WM_GUI_TERMINAL, OnTerminalMessage)
END_MESSAGE_MAP()

Gui_Terminal::Gui_Terminal(CWnd* owner) : CDialog(IDD_TERMINAL, owner), m_owner(owner) {}

Gui_Terminal::~Gui_Terminal() {
    // Done here, while m_edit still exists; members are destroyed after this body.
    if (m_hWnd) DestroyWindow();
}

bool Gui_Terminal::create() { return CDialog::Create(IDD_TERMINAL, m_owner) != FALSE; }

BOOL Gui_Terminal::OnInitDialog() {
    CDialog::OnInitDialog();
    m_edit.SubclassDlgItem(IDC_TERMINAL_TEXT, this);
    m_edit.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(ANSI_FIXED_FONT))));
    m_edit.SetFocus();
    // FALSE tells the dialog manager that the focus has already been set.
    return FALSE;
}

void Gui_Terminal::setTarget(Comm* target) {
    // The pointer is stored only when the message is handled, so the target must still exist then.
    PostMessage(WM_GUI_TERMINAL, GUI_TERMINAL_TARGET, reinterpret_cast<LPARAM>(target));
}

void Gui_Terminal::postChar(char c) {
    // As a byte: text from the upper half of the code page is shown too.
    PostMessage(WM_GUI_TERMINAL, GUI_TERMINAL_CHARACTER, static_cast<LPARAM>(static_cast<unsigned char>(c)));
}

void Gui_Terminal::reset() {
    // The worker asks isClosed right after: it must not see the last conversation's answer.
    m_closed = false;
    // Characters posted before this message are appended first and then wiped with the rest of the
    // text.
    PostMessage(WM_GUI_TERMINAL, GUI_TERMINAL_RESET, 0);
}

LRESULT Gui_Terminal::OnTerminalMessage(WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
        case GUI_TERMINAL_CHARACTER:
            appendByte(static_cast<BYTE>(lParam));
            break;
        case GUI_TERMINAL_RESET:
            resetNow();
            break;
        case GUI_TERMINAL_TARGET:
            m_edit.setTarget(reinterpret_cast<Comm*>(lParam));
            break;
        default:
            break;
    }
    return 0;
}

void Gui_Terminal::resetNow() {
    // A timer still running from the last conversation would otherwise show the window in the new
    // one.
    KillTimer(kShowTimer);
    m_edit.SetWindowText("");
    ShowWindow(SW_HIDE);
    m_firstChar = true;
    m_edit.setTarget(nullptr);
    // Cleared again because Cancel may have set it between the call of reset and this message.
    m_closed = false;
}

void Gui_Terminal::appendByte(BYTE byte) {
    // A position beyond the text is taken as its end, so the byte is added there even if the user
    // moved the caret.
    m_edit.SetSel(32000, 32000);
    m_edit.SendMessage(EM_SCROLLCARET);
    if (byte == '\b') {
        int start = 0, end = 0;
        m_edit.GetSel(start, end);
        if (end > 0) {
            // Selects the last character for Clear to delete: with the end at 5, the selection is
            // 5 to 4.
            m_edit.SetSel(end, end - 1);
            m_edit.SendMessage(EM_SCROLLCARET);
            m_edit.Clear();
        }
    } else if (byte == '\r') {
        // The edit control breaks a line only at the pair. A line feed that follows on the line
        // matches no branch, so a received pair gives one break.
        m_edit.ReplaceSel("\r\n");
    } else if (byte > 31) {
        const char text[2] = {static_cast<char>(byte), '\0'};
        m_edit.ReplaceSel(text);
    }
    // Even a byte that shows nothing starts the delay.
    if (m_firstChar) {
        m_firstChar = false;
        armShowTimer(kShowDelayMs);
    }
}

void Gui_Terminal::armShowTimer(UINT delayMs) { SetTimer(kShowTimer, delayMs); }

void Gui_Terminal::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kShowTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // Windows timers repeat; this makes it fire once.
    KillTimer(kShowTimer);
    CenterWindow();
    ShowWindow(SW_SHOWNORMAL);
    m_edit.SetFocus();
}

void Gui_Terminal::OnOK() {}

void Gui_Terminal::OnCancel() {
    ShowWindow(SW_HIDE);
    // Marked before the aborts, so a worker woken by them already finds isClosed true.
    m_closed = true;
    if (Comm* target = m_edit.getTarget()) {
        target->AbortWrite();
        target->AbortRead();
    }
}
