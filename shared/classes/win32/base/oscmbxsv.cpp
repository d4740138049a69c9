#include "classes/win32/base/oscmbxsv.h"

#include <vector>

#include "classes/base/exc_runtime.h"

static DWORD StoredTimeout(DWORD readTimeout) {
    return readTimeout == 0xFFFFFFFF ? Osc_Mail_Box_Server::kNoTimeout : readTimeout;
}

Osc_Mail_Box_Server::Osc_Mail_Box_Server(DWORD maxMessageSize)
    : Osc_Mail_Box(maxMessageSize),
      m_readTimeout(kNoTimeout),
      m_reading(false),
      m_abort(false),
      m_abortEvent(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

Osc_Mail_Box_Server::~Osc_Mail_Box_Server() = default;

void Osc_Mail_Box_Server::Open(const CString& name, DWORD readTimeout) {
    if (IsOpen()) return;
    m_name = name;
    m_readTimeout = StoredTimeout(readTimeout);
    ::SetLastError(0);
    // The slot itself never waits: a platform read that waits forever cannot be woken on
    // every system this runs on, so all waiting is done by Read.
    HANDLE handle = ::CreateMailslotA(name, m_maxMessageSize, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        EXC_THROW(new Exc_Communication_Error(static_cast<long>(::GetLastError())));
    m_handle.Reset(handle);
}

bool Osc_Mail_Box_Server::SetReadTimeout(DWORD readTimeout) {
    m_readTimeout = StoredTimeout(readTimeout);
    return true;
}

DWORD Osc_Mail_Box_Server::Read(void* buffer, DWORD size) {
    if (!buffer) EXC_THROW(new Exc_Null_Ptr);
    if (!IsOpen()) EXC_THROW(new Exc_Communication_Error(ERROR_INVALID_HANDLE));
    const DWORD start = ::GetTickCount();
    DWORD bytes = 0;
    ::SetLastError(0);
    // A stale abort (one that raced with the end of the previous read) must not end this one.
    m_abort = false;
    if (m_abortEvent) ::ResetEvent(m_abortEvent.Get());
    m_reading = true;
    try {
        for (;;) {
            // Unsigned difference: right across the wrap of the tick counter.
            const DWORD elapsed = ::GetTickCount() - start;
            if (elapsed >= m_readTimeout) break;
            bool taken = false;
            bytes = ReadWaitingMessage(buffer, size, taken);
            if (bytes != 0 || m_abort) break;
            // An empty message was skipped: the next one may already be waiting.
            if (taken) continue;
            const DWORD now = ::GetTickCount() - start;
            const DWORD remaining = now >= m_readTimeout ? 0 : m_readTimeout - now;
            if (PauseUnlessAborted(remaining < kPollPause ? remaining : kPollPause)) break;
        }
    } catch (...) {
        EndRead();
        throw;
    }
    EndRead();
    return bytes;
}

bool Osc_Mail_Box_Server::DiscardWaitingMessage() {
    DWORD nextSize = MAILSLOT_NO_MESSAGE;
    if (!::GetMailslotInfo(m_handle.Get(), nullptr, &nextSize, nullptr, nullptr))
        EXC_THROW(new Exc_Communication_Error(static_cast<long>(::GetLastError())));
    if (nextSize == MAILSLOT_NO_MESSAGE || nextSize > kLargestDiscard) return false;
    std::vector<BYTE> message(nextSize + 1);
    bool taken = false;
    ReadWaitingMessage(message.data(), static_cast<DWORD>(message.size()), taken);
    return taken;
}

DWORD Osc_Mail_Box_Server::ReadWaitingMessage(void* buffer, DWORD size, bool& taken) {
    // The next message's size decides before anything is taken: a message longer than the
    // buffer stays waiting and the read fails, as the platform's own read does (some
    // systems would cut the message short and lose its rest).
    DWORD nextSize = MAILSLOT_NO_MESSAGE;
    if (!::GetMailslotInfo(m_handle.Get(), nullptr, &nextSize, nullptr, nullptr))
        EXC_THROW(new Exc_Communication_Error(static_cast<long>(::GetLastError())));
    if (nextSize == MAILSLOT_NO_MESSAGE) return 0;
    if (nextSize > size) EXC_THROW(new Exc_Communication_Error(ERROR_INSUFFICIENT_BUFFER));
    DWORD read = 0;
    taken = true;
    if (!::ReadFile(m_handle.Get(), buffer, size, &read, nullptr)) {
        const DWORD error = ::GetLastError();
        // No message after all: an empty look.
        if (error == ERROR_SEM_TIMEOUT) {
            taken = false;
            return 0;
        }
        // Some systems take a message of zero bytes with this error: it was an empty
        // message, taken and skipped like any other.
        if (error == ERROR_BROKEN_PIPE && nextSize == 0) return 0;
        EXC_THROW(new Exc_Communication_Error(static_cast<long>(error)));
    }
    return read;
}

bool Osc_Mail_Box_Server::PauseUnlessAborted(DWORD milliseconds) {
    if (m_abortEvent) ::WaitForSingleObject(m_abortEvent.Get(), milliseconds);
    else ::Sleep(milliseconds);
    return m_abort;
}

void Osc_Mail_Box_Server::EndRead() {
    m_reading = false;
    m_abort = false;
}

void Osc_Mail_Box_Server::AbortRead() {
    if (!m_reading) return;
    m_abort = true;
    if (m_abortEvent) ::SetEvent(m_abortEvent.Get());
}
