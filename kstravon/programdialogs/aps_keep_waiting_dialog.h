// Aps_Keep_Waiting_Dialog: the question (template 647, "Kestravon+ Is Waiting For Calls")
// whether answer mode goes on waiting for calls once the program's windows close. Either
// answer then closes the window it was asked for: the top-level window with the title the
// dialog was given gets WM_COMMAND 1. "&No" first tells answer mode to stop listening.
#pragma once

#include <afxdlgs.h>

#include "programdialogs/program_dialogs_ids.h"

class Aps_Keep_Waiting_Dialog : public CDialog {
public:
    explicit Aps_Keep_Waiting_Dialog(const CString& windowTitle, CWnd* parent = nullptr);

    const CString& GetWindowTitle() const { return m_windowTitle; }

protected:
    afx_msg void OnYes();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()

private:
    // WM_COMMAND 1 to the window titled so; nothing when there is none.
    void CloseTheWindow();

    CString m_windowTitle;
};
