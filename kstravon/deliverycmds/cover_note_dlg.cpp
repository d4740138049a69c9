#include "deliverycmds/cover_note_dlg.h"

#include <sstream>
#include <string>

#include "classes/win32/gui/dialogs/gui_message_box.h"

CoverNote_Dlg::CoverNote_Dlg(Aps_Cover_Note& note, const CString& entryName, CWnd* parent)
    : Gui_Dialog(IDD_DELIVERY_COVER_NOTE, parent), m_note(note), m_entryName(entryName) {}

int CoverNote_Dlg::Edit(Aps_Cover_Note& note, const CString& entryName, HWND owner) {
    CoverNote_Dlg dialog(note, entryName, CWnd::FromHandle(owner));
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}

BOOL CoverNote_Dlg::OnInitDialog() {
    Gui_Dialog::OnInitDialog();
    SetWindowText(m_note.getCaption(m_entryName));
    if (m_editor.replaceDialogControl(IDC_DELIVERY_COVER_NOTE_TEXT, this,
                                      ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP)) {
        // What the user types is 8-point "MS Sans Serif" in the automatic colour, neither bold
        // nor italic, underlined or struck out (the control starts from the system font, which
        // is bold, and a note's text takes what its rich text does not say itself), and lines
        // wrap at the window's edge.
        CHARFORMATA format = {};
        format.cbSize = sizeof format;
        format.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
                        CFM_STRIKEOUT;
        format.dwEffects = CFE_AUTOCOLOR;
        format.yHeight = kNoteFontTwips;
        format.bCharSet = DEFAULT_CHARSET;
        lstrcpynA(format.szFaceName, kNoteFontFace, LF_FACESIZE);
        m_editor.SetDefaultCharFormat(format);
        m_editor.SendMessage(EM_SETTARGETDEVICE, 0, 0);
        const Gfc_Buffer& content = m_note.getContent();
        if (content.GetLength() > 0) {
            std::istringstream in(std::string(reinterpret_cast<const char*>(content.GetData()),
                                              static_cast<size_t>(content.GetLength())));
            m_editor.streamIn(in);
        }
        m_editor.SetFocus();
        return FALSE;
    }
    return TRUE;
}

void CoverNote_Dlg::OnOK() {
    // A note from the entry is only read: OK closes it, whatever its length.
    const int mode = m_note.getMode();
    if (mode == Aps_Cover_Note::CoverNoteFrom || mode == Aps_Cover_Note::NoteFrom) {
        Gui_Dialog::OnOK();
        return;
    }
    std::ostringstream out;
    if (m_editor.GetSafeHwnd()) m_editor.streamOut(out);
    const std::string content = out.str();
    if (content.size() > static_cast<size_t>(Aps_Cover_Note::kMaxContentLength)) {
        CString format, text;
        format.LoadString(IDS_DELIVERY_NOTE_TOO_LONG);
        text.Format(format, Aps_Cover_Note::kMaxContentLength, static_cast<int>(content.size()));
        Gui_Message_Box(text, AfxGetAppName(), MB_OK | MB_ICONINFORMATION).show(m_hWnd);
        return;
    }
    m_note.setContent(Gfc_Buffer(content.data(), static_cast<int>(content.size())));
    Gui_Dialog::OnOK();
}
