/*
 * Builds a socket failure from a code and a system error, folding codes outside the enum into
 * kUnclassified before the text is looked up.
 */
#include "classes/transport/device/commsock_error.h"

EXC_IMPLEMENT_NAMED(Comm_Sock_Error, Exc_Communication_Error, "A socket communications error occurred")
EXC_IMPLEMENT_FIELD_IO(Comm_Sock_Error, Exc_Communication_Error, 22, false)

Comm_Sock_Error::Comm_Sock_Error(long code, long systemError)
    : Exc_Communication_Error(systemError),
      m_code(code >= kAlreadyAttached && code <= kUnclassified ? code : static_cast<long>(kUnclassified)),
      m_text(TextOf(m_code)) {}

// Callers may pass a raw code; default covers kUnclassified and unknown values alike.
CString Comm_Sock_Error::TextOf(long code) {
    switch (code) {
    case kAlreadyAttached: return "Already attached";
    case kBadSocketHandle: return "Bad socket handle";
    case kAttachFailed: return "CAsyncSocket Attach failed";
    default: return "Unclassified error";
    }
}
