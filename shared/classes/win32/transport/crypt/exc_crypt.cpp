/*
 * Builds the error from an operation's name and a system error code, converts it to and from its
 * record form, and throws it for callers that pass their own file and line.
 */
#include "classes/win32/transport/crypt/exc_crypt.h"

#include "classes/win32/services/osc_sys.h"

EXC_IMPLEMENT_NAMED(Exc_Crypt_Error, Exc_Runtime_Error, "Win32 Crypto API error")

Exc_Crypt_Error::Exc_Crypt_Error(const CString& method) : Exc_Crypt_Error(method, ::GetLastError()) {}

// The system's text is fetched once and kept as a field, so a record read back shows its writer's
// text.
Exc_Crypt_Error::Exc_Crypt_Error(const CString& method, unsigned long error)
    : m_method(method), m_error(error), m_description(Osc_GetSystemErrorText(error)) {}

// The base part first, then this class's own.
std::ostream& Exc_Crypt_Error::WriteTo(std::ostream& os) const {
    Exc_Runtime_Error::WriteTo(os);
    WriteOwnPart(os, *this, 12, false);
    return os;
}

std::istream& Exc_Crypt_Error::ReadFrom(std::istream& is) {
    Exc_Runtime_Error::ReadFrom(is);
    ReadOwnPart(is, *this, 12, false);
    return is;
}

void Exc_ThrowCryptError(const char* method, unsigned long error, const char* file, int line) {
    Exc_Throw(new Exc_Crypt_Error(method, error), file, line);
}
