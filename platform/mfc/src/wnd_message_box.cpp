// Message boxes of windows and of the application: all go through AfxMessageBox's one
// replaceable function, so that nothing can block a test.
#include "afxwin.h"

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR, UINT nType) { return AfxMessageBox(lpszText, nType, 0); }

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
    return AfxMessageBox(lpszPrompt, nType, nIDPrompt);
}
