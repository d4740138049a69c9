// The connection manager's display: the progress dialog and its lines, the terminal the
// conversations show a modem's login in, and the authentication error shown after a call.
#include "connection/cnt_kv.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/gui/frames/gui_terminal.h"
#include "connection/cnt_entry_window.h"
#include "connection/cnt_progress_dialog.h"
#include "connection/cnt_strings.h"
#include "connection/utl_tray_status.h"
#include "entries/aps_kestravon_entry_container.h"

namespace {

// The entry's icon in the phonebook, or null.
HICON EntryIcon(const CString& entryName) {
    try {
        Aps_Kestravon_Entry_Container phonebook;
        if (!phonebook.containsName(entryName)) return nullptr;
        return phonebook.findByName(entryName)->getIcon();
    } catch (Exc_Exception* e) {
        EXC_END(e);
        return nullptr;
    }
}

}  // namespace

// ---- Progress ----------------------------------------------------------------------------------------------

HWND Cnt_KV::DialogParent() const {
    if (m_progress && m_progress->GetSafeHwnd() && m_progress->IsWindowVisible()) return m_progress->GetSafeHwnd();
    return m_entry.GetFrameWindow();
}

void Cnt_KV::ShowProgressDialog(bool show) {
    if (!IsOwnThread()) EXC_THROW(new Exc_Invalid_State("Cnt_KV::ShowProgressDialog", "Not KV Thread"));
    HWND frame = m_entry.GetFrameWindow();
    if (show) {
        if (!m_progress) m_progress.reset(new Cnt_Progress_Dialog(this, nullptr));
        if (!m_progress->GetSafeHwnd()) {
            if (!m_progress->createWindow(frame)) return;
            m_progress->CenterWindow();
        }
        // No conversation runs while the progress is shown anew: the terminal whose window
        // went (with the frame) is made again for the frame of now.
        if (!m_terminal || !m_terminal->GetSafeHwnd()) {
            m_terminal.reset(new Gui_Terminal(frame ? CWnd::FromHandle(frame) : nullptr));
            m_terminal->create();
        }
        m_progress->setMode(m_originating, EntryIcon(m_entryKey));
        m_entry.ShowPopupWithFrame(m_progress->GetSafeHwnd(), true);
        m_progress->UpdateWindow();
        return;
    }
    if (m_progress && m_progress->GetSafeHwnd()) m_entry.ShowPopupWithFrame(m_progress->GetSafeHwnd(), false);
    if (m_terminal && m_terminal->GetSafeHwnd()) m_terminal->ShowWindow(SW_HIDE);
}

void Cnt_KV::AddProgressLine(const CString& line) {
    if (m_progress) m_progress->addLine(line);
}

void Cnt_KV::AddProgressLine(UINT stringId) { AddProgressLine(Cnt_Strings::Load(stringId)); }

void Cnt_KV::OnCommand(int code) {
    CntBase* device = GetDevice();
    if (m_progress && m_progress->GetSafeHwnd() && device) m_progress->showStatus(*device, code);
}

void Cnt_KV::OnProgressCancel() { HangUp(); }

void Cnt_KV::OnProgressRetryNow() {
    Disconnect();
    Dial();
}

void Cnt_KV::ShowPendingAuthenticationError() {
    if (!m_authenticationError.isPending()) return;
    m_authenticationError.setParent(CWnd::FromHandle(DialogParent()));
    RunModal(m_authenticationError);
}

void Cnt_KV::ShowPendingVersionWarning() {
    CString text;
    {
        Osc_Lock hold(m_versionWarningLock);
        text = m_versionWarning;
        m_versionWarning.Empty();
    }
    if (text.IsEmpty()) return;
    try {
        Gui_Message_Box(text, Cnt_Strings::Load(Utl_Tray_Status::kAddTip), kVersionWarningStyle, kVersionWarningLanguage)
            .show(DialogParent());
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }
}

// ---- The conversations' terminal and errors ----------------------------------------------------

void Cnt_KV::Conversation_Side::BeginTerminal(Comm* comm) {
    if (!m_owner.m_terminal) return;
    m_owner.m_terminal->reset();
    m_owner.m_terminal->setTarget(comm);
}
void Cnt_KV::Conversation_Side::ShowTerminalByte(unsigned char byte) {
    if (m_owner.m_terminal) m_owner.m_terminal->postChar(static_cast<char>(byte));
}
bool Cnt_KV::Conversation_Side::IsTerminalCancelled() { return m_owner.m_terminal && m_owner.m_terminal->isClosed(); }
void Cnt_KV::Conversation_Side::EndTerminal() {
    if (m_owner.m_terminal) m_owner.m_terminal->reset();
}
void Cnt_KV::Conversation_Side::SetAuthenticateError(const CString& text, const Security_Info_Exchange& own,
                                                     const Security_Info_Exchange& peer) {
    m_owner.m_authenticationError.setError(text, own, peer);
}
void Cnt_KV::Conversation_Side::ReportIncompatibleVersion(const CString& text) {
    m_owner.AddProgressLine(text);
    // The user who placed the call is told in a box; what a caller sends never opens one on
    // the answering side.
    if (!m_owner.m_originating) return;
    Osc_Lock hold(m_owner.m_versionWarningLock);
    m_owner.m_versionWarning = text;
}
