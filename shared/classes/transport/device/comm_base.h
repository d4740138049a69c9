// Comm_Base: one byte device (a serial line, a connected socket, the deliveries-log
// mailslot). The communications object (win32/comm.h) owns one and is what the rest of the
// system reads and writes through; a device is used by one reader and one writer at a time.
//
// Time-outs are unsigned milliseconds. A read takes a total time-out and an interval
// (inter-character) time-out, which takes over once the first byte has arrived.
#pragma once

#include <afx.h>

#include "classes/base/gfcbuffr.h"

class Comm_Base {
public:
    // The time-outs a device starts with.
    static constexpr DWORD kDefaultReadTimeout = 250;
    static constexpr DWORD kDefaultReadInterval = 10;
    static constexpr DWORD kDefaultWriteTimeout = 250;

    Comm_Base() = default;
    virtual ~Comm_Base();
    Comm_Base(const Comm_Base&) = delete;
    Comm_Base& operator=(const Comm_Base&) = delete;

    // Gives up the underlying handle; a device never closes a handle it was given unless its
    // own header says so.
    virtual void Detach() = 0;
    // Makes a blocked or the following read return at once.
    virtual bool AbortRead() = 0;
    // Reserves maxBytes in the buffer, reads into it and sets its length to the count read,
    // which it returns.
    virtual int ReadBuffer(Gfc_Buffer& buffer, int maxBytes, DWORD timeout, DWORD interval);
    // Up to length bytes; fewer when the time ran out, 0 on a time-out.
    virtual int Read(BYTE* buffer, int length, DWORD timeout, DWORD interval) = 0;
    // Makes a blocked write return at once.
    virtual bool AbortWrite() = 0;
    // True when everything written has left the device.
    virtual bool WaitForSendComplete(DWORD timeout) = 0;
    // Write of the buffer's bytes.
    virtual int WriteBuffer(const Gfc_Buffer& buffer, DWORD timeout);
    // Up to length bytes; fewer when the time ran out.
    virtual int Write(const BYTE* data, int length, DWORD timeout) = 0;
    // A handle is held.
    virtual bool IsAttached() = 0;
    // The device delivers bytes without loss or corruption (no packet layer needed).
    virtual bool IsReliable() = 0;
    // A line error (overrun, parity, framing, break) is pending.
    virtual bool HasLineError() = 0;

protected:
    // What the device last used or pushed to the system; a device that must push time-outs
    // pushes again only when a call asks for other values.
    DWORD m_readTimeout = kDefaultReadTimeout;
    DWORD m_readInterval = kDefaultReadInterval;
    DWORD m_writeTimeout = kDefaultWriteTimeout;
};
