// OLE on a thread of the class library: user-interface threads call AfxOleInit in their
// InitInstance; the library ends OLE on that thread when the thread (or the program's
// AfxWinMain) ends.
#pragma once

#include "afx_object.h"

// Initialises OLE (single-threaded apartment) on the calling thread; FALSE when the system
// refuses. A second call on the same thread does nothing and returns TRUE.
BOOL AFXAPI AfxOleInit();
// Ends what AfxOleInit began on the calling thread; nothing when it did not run there.
void AFXAPI AfxOleTerm(BOOL bJustRevoke = FALSE);
