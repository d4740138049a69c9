// Exc_Application: a message for the user, made from a string resource and up to two texts
// put into it, or given whole. Its message carries no "Unhandled Exception" heading.
#pragma once

#include "classes/base/exc_declare.h"

class Exc_Application : public Exc_Exception {
    EXC_DECLARE_WITH_FIELDS(Exc_Application)
    explicit Exc_Application(const CString& userString);
    Exc_Application(UINT errorId, const CString& first, const CString& second);

    // The message: the user string, made from the resource on first use when it is empty.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;

    UINT GetErrorId() const { return m_errorId; }
    template <class S, class F> static void Fields(S& s, F f) {
        f("Error Id", s.m_errorId);
        f("Error String", s.m_first);
        f("Error String", s.m_second);
        f("User String", s.m_user);
    }

private:
    UINT m_errorId = 0;
    CString m_first;
    CString m_second;
    mutable CString m_user;
};
