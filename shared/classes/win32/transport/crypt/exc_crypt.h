// Exc_Crypt_Error: a CryptoAPI call failed, or the API could not be bound. It records the
// operation, the thread's last system error when it was made, and the system's text for
// that error. In the record form its fields "Method", "Error", "Description" follow the base
// part (in both directions).
#pragma once

#include "classes/base/exc_runtime.h"

class Exc_Crypt_Error : public Exc_Runtime_Error {
    EXC_DECLARE_WITH_FIELDS(Exc_Crypt_Error)
    // The method names the failed operation; "Crypto API" when the API is missing.
    explicit Exc_Crypt_Error(const CString& method = "Crypto API");
    // With the error the caller took right after the failed call.
    Exc_Crypt_Error(const CString& method, unsigned long error);
    const CString& GetMethod() const { return m_method; }
    unsigned long GetError() const { return m_error; }
    const CString& GetErrorDescription() const { return m_description; }
    template <class S, class F> static void Fields(S& s, F f) {
        f("Method", s.m_method);
        f("Error", s.m_error);
        f("Description", s.m_description);
    }

private:
    CString m_method;
    unsigned long m_error;
    CString m_description;
};

// Throws the error of a failed operation as raised at the caller's source file and line.
[[noreturn]] void Exc_ThrowCryptError(const char* method, unsigned long error, const char* file, int line);
