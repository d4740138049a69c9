// CInvalidArgException: an argument outside what the object holds.
#include "afx_invalid_arg_exception.h"

#include "exception_text.h"

IMPLEMENT_DYNAMIC(CInvalidArgException, CException)

BOOL CInvalidArgException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    // A buffer of 11 characters gets the first 10, "An invalid", and a NUL, still with TRUE.
    return kv_exception::CopyErrorText("An invalid argument was encountered.", lpszError, nMaxError, pnHelpContext);
}

// Throws by pointer: whoever catches it disposes of the object.
void AFXAPI AfxThrowInvalidArgException() { throw new CInvalidArgException; }
