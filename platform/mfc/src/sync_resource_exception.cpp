/*
 * Supplies the exception thrown when a synchronization object cannot be created, with a fixed
 * message.
 */
#include "afx_resource_exception.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CResourceException, CException)

BOOL CResourceException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    static const char text[] = "A required resource was unavailable.";
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0) return FALSE;
    // Leaves room for the NUL: nMaxError 11 copies the 10 bytes "A required".
    const size_t n = std::min<size_t>(sizeof text - 1, nMaxError - 1);
    std::memcpy(lpszError, text, n);
    lpszError[n] = '\0';
    return TRUE;
}

void AFXAPI AfxThrowResourceException() { throw new CResourceException; }
