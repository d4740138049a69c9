/*
 * Drives a serial port through overlapped reads and writes on a handle opened elsewhere. Attach
 * checks what the port can do, makes one event for each direction and sets the time-outs. Read and
 * Write then follow the same path: set the time-outs, check the carrier, start the transfer and
 * let FinishTransfer wait for its end. Time-outs and aborts end a transfer with a count, other
 * failures with an exception that carries the port's state. The time-outs belong to the port as a
 * whole, so both directions share one stored set under a lock.
 */
#include "classes/win32/transport/device/serial/commserl.h"

#include <algorithm>
#include <cstring>

#include "classes/base/exc_base.h"

namespace {

// The line errors that make a zero-byte write forgivable.
const DWORD kLineErrors = CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK;

// A port reads an all-zero time-out as "none" and waits until the buffer is full.
inline DWORD AtLeastOneMs(DWORD timeout) { return timeout != 0 ? timeout : 1; }

// Where a provider needs more than the basic record: the extended record for modems.
union Properties_Record {
    COMMPROP properties;
    BYTE bytes[144];
};

}  // namespace

Comm_Serial::Comm_Serial() = default;

Comm_Serial::Comm_Serial(HANDLE hComm) { Attach(hComm); }

Comm_Serial::~Comm_Serial() { Detach(); }

BOOL Comm_Serial::QueryProperties(COMMPROP* properties) { return ::GetCommProperties(m_hComm, properties); }

BOOL Comm_Serial::QueryModemStatus(DWORD* status) { return ::GetCommModemStatus(m_hComm, status); }

BOOL Comm_Serial::SetEventMask(DWORD mask) { return ::SetCommMask(m_hComm, mask); }

void Comm_Serial::Attach(HANDLE hComm) {
    if (IsAttached()) EXC_THROW(new Comm_Serial_Error(Comm_Serial_Error::kAlreadyAttached));
    if (hComm == INVALID_HANDLE_VALUE || hComm == nullptr)
        EXC_THROW(new Comm_Serial_Error(Comm_Serial_Error::kInvalidHandle));
    // The queries below ask the handle being attached.
    m_hComm = hComm;
    try {
        Properties_Record record;
        std::memset(&record, 0, sizeof record);
        BOOL read = QueryProperties(&record.properties);
        // Such a provider has more to tell than the basic record holds. The second try starts from
        // a cleared record and announces its full length and the modem type; COMMPROP_INITIALIZED
        // tells the provider that the length is valid.
        if (!read && ::GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            std::memset(&record, 0, sizeof record);
            record.properties.wPacketLength = sizeof record;
            record.properties.dwProvSubType = PST_MODEM;
            record.properties.dwProvSpec1 = COMMPROP_INITIALIZED;
            read = QueryProperties(&record.properties);
        }
        if (!read) EXC_THROW(new Comm_Serial_Error(Comm_Serial_Error::kPropertiesFailed, static_cast<long>(::GetLastError())));
        const DWORD capabilities = record.properties.dwProvCapabilities;
        // Refused when the port has neither total nor interval time-outs; one of the two is
        // enough.
        if (!(capabilities & (PCF_TOTALTIMEOUTS | PCF_INTTIMEOUTS)))
            EXC_THROW(new Comm_Serial_Error(Comm_Serial_Error::kNoTimeouts));
        DWORD status = 0;
        // The carrier is watched where the port supports RTS/CTS and answers a modem status query
        // now. Elsewhere CheckCarrier does nothing.
        m_carrierCheck = (capabilities & PCF_RTSCTS) && QueryModemStatus(&status);

        // Auto-reset and separate, so a read and a write can be pending at once without waking
        // each other.
        m_readEvent.Reset(::CreateEventA(nullptr, FALSE, FALSE, nullptr));
        m_writeEvent.Reset(::CreateEventA(nullptr, FALSE, FALSE, nullptr));
        m_read.hEvent = m_readEvent.Get();
        m_write.hEvent = m_writeEvent.Get();
        if (!m_readEvent || !m_writeEvent)
            EXC_THROW(new Comm_Serial_Error(Comm_Serial_Error::kUnclassified, static_cast<long>(::GetLastError())));
        Osc_Lock lock(m_timeoutLock);
        // Gives the port the stored values, so that UseTimeouts may later skip a push when nothing
        // differs.
        PushTimeouts();
    } catch (...) {
        // Back to the unattached state, so that a later Attach is not refused as a second one.
        CloseEvents();
        m_hComm = INVALID_HANDLE_VALUE;
        m_carrierCheck = false;
        throw;
    }
}

void Comm_Serial::Detach() {
    if (!IsAttached()) return;
    // The handle is forgotten, not closed.
    m_hComm = INVALID_HANDLE_VALUE;
    m_carrierCheck = false;
    CloseEvents();
}

void Comm_Serial::CloseEvents() {
    m_read = OVERLAPPED();
    m_write = OVERLAPPED();
    m_readEvent.Reset();
    m_writeEvent.Reset();
}

// The caller holds the time-out lock. The multipliers are 0, so a time-out does not grow with the
// number of bytes asked for.
void Comm_Serial::PushTimeouts() {
    COMMTIMEOUTS timeouts = {};
    timeouts.ReadIntervalTimeout = m_readInterval;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = m_readTimeout;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = m_writeTimeout;
    if (!::SetCommTimeouts(m_hComm, &timeouts))
        EXC_THROW(new Comm_Serial_Error(Comm_Serial_Error::kSetTimeoutsFailed, static_cast<long>(::GetLastError())));
}

void Comm_Serial::UseTimeouts(DWORD readTotal, DWORD readInterval, DWORD writeTotal) {
    Osc_Lock lock(m_timeoutLock);
    if (readTotal == m_readTimeout && readInterval == m_readInterval && writeTotal == m_writeTimeout) return;
    const DWORD before[] = {m_readTimeout, m_readInterval, m_writeTimeout};
    m_readTimeout = readTotal;
    m_readInterval = readInterval;
    m_writeTimeout = writeTotal;
    try {
        PushTimeouts();
    } catch (...) {
        // Still the values the port has: the next call pushes again.
        m_readTimeout = before[0];
        m_readInterval = before[1];
        m_writeTimeout = before[2];
        throw;
    }
}

void Comm_Serial::CheckCarrier() {
    if (!m_carrierCheck) return;
    DWORD status = 0;
    if (!QueryModemStatus(&status))
        EXC_THROW(new Comm_Serial_Error(Comm_Serial_Error::kModemStatusFailed, static_cast<long>(::GetLastError())));
    // No carrier is reported as a port error with system error 0, as no system call failed.
    if (!(status & MS_RLSD_ON)) ThrowPortError(0);
}

void Comm_Serial::ThrowPortError(DWORD systemError) {
    Comm_Serial_Error::Port_State port;
    COMSTAT state = {};
    DWORD errors = 0;
    // ClearCommError also clears the error flags on the port, so they are kept in the exception.
    if (IsAttached() && ::ClearCommError(m_hComm, &errors, &state)) {
        port.errorsRead = true;
        port.errors = errors;
        port.inputQueue = state.cbInQue;
        port.outputQueue = state.cbOutQue;
        port.modemStatusRead = QueryModemStatus(&port.modemStatus) != FALSE;
    }
    EXC_THROW(new Comm_Serial_Error(port, static_cast<long>(systemError)));
}

void Comm_Serial::ClearAfterAbort() {
    DWORD errors = 0;
    COMSTAT state = {};
    if (!::ClearCommError(m_hComm, &errors, &state)) ThrowPortError(::GetLastError());
}

// Waits until the transfer has ended, so the overlapped record is free for the next one when this
// returns. Must follow the ReadFile or WriteFile directly, because it reads that call's last
// error.
DWORD Comm_Serial::FinishTransfer(BOOL started, OVERLAPPED& overlapped) {
    DWORD count = 0;
    DWORD error = 0;
    if (!started && (error = ::GetLastError()) != ERROR_IO_PENDING) {
        // Failed at once; the count is what the record says.
        count = static_cast<DWORD>(overlapped.InternalHigh);
    } else if (::GetOverlappedResult(m_hComm, &overlapped, &count, TRUE)) {
        // Replaces the ERROR_IO_PENDING of a transfer that had to wait, which the switch would
        // otherwise throw as a failure.
        error = 0;
    } else {
        error = ::GetLastError();
    }
    switch (error) {
    case 0:
        return count;
    case ERROR_OPERATION_ABORTED:
        ClearAfterAbort();
        return 0;
    // A time-out is no failure: the bytes moved until then are returned, possibly 0.
    case ERROR_SEM_TIMEOUT:
    case ERROR_TIMEOUT:  // how Wine reports a read that timed out with nothing
        return count;
    default:
        ThrowPortError(error);
    }
}

int Comm_Serial::Read(BYTE* buffer, int length, DWORD timeout, DWORD interval) {
    if (!IsAttached()) EXC_THROW(new Comm_Serial_Error(Comm_Serial_Error::kInvalidHandle));
    if (length <= 0) return 0;
    DWORD writeTimeout;
    {
        Osc_Lock lock(m_timeoutLock);
        writeTimeout = m_writeTimeout;
    }
    // The total is at least the interval and at least 1 ms: a time-out of 50 with an interval of
    // 200 gives 200, and 0 with 0 gives 1.
    UseTimeouts(AtLeastOneMs(std::max(timeout, interval)), interval, writeTimeout);
    CheckCarrier();
    DWORD count = 0;
    const BOOL started = ::ReadFile(m_hComm, buffer, static_cast<DWORD>(length), &count, &m_read);
    return static_cast<int>(FinishTransfer(started, m_read));
}

int Comm_Serial::Write(const BYTE* data, int length, DWORD timeout) {
    if (!IsAttached()) EXC_THROW(new Comm_Serial_Error(Comm_Serial_Error::kInvalidHandle));
    if (length <= 0) return 0;
    DWORD readTimeout, readInterval;
    {
        Osc_Lock lock(m_timeoutLock);
        readTimeout = m_readTimeout;
        readInterval = m_readInterval;
    }
    // A time-out of 0 becomes 1 ms, since 0 would let the write wait without end.
    UseTimeouts(readTimeout, readInterval, AtLeastOneMs(timeout));
    CheckCarrier();
    DWORD count = 0;
    const BOOL started = ::WriteFile(m_hComm, data, static_cast<DWORD>(length), &count, &m_write);
    return static_cast<int>(FinishTransfer(started, m_write));
}

bool Comm_Serial::AbortRead() {
    // Also discards the bytes received but not yet read.
    const BOOL purged = ::PurgeComm(m_hComm, PURGE_RXABORT | PURGE_RXCLEAR);
    // Some ports (Wine's) do not end a pending read on the purge: end this device's own.
    if (IsAttached()) ::CancelIoEx(m_hComm, &m_read);
    return purged != FALSE;
}

bool Comm_Serial::AbortWrite() {
    // Also discards the bytes still waiting to go out.
    const BOOL purged = ::PurgeComm(m_hComm, PURGE_TXABORT | PURGE_TXCLEAR);
    if (IsAttached()) ::CancelIoEx(m_hComm, &m_write);
    return purged != FALSE;
}

// Asks for the event that the output buffer ran empty and waits for it up to the time-out. False
// when the time passes or the wait cannot be set up.
bool Comm_Serial::WaitForSendComplete(DWORD timeout) {
    // Without the event the port cannot say when its output is gone: not done, rather than
    // a success nobody checked.
    if (!IsAttached() || !SetEventMask(EV_TXEMPTY)) return false;
    bool done = false;
    OVERLAPPED overlapped = {};
    const KvScopedHandle event(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    overlapped.hEvent = event.Get();
    DWORD mask = 0;
    if (event) {
        if (::WaitCommEvent(m_hComm, &mask, &overlapped)) {
            done = true;
        } else if (::GetLastError() == ERROR_IO_PENDING) {
            COMSTAT state = {};
            DWORD errors = 0, count = 0;
            // Looked at after the wait has begun: output that ran out before it would bring no
            // event, and the wait would last the whole time-out.
            if (::ClearCommError(m_hComm, &errors, &state) && state.cbOutQue == 0)
                done = true;
            else
                done = ::WaitForSingleObject(overlapped.hEvent, timeout) == WAIT_OBJECT_0 &&
                       ::GetOverlappedResult(m_hComm, &overlapped, &count, FALSE);
            // The wait may still be pending: end it before its record goes.
            SetEventMask(0);
            ::CancelIoEx(m_hComm, &overlapped);
            ::GetOverlappedResult(m_hComm, &overlapped, &count, TRUE);
        }
    }
    // Clears the event mask on the paths that did not reach the clean-up above, such as a wait
    // that ended at once.
    SetEventMask(0);
    return done;
}

// Asking also clears the errors, so a second call tells of those that came since.
bool Comm_Serial::HasLineError() {
    DWORD errors = 0;
    COMSTAT state = {};
    return IsAttached() && ::ClearCommError(m_hComm, &errors, &state) && (errors & kLineErrors) != 0;
}
