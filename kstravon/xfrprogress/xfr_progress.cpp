/*
 * Shows one exchange's figures and passes the user's choices back to its owner. Work arrives as
 * window messages: one copies the changed state into the controls under m_stateLock, one places
 * and shows the window, one tells the entry's frame that it goes. The owner may be null, so calls
 * to it are guarded.
 */
#include "xfrprogress/xfr_progress.h"

#include <commctrl.h>

#include "fileexchange/utl_path_text.h"

namespace {

CString Loaded(UINT id, const char* fallback) {
    CString text;
    return text.LoadString(id) ? text : CString(fallback);
}

}  // namespace

Xfr_Progress::Xfr_Progress(Xfr_Progress_Owner* owner, UINT templateId, CWnd* parent, bool keepPlace)
    : Gui_Dialog(templateId, parent), m_owner(owner), m_keepPlace(keepPlace) {}

BOOL Xfr_Progress::OnInitDialog() {
    Gui_Dialog::OnInitDialog();
    // These texts are used as printf formats, so a translated resource must keep the placeholders'
    // order and types: integers for files, bytes and kilobytes, doubles for megabytes.
    m_formats.files = Loaded(IDS_XFR_FILES, "%d of %d");
    m_formats.bytes = Loaded(IDS_XFR_BYTES, "%d of %d");
    m_formats.kilobytes = Loaded(IDS_XFR_KILOBYTES, "%dk of %dk");
    m_formats.megabytes = Loaded(IDS_XFR_MEGABYTES, "%.2fM of %.2fM");
    m_on = Loaded(IDS_XFR_ON, "On");
    m_off = Loaded(IDS_XFR_OFF, "Off");
    for (int bar : {IDC_XFR_FILE_BAR, IDC_XFR_ALL_BAR}) {
        // The same scale as Xfr_BarPosition, whose result is sent to the bar unchanged.
        SendDlgItemMessage(bar, PBM_SETRANGE32, 0, kXfr_ProgressBarMaximum);
        SendDlgItemMessage(bar, PBM_SETPOS, 0, 0);
        SendDlgItemMessage(bar, PBM_SETSTEP, 1, 0);
    }
    // Stays 0 when the control is absent; ApplyChanges then shows paths at full length.
    if (CWnd* name = GetDlgItem(IDC_XFR_FILE_NAME)) m_pathChars = Utl_Path_Text::CharsThatFit(name);
    CString caption;
    GetWindowText(caption);
    CString filled;
    // The template's caption is itself the format for the entry's name. The cast is there because
    // a variadic call needs a plain char pointer.
    filled.Format(caption, static_cast<const char*>(m_owner ? m_owner->GetEntryName() : CString()));
    SetWindowText(filled);
    // True only with an owner, which is why UpdateDisconnectBox can use m_owner without testing
    // it.
    m_showDisconnect = m_owner && m_owner->PlacedTheCall();
    if (CWnd* box = GetDlgItem(IDC_XFR_DISCONNECT)) box->ShowWindow(m_showDisconnect ? SW_SHOW : SW_HIDE);
    UpdateDisconnectBox();
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) GotoDlgCtrl(cancel);
    // FALSE keeps the focus on Cancel, where GotoDlgCtrl put it.
    return FALSE;
}

void Xfr_Progress::SetText(int controlId, const CString& text) {
    if (CWnd* control = GetDlgItem(controlId)) control->SetWindowText(text);
}

void Xfr_Progress::ApplyChanges() {
    // Held until the bits are cleared at the end; otherwise a bit set by Update during the copying
    // would be wiped unseen.
    Osc_Lock hold(m_stateLock);
    Xfr_Progress_State& s = m_state;
    // Several updates may be merged into one pass. The apply messages left over then find no bits
    // and refresh only the disconnect box.
    const unsigned changed = s.changed;
    if (changed & Xfr_Progress_State::FileCount) SetText(IDC_XFR_FILE_COUNT, Xfr_FileCountText(s.currentFile, s.fileCount, m_formats));
    if (changed & Xfr_Progress_State::Compression) SetText(IDC_XFR_COMPRESSION, s.compression ? m_on : m_off);
    if (changed & Xfr_Progress_State::Encryption) SetText(IDC_XFR_ENCRYPTION, s.encryption ? m_on : m_off);
    if (changed & Xfr_Progress_State::VirusFilter) SetText(IDC_XFR_VIRUS_FILTER, s.virusFilter ? m_on : m_off);
    if (changed & Xfr_Progress_State::Expansion) SetText(IDC_XFR_EXPANSION, s.expansion ? m_on : m_off);
    if (changed & Xfr_Progress_State::FileBytes) {
        SendDlgItemMessage(IDC_XFR_FILE_BAR, PBM_SETPOS, Xfr_BarPosition(s.fileDone, s.fileSize), 0);
        SetText(IDC_XFR_FILE_BYTES, Xfr_SizeText(s.fileDone, s.fileSize, m_formats));
    }
    if (changed & Xfr_Progress_State::AllBytes) {
        // Bar and text share the capped count: 120 done of 100 shows as 100.
        const std::uint64_t done = Xfr_ShownBatchDone(s.allDone, s.allSize);
        SendDlgItemMessage(IDC_XFR_ALL_BAR, PBM_SETPOS, Xfr_BarPosition(done, s.allSize), 0);
        SetText(IDC_XFR_ALL_BYTES, Xfr_SizeText(done, s.allSize, m_formats));
    }
    if (changed & Xfr_Progress_State::Elapsed) SetText(IDC_XFR_ELAPSED, Xfr_SecondsText(s.elapsedSeconds));
    if (changed & Xfr_Progress_State::Remaining) SetText(IDC_XFR_REMAINING, Xfr_SecondsText(s.remainingSeconds));
    if (changed & Xfr_Progress_State::Throughput) SetText(IDC_XFR_THROUGHPUT, Xfr_ThroughputText(s.throughputHundredths));
    if (changed & Xfr_Progress_State::FileName) SetText(IDC_XFR_FILE_NAME, s.fileName);
    if (changed & Xfr_Progress_State::Path) {
        CString shortened = s.path;
        if (m_pathChars > 0) Utl_Path_Text(s.path).Shorten(shortened, m_pathChars, true, false);
        // Comes after the FileName step, so when both bits are set and the path belongs on the
        // first line, the path is what stays there.
        SetText(s.pathOnSecondLine ? IDC_XFR_PATH : IDC_XFR_FILE_NAME, shortened);
    }
    s.changed = 0;
    UpdateDisconnectBox();
}

void Xfr_Progress::UpdateDisconnectBox() {
    if (!m_showDisconnect) return;
    // The box is the inverse of the owner's flag, read again at each pass so that a change made
    // elsewhere shows up.
    CheckDlgButton(IDC_XFR_DISCONNECT, m_owner->IsStayingConnected() ? BST_UNCHECKED : BST_CHECKED);
}

void Xfr_Progress::ShowOpened() {
    CenterWindow();
    if (!m_keepPlace) {
        CRect place;
        GetWindowRect(&place);
        // Shifts from the centred place: a left edge at 200 moves to 170. The zero width and
        // height are ignored because of SWP_NOSIZE.
        SetWindowPos(nullptr, place.left - kShiftLeft, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(SW_SHOW);
    if (HWND frame = m_owner ? m_owner->GetEntryFrame() : nullptr)
        ::PostMessageA(frame, kFrameNoticeMessage, reinterpret_cast<WPARAM>(GetSafeHwnd()), 1);
}

void Xfr_Progress::OnCancel() {
    // The base handler is not called, so Cancel asks the owner to stop and leaves the window open.
    if (m_owner) m_owner->CancelExchange();
}

LRESULT Xfr_Progress::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kApplyMessage:
            ApplyChanges();
            return 0;
        case kShowMessage:
            ShowOpened();
            return 0;
        case kGoneMessage:
            if (HWND frame = m_owner ? m_owner->GetEntryFrame() : nullptr)
                ::PostMessageA(frame, kFrameNoticeMessage, reinterpret_cast<WPARAM>(GetSafeHwnd()), 0);
            return 0;
        case WM_CLOSE:
            UpdateData(TRUE);
            break;
        case WM_COMMAND:
            // CheckDlgButton sends no BN_CLICKED, so UpdateDisconnectBox does not come back
            // through here.
            if (LOWORD(wParam) == IDC_XFR_DISCONNECT && HIWORD(wParam) == BN_CLICKED && m_owner) {
                // A clear box keeps the connection; a ticked one lets it go when the work is done.
                m_owner->StayConnected(IsDlgButtonChecked(IDC_XFR_DISCONNECT) != BST_CHECKED);
                return 0;
            }
            break;
    }
    return Gui_Dialog::WindowProc(message, wParam, lParam);
}
