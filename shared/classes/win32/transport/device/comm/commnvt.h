// The socket device with the telnet network-virtual-terminal rules (commnvt_protocol.h):
// reads lose the telnet commands and answer the peer's option requests; writes double every
// 0xFF. Every TCP/IP connection of the system is used through it, so two peers exchange a
// byte-transparent stream even through telnet-aware equipment.
//
// On the wire, nothing may come between the two copies of a 0xFF nor inside an answer:
// whatever went out in part (the second copy of a 0xFF, the rest of an answer) goes out
// first, before any other byte, by whichever of the reader and the writer writes next. The
// wire lock serialises them; the reader never waits for it (a writer may hold it for its
// whole time-out): answers it cannot write stay queued for the next write or read.
//
// Threads: as Comm_Sock (one reader and one writer, on any threads).
#pragma once

#include "classes/base/osc_sync.h"
#include "classes/transport/device/commnvt_protocol.h"
#include "classes/win32/transport/device/comm/commsock.h"

class Comm_Sock_Nvt : public Comm_Sock {
public:
    explicit Comm_Sock_Nvt(SOCKET hSocket);
    ~Comm_Sock_Nvt() override;

    // Reads with Comm_Sock::Read and removes the telnet commands; the answers go out before
    // the read returns (waiting for the socket at most kLongestAnswerWait of what is left of
    // its time-out: a peer that asks but never reads cannot hold a long read) or with the
    // next write or read. Returns the
    // data bytes, 0 only when the time ran out (or the read was aborted) without any.
    int Read(BYTE* buffer, int length, DWORD timeout, DWORD interval) override;
    // Writes what is owed first (see above), then the data with every 0xFF doubled, gathered
    // from where the data lies (Comm_Telnet_Output::Gather), never copied. Returns
    // the data bytes delivered; a 0xFF of which only the first copy went out counts as
    // delivered (its second copy goes out first with the next write or read). 0 when what was
    // owed could not go out. A null data pointer throws Exc_Bad_Parameter.
    int Write(const BYTE* data, int length, DWORD timeout) override;

    // What the peer asked for so far.
    bool IsBinaryAccepted() const { return m_input.IsBinaryAccepted(); }
    bool IsSuppressGoAheadAccepted() const { return m_input.IsSuppressGoAheadAccepted(); }
    // A 0xFF whose second copy has not gone out yet.
    bool IsCopyOwed() const;

protected:
    // Every byte this device puts on the wire goes through here (Comm_Sock::WriteGathered):
    // the pieces' bytes in their order, the pieces moved on past what went out. Returns the
    // bytes taken.
    virtual int WriteWire(Comm_Piece* pieces, int count, DWORD timeout);

public:
    // Answers owed to a peer that does not read them at most; beyond, the read throws
    // Comm_Sock_Error kUnclassified (WSAECONNABORTED), as for a lost connection. Each option
    // is answered once per change of its state, so a peer that reads never comes near it.
    static constexpr int kLongestOwedAnswers = 64 * 1024;
    // How long a read that has its data waits at most for the socket to take owed answers.
    static constexpr DWORD kLongestAnswerWait = 500;
    // The answers not yet written.
    int GetOwedAnswerLength();

private:

    // Under the wire lock: the owed second copy, then the queued answers. True when nothing
    // is owed afterwards.
    bool WriteOwed(DWORD timeout) OSC_REQUIRES(m_wireLock);
    // The bytes through WriteWire, as one piece.
    int WriteBytes(const BYTE* bytes, int length, DWORD timeout) OSC_REQUIRES(m_wireLock);

    // Reader only.
    Comm_Telnet_Input m_input;
    Gfc_Buffer m_newAnswers;

    // The wire lock: held by whoever writes to the socket; taken before m_replyLock.
    mutable Osc_CriticalSection m_wireLock OSC_ACQUIRED_BEFORE(m_replyLock);
    bool m_owedIac OSC_GUARDED_BY(m_wireLock) = false;

    // The reader adds answers without the wire lock; the writer takes them under both.
    Osc_CriticalSection m_replyLock;
    Gfc_Buffer m_replies OSC_GUARDED_BY(m_replyLock);  // answers not yet written
};
