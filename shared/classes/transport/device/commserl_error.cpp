/*
 * Turns a serial failure, given as a code or as a port snapshot, into an exception carrying a
 * code, its text and queue counts. The snapshot constructor gets its code from CodeOf and
 * delegates to the code constructor, which bounds it and looks up the text.
 */
#include "classes/transport/device/commserl_error.h"

EXC_IMPLEMENT_NAMED(Comm_Serial_Error, Exc_Communication_Error, "A serial communications error occurred")
EXC_IMPLEMENT_FIELD_IO(Comm_Serial_Error, Exc_Communication_Error, 22, false)

namespace {

// Indexed by Code, so entries must keep the enum's order, 0 to 16.
const char* const kTexts[] = {
    "Requested mode not supported",
    "Break condition",
    "Framing error",
    "Overrun",
    "Receive overrun",
    "Parity error",
    "Transmit buffer full",
    "General I/O error",
    "Invalid comm handle",
    "Carrier lost",
    "SetupComm failed",
    "SetTimeouts failed",
    "GetCommModemStatus failed",
    "Port does not support read/write timeouts",
    "Call to GetCommProperties failed",
    "Already attached to port",
    "Unclassified error",
};

inline bool IsKnown(long code) { return code >= Comm_Serial_Error::kModeNotSupported && code <= Comm_Serial_Error::kUnclassified; }

}  // namespace

// m_text is built from the bounded m_code, so m_code must stay declared first; code 40 is stored
// as 16.
Comm_Serial_Error::Comm_Serial_Error(long code, long systemError)
    : Exc_Communication_Error(systemError),
      m_code(IsKnown(code) ? code : static_cast<long>(kUnclassified)),
      m_text(TextOf(m_code)) {}

Comm_Serial_Error::Comm_Serial_Error(const Port_State& port, long systemError)
    : Comm_Serial_Error(CodeOf(port), systemError) {
    // When the errors could not be read, both counts keep their initial 0.
    if (port.errorsRead) {
        m_inputQueue = static_cast<long>(port.inputQueue);
        m_outputQueue = static_cast<long>(port.outputQueue);
    }
}

CString Comm_Serial_Error::TextOf(long code) { return kTexts[IsKnown(code) ? code : static_cast<long>(kUnclassified)]; }

long Comm_Serial_Error::CodeOf(const Port_State& port) {
    if (!port.errorsRead) return kInvalidHandle;
    // Tested before the error bits: carrier off together with CE_FRAME gives kCarrierLost.
    if (port.modemStatusRead && !(port.modemStatus & MS_RLSD_ON)) return kCarrierLost;
    const struct {
        DWORD bit;
        Code code;
    } order[] = {{CE_MODE, kModeNotSupported}, {CE_BREAK, kBreak},       {CE_FRAME, kFraming},
                 {CE_OVERRUN, kOverrun},       {CE_RXOVER, kReceiveOverrun}, {CE_RXPARITY, kParity},
                 {CE_TXFULL, kTransmitFull},   {CE_IOE, kIoError}};
    // Array order is the priority: CE_BREAK with CE_FRAME gives kBreak.
    for (const auto& o : order)
        if (port.errors & o.bit) return o.code;
    return kUnclassified;
}
