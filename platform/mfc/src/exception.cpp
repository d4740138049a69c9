#include "afx_exception.h"
#include "afxwin.h"

IMPLEMENT_DYNAMIC(CException, CObject)

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    if (lpszError && nMaxError) *lpszError = '\0';
    if (pnHelpContext) *pnHelpContext = 0;
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
    char text[512];
    if (GetErrorMessage(text, sizeof text, nullptr)) return AfxMessageBox(text, nType);
    // Without a text of its own: the program's string nMessageID, then its general
    // string, then a text of our own (a library carries no string resources of its own).
    CString message;
    if ((nMessageID == 0 || !message.LoadString(nMessageID)) &&
        !message.LoadString(AFX_IDP_NO_ERROR_AVAILABLE))
        message = "No error message is available.";
    return AfxMessageBox(message, nType);
}
