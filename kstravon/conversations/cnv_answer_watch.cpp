/*
 * Limits how many answered calls may wait in their handshake at once, and for how long. Each watch
 * enters a process-wide list and starts a one-shot timer; whoever takes it off the list first, a
 * newer watch needing room or its own deadline, fires its interrupt. End, also run by the
 * destructor, stops the timer and leaves the list.
 */
#include "conversations/cnv_answer_watch.h"

#include <list>

#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"
#include "conversations/cnv_timeouts.h"

namespace {

struct Answer_Watch_Table {
    Osc_CriticalSection lock;
    std::list<Cnv_Answer_Watch*> waiting OSC_GUARDED_BY(lock);  // oldest first
};

Answer_Watch_Table& AnswerWatchTable() { return Osc_Process_Wide<Answer_Watch_Table>(); }

}  // namespace

Cnv_Answer_Watch::Cnv_Answer_Watch(Interrupt interrupt) : m_interrupt(std::move(interrupt)) {
    const Cnv_Timeouts limits = Cnv_CurrentTimeouts();
    Answer_Watch_Table& table = AnswerWatchTable();
    {
        Osc_Lock hold(table.lock);
        table.waiting.push_back(this);
        // At least 1, so the watch just added never evicts itself. With a limit of 2, a third
        // watch pushes out the first.
        const size_t most = limits.answersWaitingAtOnce > 0 ? static_cast<size_t>(limits.answersWaitingAtOnce) : 1;
        while (table.waiting.size() > most) {
            Cnv_Answer_Watch* oldest = table.waiting.front();
            table.waiting.pop_front();
            // The interrupt runs with the table's lock held. That keeps the oldest watch alive,
            // since its End needs the lock too, but the interrupt must not wait for a thread that
            // is in End.
            oldest->Fire();
        }
    }
    if (!::CreateTimerQueueTimer(&m_timer, nullptr, &Cnv_Answer_Watch::OnDeadline, this, limits.answerHandshakeMs, 0,
                                 WT_EXECUTEONLYONCE)) {
        // Without a timer the handshake still has the limit of each read.
        m_timer = nullptr;
    }
}

Cnv_Answer_Watch::~Cnv_Answer_Watch() { End(); }

void CALLBACK Cnv_Answer_Watch::OnDeadline(PVOID context, BOOLEAN) {
    auto* watch = static_cast<Cnv_Answer_Watch*>(context);
    Answer_Watch_Table& table = AnswerWatchTable();
    Osc_Lock hold(table.lock);
    // Not finding the watch means it was evicted or has ended, and the deadline then does nothing.
    for (auto it = table.waiting.begin(); it != table.waiting.end(); ++it) {
        if (*it != watch) continue;
        table.waiting.erase(it);
        watch->Fire();
        return;
    }
}

void Cnv_Answer_Watch::Fire() {
    if (m_interrupted.exchange(true)) return;
    if (m_interrupt) m_interrupt();
}

bool Cnv_Answer_Watch::End() {
    if (m_ended) return WasInterrupted();
    m_ended = true;
    // Waits for a deadline's interrupt that has begun (it takes the table's lock, so the
    // lock is not held here).
    if (m_timer) ::DeleteTimerQueueTimer(nullptr, m_timer, INVALID_HANDLE_VALUE);
    m_timer = nullptr;
    Answer_Watch_Table& table = AnswerWatchTable();
    Osc_Lock hold(table.lock);
    // Does nothing if the watch was already taken out. Getting the lock also waits for an
    // eviction's interrupt, so the result returned is final.
    table.waiting.remove(this);
    return WasInterrupted();
}

int Cnv_Answer_Watch::Waiting() {
    Answer_Watch_Table& table = AnswerWatchTable();
    Osc_Lock hold(table.lock);
    return static_cast<int>(table.waiting.size());
}
