// Access of the creation hook to CWnd's protected members, and the message pump shared by
// threads and modal loops. Internal to the library.
#pragma once

#include "afxwin.h"

struct KvWndAccess {
    static WNDPROC& SuperProc(CWnd* pWnd) { return pWnd->m_pfnSuper; }
    static void PreSubclass(CWnd* pWnd) { pWnd->PreSubclassWindow(); }
};

// Pumps one message on the calling thread: through its CWinThread when it has one, else
// through a plain loop that still offers the message to the window chain. msg receives the
// message; FALSE on WM_QUIT.
BOOL KvPumpMessage(MSG& msg);
// Whether the message should restart idle processing on the calling thread.
BOOL KvIsIdleMessage(MSG* pMsg);
