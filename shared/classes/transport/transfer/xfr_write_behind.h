// Xfr_Write_Behind: a push stage whose writes reach its push next on a thread of its own, so
// that the stages before it (the thread that reads the channel, say) go on while the stages
// after it (decompression, the file) work on earlier data. Two of them cut the receiving
// side's chain into three threads: reading the requests, decompressing, writing the file.
//
// Write copies the bytes and returns; the thread hands them on in the order they came. At most
// `boundBytes` wait (with the piece being handed on): a Write that would hold more waits for
// room, so a slow next stage slows the writer instead of filling the memory. One piece larger
// than the bound is taken when nothing waits. The thread hands on what waits once half the
// bound waits, or a writer waits for room, or a flush or a stop comes, and otherwise within
// about 20 ms of the first waiting byte: many small writes cost it one wake-up, not one each.
// The storage of pieces handed on is kept for later copies, at most the bound's bytes of it.
//
// A failure of the next stage stops the thread's work at once: what waits is dropped, a
// writer waiting for room wakes, and the next Write or Flush throws the exception the next
// stage threw, once (later calls throw Exc_Invalid_State). Flush waits until all that was
// written has been handed on, then flushes the next stage on the caller's thread. Reset drops
// what waits. Stop ends the thread, after handing on what waits (keepWaiting) or dropping it;
// a stopped stage passes writes straight on, on the caller's thread (so a file that is
// abandoned keeps the bytes that passed its chain), unless it failed.
//
// The next stage belongs to the thread while it runs; the caller touches it only through
// Flush, Reset and Stop, which wait for the thread to be idle. Write, Flush, Reset and Stop
// come from one thread at a time (the owner of the chain).
#pragma once

#include <deque>
#include <exception>
#include <thread>
#include <vector>

#include "classes/base/ftr_filter.h"
#include "classes/base/osc_sync.h"

class Xfr_Write_Behind : public Ftr_PushFilter {
public:
    static constexpr size_t DefaultBoundBytes = 256 * 1024;

    explicit Xfr_Write_Behind(Ftr_PushFilter* next, size_t boundBytes = DefaultBoundBytes);
    // Stops, dropping what waits.
    ~Xfr_Write_Behind() override;

    int Write(const void* data, int length) override;
    void Flush(const int& commit, const int& propagate) override;
    void Reset(const int& propagate) override;
    // Idle and stopped after; the next stage is the caller's again.
    void Stop(bool keepWaiting);

    // What waits to be handed on, with the piece being handed on (for the bound).
    size_t GetWaitingBytes() const;
    // The thread runs (it starts with the first write and ends with Stop).
    bool IsRunning() const;

private:
    void Run();
    // Waits until the thread has handed on all that waits (or failed), then throws a failure
    // not yet thrown.
    void WaitIdle() OSC_REQUIRES(m_lock);
    // The owner is about to wait for the thread: it stops gathering and hands on what waits.
    void OwnerWaits() OSC_REQUIRES(m_lock);
    void ThrowFailure() OSC_REQUIRES(m_lock);
    void DropWaiting() OSC_REQUIRES(m_lock);
    // Keeps the storage of a piece handed on or dropped for a later write's copy.
    void KeepSpare(std::vector<char>&& piece) OSC_REQUIRES(m_lock);

    // How long the thread lets a few waiting bytes gather before it hands them on.
    static constexpr DWORD kGatherMs = 20;

    const size_t m_bound;
    const size_t m_gather;  // bytes waiting that wake the thread: half the bound
    mutable Osc_CriticalSection m_lock;
    Osc_Condition m_changed;  // bytes came, bytes went, a failure, a stop
    std::deque<std::vector<char>> m_waiting OSC_GUARDED_BY(m_lock);
    std::vector<std::vector<char>> m_spare OSC_GUARDED_BY(m_lock);  // emptied storage for the next copies
    size_t m_spareBytes OSC_GUARDED_BY(m_lock) = 0;                // their capacity, at most the bound
    size_t m_waitingBytes OSC_GUARDED_BY(m_lock) = 0;  // with the piece being handed on
    bool m_busy OSC_GUARDED_BY(m_lock) = false;        // the thread hands on a piece
    bool m_stop OSC_GUARDED_BY(m_lock) = false;
    bool m_stopped OSC_GUARDED_BY(m_lock) = false;     // no thread: writes pass straight on
    bool m_running OSC_GUARDED_BY(m_lock) = false;
    bool m_takerWaits OSC_GUARDED_BY(m_lock) = false;  // the thread waits for bytes
    bool m_ownerWaits OSC_GUARDED_BY(m_lock) = false;  // a writer waits for room, a flush for the end
    bool m_failed OSC_GUARDED_BY(m_lock) = false;
    std::exception_ptr m_failure OSC_GUARDED_BY(m_lock);  // until a Write or Flush throws it
    std::thread m_thread;
};
