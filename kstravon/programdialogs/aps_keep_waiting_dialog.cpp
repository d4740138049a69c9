/*
 * Ends the question with IDYES or IDNO after posting the closing command to the window it was
 * asked for; No stops answer mode's listening first.
 */
#include "programdialogs/aps_keep_waiting_dialog.h"

#include "program/aps_answer_mode.h"

BEGIN_MESSAGE_MAP(Aps_Keep_Waiting_Dialog, CDialog)
    ON_BN_CLICKED(IDC_KEEP_WAITING_YES, OnYes)
    ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

Aps_Keep_Waiting_Dialog::Aps_Keep_Waiting_Dialog(const CString& windowTitle, CWnd* parent)
    : CDialog(IDD_KEEP_WAITING, parent), m_windowTitle(windowTitle) {}

void Aps_Keep_Waiting_Dialog::CloseTheWindow() {
    // FindWindow could match an untitled window of another program if it were given an empty
    // title.
    if (m_windowTitle.IsEmpty()) return;
    if (HWND window = ::FindWindowA(nullptr, m_windowTitle)) ::PostMessageA(window, WM_COMMAND, IDOK, 0);
}

void Aps_Keep_Waiting_Dialog::OnYes() {
    CloseTheWindow();
    EndDialog(IDYES);
}

void Aps_Keep_Waiting_Dialog::OnNo() {
    Aps_StopAnswerModeListening();
    CloseTheWindow();
    EndDialog(IDNO);
}
