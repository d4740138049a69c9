// Comm_Serial: the byte device over a Win32 comm handle, in this system the handle of a modem
// line that the telephony connection obtained. Overlapped reads and writes with time-outs
// pushed into the port, a carrier check before every transfer, and port failures turned into
// Comm_Serial_Error with a snapshot of the port's state. It is not reliable: the
// communications object runs the packet layer over it.
//
// The handle is not owned: Detach and the destructor never close it.
//
// Carrier check: on when the port reports RTS/CTS and its modem status can be read when the
// device attaches. A port that reports RTS/CTS but cannot tell its modem status (a pseudo
// terminal, some drivers) would otherwise fail every transfer with "GetCommModemStatus
// failed"; there the check stays off, and a lost carrier shows as the packet layer's back-off
// failure.
//
// Time-outs: a read uses the larger of its time-out and interval as the total, the interval
// between two bytes; a time-out of 0 is taken as 1 ms, since the port reads an all-zero
// setting as "no time-out" and would wait for ever. A read that times out returns what came
// (0 bytes: nothing came), also where the platform reports the time-out as a failure.
//
// Threads: one reader and one writer at a time, on any threads (each has its own OVERLAPPED
// record and event); the lock guards only the change of time-outs, which both may ask for at
// once. AbortRead and AbortWrite from any thread.
#pragma once

#include <windows.h>

#include "classes/transport/device/comm_base.h"
#include "classes/transport/device/commserl_error.h"
#include "classes/base/osc_sync.h"
#include "kv_scoped_handle.h"

class Comm_Serial : public Comm_Base {
public:
    // Attaches at once (see Attach).
    explicit Comm_Serial(HANDLE hComm);
    // Detaches; the handle stays open.
    ~Comm_Serial() override;

    // Comm_Serial_Error kAlreadyAttached when a handle is held, kInvalidHandle for
    // INVALID_HANDLE_VALUE or null, kPropertiesFailed when the port's properties cannot be
    // read, kNoTimeouts when the port offers neither total nor interval time-outs,
    // kSetTimeoutsFailed when the time-outs cannot be pushed.
    void Attach(HANDLE hComm);
    // Forgets the handle (without closing it) and switches the carrier check off.
    void Detach() override;
    // Purges the port's input and ends a pending read, which returns 0.
    bool AbortRead() override;
    int Read(BYTE* buffer, int length, DWORD timeout, DWORD interval) override;
    // Purges the port's output and ends a pending write, which returns 0.
    bool AbortWrite() override;
    // True once the port's output queue is empty; false when the time-out passed first or the
    // port cannot tell (its transmit-empty event cannot be asked for).
    bool WaitForSendComplete(DWORD timeout) override;
    // A write that times out returns the count written so far.
    int Write(const BYTE* data, int length, DWORD timeout) override;
    bool IsAttached() override { return m_hComm != INVALID_HANDLE_VALUE; }
    bool IsReliable() override { return false; }
    // An overrun, parity, framing error or break is pending.
    bool HasLineError() override;

    HANDLE GetHandle() const { return m_hComm; }
    bool IsCarrierChecked() const { return m_carrierCheck; }

protected:
    // A detached device, for subclasses that replace the port queries below before they
    // attach.
    Comm_Serial();

    // ---- The port queries and settings, one system call each; tests replace them to
    // produce what a pseudo terminal cannot (a carrier, a port without time-outs). ---------
    virtual BOOL QueryProperties(COMMPROP* properties);
    virtual BOOL QueryModemStatus(DWORD* status);
    virtual BOOL SetEventMask(DWORD mask);

private:
    // Stores the read and write time-outs and pushes them when they differ from the pushed.
    void UseTimeouts(DWORD readTotal, DWORD readInterval, DWORD writeTotal) OSC_EXCLUDES(m_timeoutLock);
    // Hands the stored time-outs to the port.
    void PushTimeouts() OSC_REQUIRES(m_timeoutLock);
    void CheckCarrier();
    // Waits for an overlapped transfer; returns its count or throws. A time-out is no error.
    DWORD FinishTransfer(BOOL started, OVERLAPPED& overlapped);
    // Clears the port's error state after an abort (a failure throws the snapshot).
    void ClearAfterAbort();
    [[noreturn]] void ThrowPortError(DWORD systemError);
    void CloseEvents();

    HANDLE m_hComm = INVALID_HANDLE_VALUE;  // not owned
    Osc_CriticalSection m_timeoutLock;      // guards the stored time-outs and their push
    bool m_carrierCheck = false;
    OVERLAPPED m_write = {};  // the writer's; its event auto-reset, made at attach
    OVERLAPPED m_read = {};   // the reader's; its event auto-reset, made at attach
    KvScopedHandle m_writeEvent, m_readEvent;  // the two events, owned
};
