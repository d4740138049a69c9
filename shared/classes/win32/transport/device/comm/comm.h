// Comm: the communications object, what the rest of the system reads and writes through. It
// owns one byte device (comm_base.h), made when it attaches to a connection, a raw handle, a
// socket or a mailslot named by a device string. Over a reliable device (socket, mailslot)
// bytes pass straight through; over an unreliable one (a serial line) the packet layer
// frames, acknowledges and resends them, unless raw mode is on.
//
// Device strings: one text, the type, a blank, the name. The types are "MBX_SERVER" (the
// reading end of a mailslot) and "MBX_CLIENT" (its writing end), case-sensitive; the system
// uses "MBX_SERVER \\.\mailslot\eventlog" and "MBX_CLIENT \\.\mailslot\eventlog".
//
// Threads:
// - One reader (Receive) and one writer (Send, Flush) at a time, on any threads, also the two
//   at once. AbortRead and AbortWrite from any thread.
// - Attach, StartComm, SetRawMode, Detach and the packet hand-over (DetachKeepingPackets,
//   ResumePacketsAt, RestartPacketLayer) run while nobody reads or writes. Over a socket
//   they run on the thread that receives the socket's events, which must pump messages while
//   the Comm is attached (socket notifications only set events: reads and writes keep
//   working, more slowly, without them). Detach must not run on the packet sender thread.
// - Over an unreliable device the packet sender thread also works on the device and the
//   packet state; it sets the stopped flag when it ends by itself.
//
// The packet layer learns of the peer's acknowledgements only through reads: over an
// unreliable device someone must keep calling Receive (or Flush) while data is sent, or the
// sender waits for acknowledgements it never sees and ends with the back-off failure. A
// Flush while another thread receives leaves the reading to that thread.
#pragma once

#include <afx.h>

#include <atomic>

#include "classes/base/osc_sync.h"
#include "classes/transport/device/comm_base.h"
#include "classes/transport/device/comm_packet_receive.h"
#include "classes/transport/device/comm_packet_state.h"
#include "classes/transport/device/comm_packet_timing.h"
#include "classes/win32/transport/device/packet/comm_packet_send.h"
#include "classes/win32/transport/device/comm/comm_send.h"

class Cnt;

class Comm {
public:
    // A new Comm is detached and stopped.
    Comm();
    // Detaches.
    ~Comm();
    Comm(const Comm&) = delete;
    Comm& operator=(const Comm&) = delete;

    // ---- Attaching: each makes the device, then starts communication (StartComm). Each
    // throws Exc_Invalid_State ("Already attached") while a device is attached. ------------
    // Borrows the connected handle of the connection's device: a socket connection lends its
    // socket (it keeps ownership and closes it at hang-up) and hears of the peer's close
    // through the device; a modem connection lends its line's comm handle, used through the
    // serial device (it keeps it and closes it at hang-up). Any other kind of connection, or
    // none: Exc_Bad_Parameter ("Unrecognized CntBase").
    bool Attach(Cnt* pCnt);
    // A serial line (modem) handle, used through the serial device (commserl.h) and the
    // packet layer. The handle is borrowed: Detach never closes it. Device failures are
    // Comm_Serial_Error.
    bool Attach(HANDLE hComm);
    // A connected socket, used through the telnet device (commnvt.h).
    bool Attach(SOCKET hSocket);
    // A device string (see above), trimmed at both ends first. An unknown type, a type
    // without a name, or a type in another case: Exc_Invalid_State ("Invalid Device Type").
    // Mailslot failures come from the mailslot (Exc_Communication_Error).
    bool Attach(const CString& deviceString);
    // Takes the device (owned from now on, also when this throws) and starts communication.
    bool AttachDevice(Comm_Base* pDevice);

    // Stops the packet sender (waiting for it) over an unreliable device, detaches and
    // deletes the device; nothing without one.
    void Detach();
    // Asks the device whether it is reliable, clears the stopped flag and restamps the idle
    // time; over an unreliable device it resets the packet state and starts the packet
    // sender thread (when that cannot be made, the device is detached and Exc_Invalid_State
    // "Create Send Thread Failed" thrown). Without a device: Exc_Invalid_State.
    void StartComm();

    // ---- One line, two communications objects: the packet layer over an unreliable device
    // goes on where another object left it (comm_packet_state.h). ---------------------------
    // Over the packet layer: waits until the peer acknowledged everything sent, then ends the
    // packet sender (its last acknowledgement goes out), keeps where the layer stood in state
    // (with what arrived and was not read) and detaches. False, with nothing changed, when the
    // time ran out first or the layer is not running (a reliable device, raw mode, stopped).
    bool DetachKeepingPackets(Comm_Packet_State& state, DWORD timeout);
    // The packet layer of the next StartComm over an unreliable device goes on from the
    // state instead of starting afresh; once (any later start is fresh again).
    void ResumePacketsAt(const Comm_Packet_State& state);
    // Over the packet layer: ends it and starts it afresh on the same device (the peer does the
    // same once a plain-text greeting is over: both number their streams from 0 again). What
    // was not acknowledged or not read is dropped. Nothing over a reliable device.
    void RestartPacketLayer();

    // ---- Transfers: without a device Exc_Invalid_State; while stopped
    // Exc_Communication_Error; device failures come from the device. Every return restamps
    // the idle time. --------------------------------------------------------------------
    // Up to length bytes; 0 when the time ran out.
    int Receive(BYTE* buffer, int length, DWORD timeout, DWORD interval);
    // The count taken; fewer than length when the time ran out.
    int Send(const BYTE* data, int length, DWORD timeout);
    int Send(const Gfc_Buffer& buffer, DWORD timeout);
    // True once everything sent has left (at once without a device); over the packet layer,
    // once the peer acknowledged it all. False when the time ran out first. Data the peer
    // sends meanwhile is kept for the next Receive.
    bool Flush(DWORD timeout);

    // The device's abort; true without a device.
    bool AbortRead();
    bool AbortWrite();

    bool IsAttached() const;
    // Whether the device is reliable, as asked when communication started. Without a device:
    // Exc_Invalid_State ("Not attached").
    bool IsCommDeviceReliable() const;
    bool IsStopped() const { return m_stopped; }
    // Milliseconds since the last Receive or Send returned (or communication started).
    DWORD GetIdleTime() const;
    // Raw mode passes reads and writes straight to the device even when it is unreliable
    // (the plain-text greeting of a new connection). The packet sender keeps running and
    // writes what the packet layer still owes (acknowledgements, resends): switch while
    // nothing is in flight.
    void SetRawMode(bool raw) { m_raw = raw; }
    bool GetRawMode() const { return m_raw; }

    // The device (null when detached); for the connection code that lent it a handle.
    Comm_Base* GetDevice() const { return m_pCommBase; }

    // The times of the packet layer (comm_packet_timing.h), taken by the next StartComm.
    // Tests shorten them; the defaults are the protocol's.
    void SetPacketTiming(const Comm_Packet_Timing& timing) { m_timing = timing; }
    const Comm_Packet_Timing& GetPacketTiming() const { return m_timing; }

private:
    friend class Comm_Send;

    bool UsesPacketLayer() const { return !m_reliable && !m_raw; }
    void Stamp();
    // Checks a transfer may run: a device, not stopped.
    Comm_Base& DeviceForTransfer(const char* method) const;

    // ---- The packet layer over an unreliable device (comm_packets.cpp). Its state is the
    // members from m_timing on: the receive state, the send packet and the sender thread
    // with its acknowledgement queue. ----------------------------------------------------
    static Comm_Base* NewSerialDevice(HANDLE hComm);
    void StartPacketLayer();
    void StopPacketLayer();
    int ReceivePackets(BYTE* buffer, int length, DWORD timeout, DWORD interval);
    int SendPackets(const BYTE* data, int length, DWORD timeout);
    bool FlushPackets(DWORD timeout);
    // Hands out data Flush kept, then the accepted frame's.
    int TakeReceived(BYTE* buffer, int length) OSC_REQUIRES(m_receiveLock);
    // Moves data the parser accepted into m_kept, so that the parser can go on.
    void KeepAcceptedData() OSC_REQUIRES(m_receiveLock);
    // Flush's look at the line for acknowledgements, when no reader is at it: data that
    // arrives is kept, up to kLongestKeptData.
    void ReadForAcks(DWORD timeout);

    std::atomic<bool> m_reliable{false};
    std::atomic<bool> m_raw{false};
    // Set at construction, after detaching and when the packet sender ends; cleared by
    // StartComm. While set, Receive and Send fail.
    std::atomic<bool> m_stopped{true};
    std::atomic<DWORD> m_lastActivity;  // tick of the last Receive or Send
    Comm_Base* m_pCommBase = nullptr;    // owned

    // Data a Flush may keep for the next Receive at most.
    static constexpr int kLongestKeptData = 256 * 1024;

    Comm_Packet_Timing m_timing;
    // The reader's (see comm_packet_receive.h for what the sender thread reads of it).
    Comm_Packet_Receive m_receive;
    // Held by a Receive over the packet layer for its whole run; Flush reads only when it
    // gets it. Guards m_receive's reader side and m_kept.
    Osc_CriticalSection m_receiveLock;
    Gfc_Buffer m_kept OSC_GUARDED_BY(m_receiveLock);  // data Flush received, not yet handed out
    int m_keptOffset OSC_GUARDED_BY(m_receiveLock) = 0;
    Comm_Packet_Send m_sendPacket;
    // Where the next start of the packet layer goes on from (ResumePacketsAt).
    bool m_resumePackets = false;
    Comm_Packet_State m_resumeState;
    // Last: its thread works on the members above.
    Comm_Send m_sender;
};
