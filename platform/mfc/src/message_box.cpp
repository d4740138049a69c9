#include "afxwin.h"

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
    return MessageBoxA(nullptr, lpszText, "", nType);
}
int AFXAPI AfxMessageBox(UINT, UINT nType, UINT) { return MessageBoxA(nullptr, "", "", nType); }
