// CWaitCursor: the hour-glass cursor for the life of the object (nested ones count), through
// the application's DoWaitCursor. Restore shows it again after something (a message box)
// changed the cursor.
#pragma once

#include "afx_winapp.h"

class CWaitCursor {
public:
    CWaitCursor() { DoWaitCursor(1); }
    ~CWaitCursor() { DoWaitCursor(-1); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    void Restore() { DoWaitCursor(0); }

private:
    static void DoWaitCursor(int nCode) {
        if (CWinApp* pApp = AfxGetApp()) pApp->DoWaitCursor(nCode);
    }
};
