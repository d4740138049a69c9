// CStatusBar: the status bar over the library's own control bar.
#include "afxext.h"
#include "afx_statusbar_over.h"

template class KvStatusBarOver<CControlBar>;

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
