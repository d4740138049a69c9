// CMemoryException and CNotSupportedException: failures with a fixed text.
#include "afx_exception.h"

#include "exception_text.h"

IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    // CopyErrorText cuts the text to the caller's buffer, sets the help context to 0 and gives
    // FALSE for a null or zero-sized buffer.
    return kv_exception::CopyErrorText("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                                             PUINT pnHelpContext) {
    return kv_exception::CopyErrorText("The operation is not supported.", lpszError, nMaxError,
                                       pnHelpContext);
}

// The exception is thrown as a pointer to a heap object, so a handler catches CMemoryException*
// and must delete it when done.
void AFXAPI AfxThrowMemoryException() { throw new CMemoryException; }

void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException; }
