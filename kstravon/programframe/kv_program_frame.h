// Kv_Program_Frame: the hidden top-level window that each of the program's window threads
// (answer mode, an entry, the phonebook, the deliveries log) owns until its real window
// arrives. Its class is what other copies of the program, the shell extension and an
// installer find the program by, and it takes the command line of a second start
// (WM_KV_FORWARDED_COMMAND_LINE, or WM_COPYDATA for a long one) for the application.
#pragma once

#include <afxwin.h>

class Kv_Program_Frame : public CWnd {
public:
    // Registers the class (with the program's frame icon) and makes the window, hidden, as
    // the calling thread's main window. False when either failed.
    bool CreateHidden(const CString& className, const CString& title);

protected:
    // The window deletes itself when it goes.
    void PostNcDestroy() override;
    afx_msg LRESULT OnForwardedCommandLine(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCopyData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
