// Cnv_Answer_Watch: keeps the answering handshakes of the process within bounds. A caller can
// hold a handshake open by sending a byte now and then (every read has a limit of its own, the
// whole exchange had none), and many callers at once can take a thread and a connection each.
// Each answering handshake is watched from the moment its connection is attached until the
// connection is handed on or ended:
//   - the whole handshake has one deadline (Cnv_Timeouts::answerHandshakeMs); when it passes,
//     the handshake's interrupt runs (its connection's reads and writes fail, and the
//     conversation ends through its failure path);
//   - at most Cnv_Timeouts::answersWaitingAtOnce handshakes wait at once: the one that comes
//     beyond that interrupts the oldest, so that the newest caller always gets its turn.
//
// Threads: a watch is made and ended on its conversation's thread; the interrupt runs on a
// timer thread of the system or on the thread of a newer handshake, never after End returned.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

class Cnv_Answer_Watch {
public:
    using Interrupt = std::function<void()>;

    // Starts watching; may interrupt the oldest handshake waiting.
    explicit Cnv_Answer_Watch(Interrupt interrupt);
    // Ends the watch (End).
    ~Cnv_Answer_Watch();
    Cnv_Answer_Watch(const Cnv_Answer_Watch&) = delete;
    Cnv_Answer_Watch& operator=(const Cnv_Answer_Watch&) = delete;

    // From here the interrupt never runs; returns once a running one has returned. True when
    // the handshake was interrupted (its connection can no longer be trusted to carry a call).
    bool End();
    bool WasInterrupted() const { return m_interrupted.load(); }

    // The handshakes being watched now.
    static int Waiting();

private:
    // Under the table's lock: runs the interrupt once.
    void Fire();
    static void CALLBACK OnDeadline(PVOID context, BOOLEAN);

    Interrupt m_interrupt;
    HANDLE m_timer = nullptr;
    std::atomic<bool> m_interrupted{false};
    bool m_ended = false;
};
