// CException: the root of every failure thrown by pointer. The thrower allocates it; the
// handler that ends it calls Delete().
#pragma once

#include "afx_object.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    ~CException() override = default;

    // Frees the object when it was made with automatic deletion (the heap objects that
    // are thrown); an exception built on the stack is left alone.
    void Delete();

    // Copies at most nMaxError - 1 characters of the failure's text into lpszError.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr);
    // Shows the text in a message box (AfxMessageBox) and returns the box's answer.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
};
