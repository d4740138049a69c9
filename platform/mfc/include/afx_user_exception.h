// CUserException: a failure the user has already been told about (a value refused while a
// dialog took its controls' data, say); whoever catches it ends it without showing more.
#pragma once

#include "afx_exception.h"

class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() : CException(TRUE) {}
    ~CUserException() override = default;
};

// Throws a heap CUserException by pointer; the handler that ends it calls Delete().
[[noreturn]] void AFXAPI AfxThrowUserException();
