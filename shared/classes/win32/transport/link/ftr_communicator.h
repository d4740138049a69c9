// Ftr_Communicator: the end stage of a connection's chain, over its communications object.
// Writes gather in the send buffer (Ftr_Send_Buffer) and go to the connection in blocks of at
// least 5121 bytes, or when the chain is flushed; a write of 5121 bytes or more goes to the
// connection as it lies. Reads take what the connection delivers within the receive time-out,
// and once data has come they wait at most the partial-read wait for more.
//
// A send that the connection takes only in part (its time-out ran out, or the write was
// aborted) keeps the bytes not sent and fails with ERROR_TIMEOUT, as does one the device
// refuses (with the device's error): the stream above then fails instead of losing data
// silently, and a later flush sends the rest first.
//
// The communications object is not owned. A bypassed stage does nothing of its own: writes
// go on to the push next, reads come from the pull next. Owned by the thread that drives the
// stream on top; the abort operations may come from any thread.
#pragma once

#include <afx.h>

#include <atomic>

#include "classes/base/ftr_send_buffer.h"

class Comm;

class Ftr_Communicator : public Ftr_Send_Buffer {
public:
    static constexpr DWORD DefaultSendTimeoutMs = 45000;
    static constexpr DWORD DefaultReceiveTimeoutMs = 45000;
    static constexpr DWORD DefaultPartialReadWaitMs = 10;
    // The send buffer goes to the connection once it holds this many bytes.
    static constexpr int SendBlock = 5121;

    Ftr_Communicator();
    ~Ftr_Communicator() override;

    // Forgets any previous object and its unsent bytes, restores the default time-outs and
    // uses this one.
    void Attach(Comm* comm);
    // Forgets the object and whatever was not sent to it.
    void Detach();
    Comm* GetComm() const { return m_comm.load(); }

    // Without an object Write, Read, Flush and SendWhole throw Exc_Null_Ptr; the device's
    // failures (Exc_Communication_Error and its kin) pass through.
    int Read(void* buffer, int maximum) override;

    // Forwarded to the object; true when none is attached.
    bool AbortRead();
    bool AbortWrite();

    void SetSendTimeout(DWORD ms) { m_sendTimeout = ms; }
    void SetReceiveTimeout(DWORD ms) { m_receiveTimeout = ms; }
    void SetPartialReadWait(DWORD ms) { m_partialReadWait = ms; }
    DWORD GetSendTimeout() const { return m_sendTimeout; }
    DWORD GetReceiveTimeout() const { return m_receiveTimeout; }
    DWORD GetPartialReadWait() const { return m_partialReadWait; }

protected:
    void RequireSink() const override;
    int SendToSink(const unsigned char* data, int length) override;

private:
    // Read by the aborting thread, changed by the owner while nothing is read or written.
    std::atomic<Comm*> m_comm;
    DWORD m_sendTimeout;
    DWORD m_receiveTimeout;
    DWORD m_partialReadWait;
};
