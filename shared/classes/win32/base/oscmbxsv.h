// The reading end of a mailslot: creates the slot and reads one message at a time, waiting
// up to a read time-out, and can be told from another thread to stop waiting.
#pragma once

#include <atomic>

#include "classes/win32/base/oscmbx.h"
#include "kv_scoped_handle.h"

class Osc_Mail_Box_Server : public Osc_Mail_Box {
public:
    // The read time-out that stands for "no limit": a read then ends only by a message or
    // an abort.
    static constexpr DWORD kNoTimeout = 0x7FFFFFFF;
    // How long a waiting read pauses between two looks at the slot.
    static constexpr DWORD kPollPause = 500;

    explicit Osc_Mail_Box_Server(DWORD maxMessageSize);
    ~Osc_Mail_Box_Server() override;

    // Creates the slot. Nothing happens when one is already open (name and time-out stay).
    // A read time-out of 0xFFFFFFFF is stored as kNoTimeout. Throws Exc_Communication_Error
    // with the system's code when the slot cannot be created (the name is in use, for one).
    void Open(const CString& name, DWORD readTimeout);
    // Always true; 0xFFFFFFFF is stored as kNoTimeout.
    bool SetReadTimeout(DWORD readTimeout);
    DWORD GetReadTimeout() const { return m_readTimeout; }

    // Reads one message into the buffer and returns its length. Returns 0 when no message
    // came within the read time-out or the read was aborted; a read time-out of 0 returns 0
    // without looking. Messages of zero bytes are taken and skipped. Throws Exc_Null_Ptr for
    // a null buffer, and Exc_Communication_Error with the system's code when the slot cannot
    // be read (ERROR_INVALID_HANDLE while nothing is open), or with ERROR_INSUFFICIENT_BUFFER (the message stays waiting) when the next
    // message is longer than the buffer.
    DWORD Read(void* buffer, DWORD size);
    // Ends a Read in progress in another thread; it returns 0, or the message it has already
    // taken. Does nothing while no Read is in progress.
    void AbortRead();
    bool IsReading() const { return m_reading; }

private:
    // Takes the message waiting in the slot, if any, and returns its length; `taken` tells
    // whether a message (perhaps an empty one) was taken.
    DWORD ReadWaitingMessage(void* buffer, DWORD size, bool& taken);
    // Pauses until the next look at the slot; true when an abort came meanwhile.
    bool PauseUnlessAborted(DWORD milliseconds);
    void EndRead();

    DWORD m_readTimeout;
    // Written by the reading thread and by the thread that aborts; each read clears both.
    std::atomic<bool> m_reading;
    std::atomic<bool> m_abort;
    // Signalled by AbortRead so a pausing read wakes at once (manual reset, cleared by Read).
    KvScopedHandle m_abortEvent;
};
