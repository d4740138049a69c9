#include "classes/transport/transfer/xfr_write_behind.h"

#include <afx.h>

#include <algorithm>
#include <utility>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/transport/transfer/xfr_untaken_failure.h"

Xfr_Write_Behind::Xfr_Write_Behind(Ftr_PushFilter* next, size_t boundBytes)
    : Ftr_PushFilter(next), m_bound(boundBytes < 1 ? 1 : boundBytes), m_gather(std::max<size_t>(1, m_bound / 2)) {}

Xfr_Write_Behind::~Xfr_Write_Behind() {
    Stop(false);
    Osc_Lock hold(m_lock);
    Xfr_DeleteUntakenFailure(m_failure);
}

int Xfr_Write_Behind::Write(const void* data, int length) {
    if (length <= 0) return 0;
    Osc_Lock hold(m_lock);
    if (m_failed) ThrowFailure();
    if (m_stopped) {
        hold.Unlock();
        return GetPushNext()->Write(data, length);
    }
    // A piece handed on earlier holds the copy: its storage is in use already, where a new one
    // would be fresh memory (a page fault every 4 KB) at every write.
    std::vector<char> piece;
    if (!m_spare.empty()) {
        piece = std::move(m_spare.back());
        m_spare.pop_back();
        m_spareBytes -= piece.capacity();
    }
    hold.Unlock();
    piece.assign(static_cast<const char*>(data), static_cast<const char*>(data) + length);
    hold.Lock();
    if (!m_running) {
        if (m_thread.joinable()) m_thread.join();
        m_running = true;
        m_thread = std::thread([this] { Run(); });
    }
    while (!m_failed && m_waitingBytes > 0 && m_waitingBytes + piece.size() > m_bound) {
        OwnerWaits();
        m_changed.Wait(m_lock);
    }
    m_ownerWaits = false;
    if (m_failed) ThrowFailure();
    m_waitingBytes += piece.size();
    m_waiting.push_back(std::move(piece));
    // The first waiting piece starts the thread's gathering time; enough waiting ends it.
    if (m_takerWaits && (m_waiting.size() == 1 || m_waitingBytes >= m_gather)) m_changed.WakeAll();
    return length;
}

void Xfr_Write_Behind::OwnerWaits() {
    m_ownerWaits = true;
    // The thread would otherwise gather on until its time is up.
    if (m_takerWaits) m_changed.WakeAll();
}

void Xfr_Write_Behind::Run() {
    Osc_Lock hold(m_lock);
    for (;;) {
        // Woken only once enough waits (or asked to hurry), the thread goes to work once for
        // many small pieces, not once for each: a wake-up costs more than handing on a piece.
        // Bytes that wait go on at the latest kGatherMs later, so slowly written bytes still go
        // on soon; with nothing waiting the thread sleeps until something comes.
        while (!m_stop && (m_waiting.empty() || (!m_ownerWaits && m_waitingBytes < m_gather))) {
            m_takerWaits = true;
            if (m_waiting.empty())
                m_changed.Wait(m_lock);
            else if (!m_changed.Wait(m_lock, kGatherMs))
                break;
        }
        m_takerWaits = false;
        if (m_waiting.empty()) break;
        // What waits now is handed on whole before the thread sleeps again.
        while (!m_waiting.empty() && !m_failed) {
            std::vector<char> piece = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_busy = true;
            hold.Unlock();
            std::exception_ptr failure;
            try {
                GetPushNext()->Write(piece.data(), static_cast<int>(piece.size()));
            } catch (...) {
                failure = std::current_exception();
            }
            hold.Lock();
            m_busy = false;
            m_waitingBytes -= piece.size();
            KeepSpare(std::move(piece));
            if (failure) {
                // Nothing after a failed write reaches the next stage: the data would not
                // follow on from what it holds.
                m_failure = failure;
                m_failed = true;
                DropWaiting();
                break;
            }
            // A waiting writer wakes once half the bound is free, not at every piece.
            if (m_ownerWaits && m_waitingBytes <= m_bound / 2) m_changed.WakeAll();
        }
        if (m_failed) break;
    }
    m_running = false;
    m_changed.WakeAll();
}

void Xfr_Write_Behind::WaitIdle() {
    while (!m_failed && (m_busy || !m_waiting.empty())) {
        OwnerWaits();
        m_changed.Wait(m_lock);
    }
    m_ownerWaits = false;
    if (m_failed) ThrowFailure();
}

void Xfr_Write_Behind::ThrowFailure() {
    if (m_failure) {
        std::exception_ptr failure;
        std::swap(failure, m_failure);
        std::rethrow_exception(failure);
    }
    EXC_THROW(new Exc_Invalid_State("Xfr_Write_Behind", "A write of the stage failed earlier"));
}

void Xfr_Write_Behind::DropWaiting() {
    for (std::vector<char>& piece : m_waiting) {
        m_waitingBytes -= piece.size();
        KeepSpare(std::move(piece));
    }
    m_waiting.clear();
}

void Xfr_Write_Behind::KeepSpare(std::vector<char>&& piece) {
    // At most the bound's bytes are kept: the stage holds at most twice the bound then.
    if (piece.capacity() > m_bound - m_spareBytes) return;
    m_spareBytes += piece.capacity();
    m_spare.push_back(std::move(piece));
}

void Xfr_Write_Behind::Flush(const int& commit, const int& propagate) {
    {
        Osc_Lock hold(m_lock);
        WaitIdle();
    }
    if (propagate) GetPushNext()->Flush(commit, propagate);
}

void Xfr_Write_Behind::Reset(const int& propagate) {
    {
        Osc_Lock hold(m_lock);
        DropWaiting();
        while (m_busy) {
            m_ownerWaits = true;
            m_changed.Wait(m_lock);
        }
        m_ownerWaits = false;
        Xfr_DeleteUntakenFailure(m_failure);
        m_failed = false;
    }
    if (propagate) GetPushNext()->Reset(propagate);
}

void Xfr_Write_Behind::Stop(bool keepWaiting) {
    {
        Osc_Lock hold(m_lock);
        if (!keepWaiting) DropWaiting();
        m_stop = true;
        m_changed.WakeAll();
    }
    if (m_thread.joinable()) m_thread.join();
    Osc_Lock hold(m_lock);
    m_stopped = true;
}

size_t Xfr_Write_Behind::GetWaitingBytes() const {
    Osc_Lock hold(m_lock);
    return m_waitingBytes;
}

bool Xfr_Write_Behind::IsRunning() const {
    Osc_Lock hold(m_lock);
    return m_running;
}
