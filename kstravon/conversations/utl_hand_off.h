// Utl_HandOff: a live, accepted connection on its way from answer mode to the window thread
// of the entry the caller belongs to. A small value copied along the way (into the answering
// conversation, into the start request that opens the entry, and to the entry's window);
// copies refer to the same connection, and only the side that takes it over may end it.
//
// Kinds: 0 empty; 1 a modem call (the object is the CntTapi connection); 2 a socket accepted
// on a TCP/IP listen; 3 a socket accepted while registered on a directory server. The
// creation tick identifies the call when answer mode later hears that it ended.
//
// A new caller's call comes with the caller's proof (cnv_proven_caller.h): answer mode ran
// authentication up to it before the caller's entry was stored, and the entry's window goes
// on from there.
#pragma once

// Only the socket handle's type (a UINT_PTR): the sockets header must not come after the
// system header that the includers of this one may have included already.
#include <windows.h>

#include <cstdint>
#include <memory>

class Comm;
struct Cnv_Proven_Caller;

class Utl_HandOff {
public:
    enum Kind { Empty = 0, ModemCall = 1, ListenSocket = 2, DirectorySocket = 3 };

    // Empty, stamped with the current tick.
    Utl_HandOff();
    Utl_HandOff(const Utl_HandOff& other) = default;
    Utl_HandOff& operator=(const Utl_HandOff& other) = default;

    bool IsSet() const { return m_kind != Empty; }
    // Stores the object and its kind; the creation tick stays.
    void Set(std::uintptr_t object, int kind) {
        m_object = object;
        m_kind = kind;
    }
    int GetKind() const { return m_kind; }
    std::uintptr_t GetObject() const { return m_object; }
    UINT_PTR GetSocket() const { return static_cast<UINT_PTR>(m_object); }
    DWORD GetCreationTick() const { return m_creationTick; }
    // The caller's proof as answer mode took it; empty when the window runs authentication
    // itself.
    void SetProvenCaller(std::shared_ptr<Cnv_Proven_Caller> proven) { m_provenCaller = std::move(proven); }
    const std::shared_ptr<Cnv_Proven_Caller>& GetProvenCaller() const { return m_provenCaller; }

    // Attaches the connection to the Comm: a modem call's line handle (with the packet
    // layer), or the socket through the telnet device. Empty: Exc_Invalid_State.
    bool AttachToComm(Comm& comm) const;
    // Ends a connection nobody took over: a modem call is hung up and its object deleted, a
    // socket is closed (an accepted socket nobody took would otherwise stay open for the
    // life of the process). Empty: Exc_Invalid_State.
    void Disconnect();
    // Breaks off a socket's reads and writes (both directions shut down) without closing it,
    // from any thread, so that whoever reads or writes it fails at once; the socket stays the
    // holder's to close. A modem call is left as it is (false).
    bool Interrupt() const;

private:
    int m_kind = Empty;
    std::uintptr_t m_object = 0;  // CntTapi* (kind 1) or the SOCKET (kinds 2, 3)
    DWORD m_creationTick;
    std::shared_ptr<Cnv_Proven_Caller> m_provenCaller;
};
