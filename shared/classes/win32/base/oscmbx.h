// Mailslots: the one-way, message-oriented channel between the system's own threads and
// processes on one PC. One write is one message and one read returns one message; nothing
// here adds framing. The server (oscmbxsv.h) creates a slot and reads from it, clients
// (oscmbxcl.h) open an existing slot and write to it.
#pragma once

#include <afx.h>

#include "kv_scoped_handle.h"

// The one mailslot of the system: deliveries-log records travel through it from whoever
// raises a delivery event to the deliveries-log reader.
#define OSC_EVENTLOG_MAILSLOT "\\\\.\\mailslot\\eventlog"

// Common part: the handle, the slot's name and closing. The object owns its handle.
class Osc_Mail_Box {
public:
    // maxMessageSize is given to the slot's creation by the server (0: any size).
    explicit Osc_Mail_Box(DWORD maxMessageSize);
    // Closes the handle; a failure to close is not reported from here.
    virtual ~Osc_Mail_Box();

    Osc_Mail_Box(const Osc_Mail_Box&) = delete;  // both copies would close the one handle
    Osc_Mail_Box& operator=(const Osc_Mail_Box&) = delete;

    // Nothing happens when nothing is open. A failed CloseHandle throws
    // Exc_Communication_Error with the system's code and leaves the handle open.
    virtual void Close();

    bool IsOpen() const { return m_handle.IsValid(); }
    // The name last given to Open (empty until then).
    const CString& GetName() const { return m_name; }
    DWORD GetMaxMessageSize() const { return m_maxMessageSize; }

protected:
    KvScopedHandle m_handle;  // none while nothing is open
    DWORD m_maxMessageSize;
    CString m_name;
};
