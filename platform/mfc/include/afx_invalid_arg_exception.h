// CInvalidArgException: a caller passed an argument outside what the object holds (a pane or
// button index past the end of a bar's table, say). Thrown instead of reading past an array.
#pragma once

#include "afx_exception.h"

class CInvalidArgException : public CException {
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    CInvalidArgException() : CException(TRUE) {}
    ~CInvalidArgException() override = default;

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;
};

// Throws a heap CInvalidArgException by pointer; the handler that ends it calls Delete().
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
