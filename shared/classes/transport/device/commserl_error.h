// Comm_Serial_Error: a failure of the serial line device (win32/commserl.h), with a snapshot
// of the port's state when the failure came from the port. Its record form holds, before the
// communications error's own part: "Error Code", "Description" (the code's text), "Bytes in
// input queue" and "Bytes in output queue".
#pragma once

#include "classes/base/exc_runtime.h"

class Comm_Serial_Error : public Exc_Communication_Error {
    EXC_DECLARE_WITH_FIELDS(Comm_Serial_Error)
    enum Code {
        kModeNotSupported = 0,    // "Requested mode not supported"
        kBreak = 1,               // "Break condition"
        kFraming = 2,             // "Framing error"
        kOverrun = 3,             // "Overrun"
        kReceiveOverrun = 4,      // "Receive overrun"
        kParity = 5,              // "Parity error"
        kTransmitFull = 6,        // "Transmit buffer full"
        kIoError = 7,             // "General I/O error"
        kInvalidHandle = 8,       // "Invalid comm handle"
        kCarrierLost = 9,         // "Carrier lost"
        kSetupFailed = 10,        // "SetupComm failed"
        kSetTimeoutsFailed = 11,  // "SetTimeouts failed"
        kModemStatusFailed = 12,  // "GetCommModemStatus failed"
        kNoTimeouts = 13,         // "Port does not support read/write timeouts"
        kPropertiesFailed = 14,   // "Call to GetCommProperties failed"
        kAlreadyAttached = 15,    // "Already attached to port"
        kUnclassified = 16,       // "Unclassified error"
    };

    // What the port told when a failure was looked into.
    struct Port_State {
        bool errorsRead = false;  // ClearCommError succeeded: errors and queues are valid
        DWORD errors = 0;         // its CE_* bits
        DWORD inputQueue = 0;
        DWORD outputQueue = 0;
        bool modemStatusRead = false;  // GetCommModemStatus succeeded: modemStatus is valid
        DWORD modemStatus = 0;         // its MS_* bits
    };

    // A code outside 0-16 becomes kUnclassified. systemError is the system's error behind it
    // (0 when none), kept as the communications error's primary error.
    explicit Comm_Serial_Error(long code = kUnclassified, long systemError = 0);
    // The failure the port's state shows: a port whose errors cannot be read is an invalid
    // handle; with the carrier (receive-line-signal-detect) off, the carrier is lost;
    // otherwise the first error bit set decides (CE_MODE, CE_BREAK, CE_FRAME, CE_OVERRUN,
    // CE_RXOVER, CE_RXPARITY, CE_TXFULL, CE_IOE), else it is unclassified. The queue counts
    // come from the state.
    Comm_Serial_Error(const Port_State& port, long systemError);

    long GetErrorCode() const { return m_code; }
    // The text of the code.
    const CString& GetErrorText() const { return m_text; }
    long GetInputQueue() const { return m_inputQueue; }
    long GetOutputQueue() const { return m_outputQueue; }
    static CString TextOf(long code);
    static long CodeOf(const Port_State& port);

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
