// CResourceException: the system could not give the program a resource it asked for (a
// kernel object such as an event, a mutex or a semaphore, or a handle of the window system).
#pragma once

#include "afx_exception.h"

class CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException() : CException(TRUE) {}
    ~CResourceException() override = default;

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;
};

// Throws a heap CResourceException by pointer; the handler that ends it calls Delete().
[[noreturn]] void AFXAPI AfxThrowResourceException();
