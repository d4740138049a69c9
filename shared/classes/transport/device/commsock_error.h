// Comm_Sock_Error: a failure of the socket device (win32/commsock.h). Its record form holds,
// before the communications error's own part: "Error Code", "Description" (the code's text),
// "Bytes in input queue" and "Bytes in output queue" (always 0 for sockets).
#pragma once

#include "classes/base/exc_runtime.h"

class Comm_Sock_Error : public Exc_Communication_Error {
    EXC_DECLARE_WITH_FIELDS(Comm_Sock_Error)
    enum Code {
        kAlreadyAttached = 0,  // "Already attached"
        kBadSocketHandle = 1,  // "Bad socket handle"
        kAttachFailed = 2,     // "CAsyncSocket Attach failed"
        kUnclassified = 3,     // "Unclassified error": the peer closed, or the socket failed
    };

    // A code outside 0-3 becomes kUnclassified. systemError is the socket error behind it
    // (0 when none), kept as the communications error's primary error.
    explicit Comm_Sock_Error(long code = kUnclassified, long systemError = 0);

    long GetErrorCode() const { return m_code; }
    // The text of the code.
    const CString& GetErrorText() const { return m_text; }
    static CString TextOf(long code);

    template <class S, class F> static void Fields(S& s, F f) {
        f("Error Code", s.m_code);
        f("Description", s.m_text);
        f("Bytes in input queue", s.m_inputQueue);
        f("Bytes in output queue", s.m_outputQueue);
    }

private:
    long m_code;
    CString m_text;
    long m_inputQueue = 0;
    long m_outputQueue = 0;
};
