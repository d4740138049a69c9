#include "tapi_port.h"

namespace kvtapi {

namespace {

const DWORD kWriteTimeoutMs = 2000;
// A modem's answer line is short; a longer one is noise, cut to this.
const size_t kLongestLine = 256;

}  // namespace

Modem_Port::~Modem_Port() { Close(); }

bool Modem_Port::Open(const std::string& port) {
    Close();
    const std::string path = "\\\\.\\" + port;
    m_handle.Reset(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OVERLAPPED, nullptr));
    if (!m_handle) return false;
    m_readEvent.Reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    m_writeEvent.Reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    if (::GetCommState(m_handle.Get(), &dcb)) {
        dcb.BaudRate = CBR_115200;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        // Some ports refuse settings they cannot apply (a pseudo terminal has no speed).
        ::SetCommState(m_handle.Get(), &dcb);
    }
    m_readTimeout = kUnset;
    m_partial.clear();
    return true;
}

void Modem_Port::Close() {
    m_handle.Reset();
    m_readEvent.Reset();
    m_writeEvent.Reset();
}

bool Modem_Port::Write(const std::string& text) {
    if (!IsOpen()) return false;
    OVERLAPPED overlapped = {};
    overlapped.hEvent = m_writeEvent.Get();
    ::ResetEvent(m_writeEvent.Get());
    DWORD written = 0;
    if (!::WriteFile(m_handle.Get(), text.data(), static_cast<DWORD>(text.size()), &written, &overlapped)) {
        if (::GetLastError() != ERROR_IO_PENDING) return false;
        if (::WaitForSingleObject(m_writeEvent.Get(), kWriteTimeoutMs) != WAIT_OBJECT_0) {
            ::CancelIo(m_handle.Get());
            ::GetOverlappedResult(m_handle.Get(), &overlapped, &written, TRUE);
            return false;
        }
        if (!::GetOverlappedResult(m_handle.Get(), &overlapped, &written, FALSE)) return false;
    }
    return written == text.size();
}

bool Modem_Port::ReadByte(char& byte, DWORD timeoutMs) {
    if (!IsOpen()) return false;
    if (timeoutMs == 0) timeoutMs = 1;
    if (timeoutMs != m_readTimeout) {
        // Return once one byte came, or when the time ran out.
        COMMTIMEOUTS timeouts = {};
        timeouts.ReadTotalTimeoutConstant = timeoutMs;
        timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
        if (!::SetCommTimeouts(m_handle.Get(), &timeouts)) return false;
        m_readTimeout = timeoutMs;
    }
    OVERLAPPED overlapped = {};
    overlapped.hEvent = m_readEvent.Get();
    ::ResetEvent(m_readEvent.Get());
    DWORD read = 0;
    if (!::ReadFile(m_handle.Get(), &byte, 1, &read, &overlapped)) {
        if (::GetLastError() != ERROR_IO_PENDING) return false;
        // The port's own time-out ends the read; the wait's limit only guards against a port
        // that never does.
        if (::WaitForSingleObject(m_readEvent.Get(), timeoutMs + 1000) != WAIT_OBJECT_0) {
            ::CancelIo(m_handle.Get());
            ::GetOverlappedResult(m_handle.Get(), &overlapped, &read, TRUE);
            return false;
        }
        // A read that timed out with nothing may also end in an error (ERROR_TIMEOUT).
        if (!::GetOverlappedResult(m_handle.Get(), &overlapped, &read, FALSE)) return false;
    }
    return read == 1;
}

bool Modem_Port::ReadLine(std::string& line, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        const DWORD spent = ::GetTickCount() - start;
        if (spent >= timeoutMs) return false;
        char byte = 0;
        if (!ReadByte(byte, timeoutMs - spent)) {
            // A port that fails at once must not make this spin.
            if (::GetTickCount() - start - spent < 10) ::Sleep(10);
            continue;
        }
        if (byte == '\n') {
            while (!m_partial.empty() && (m_partial.back() == '\r' || m_partial.back() == ' ')) m_partial.pop_back();
            // The echo of a command (before echo is switched off) ends in '\r' alone, so it
            // joins the line before; what counts is the text after the last '\r'.
            const size_t cr = m_partial.rfind('\r');
            line = cr == std::string::npos ? m_partial : m_partial.substr(cr + 1);
            m_partial.clear();
            if (!line.empty()) return true;
            continue;
        }
        if (m_partial.size() < kLongestLine) m_partial += byte;
    }
}

void Modem_Port::DiscardInput() {
    m_partial.clear();
    if (IsOpen()) ::PurgeComm(m_handle.Get(), PURGE_RXCLEAR);
}

bool Modem_Port::QueryCarrier(bool& carrier) {
    DWORD status = 0;
    if (!IsOpen() || !::GetCommModemStatus(m_handle.Get(), &status)) return false;
    carrier = (status & MS_RLSD_ON) != 0;
    return true;
}

}  // namespace kvtapi
