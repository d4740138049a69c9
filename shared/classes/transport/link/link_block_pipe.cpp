/*
 * Circulates a fixed set of blocks between an empty and a filled queue, both under one lock. The
 * queues hold bare pointers while m_blocks owns the memory, so a block that a thread has taken is
 * in neither queue until it is handed on or given back.
 */
#include "classes/transport/link/link_block_pipe.h"

#include "classes/base/utl_deadline.h"

LinkBlockPipe::LinkBlockPipe(int depth) : m_inputEnded(false), m_aborted(false) {
    for (int i = 0; i < depth; ++i) m_blocks.push_back(std::make_unique<Gfc_Buffer>());
    Reset();
}

Gfc_Buffer* LinkBlockPipe::TakeEmpty(DWORD timeoutMs) { return Take(false, timeoutMs); }

Gfc_Buffer* LinkBlockPipe::Take(bool filled, DWORD timeoutMs) {
    const Utl_Deadline deadline(timeoutMs);
    Osc_Lock lock(m_lock);
    std::deque<Gfc_Buffer*>& blocks = filled ? m_filled : m_empty;
    for (;;) {
        // Tested before the queues, so after an abort even a free block is refused until Reset.
        if (m_aborted) return nullptr;
        if (!blocks.empty()) {
            Gfc_Buffer* block = blocks.front();
            blocks.pop_front();
            return block;
        }
        const DWORD left = deadline.Remaining();
        // Reached only with the queue empty, so blocks handed on before the end are still
        // delivered. A timeout of 0 takes a ready block but does not wait.
        if ((filled && m_inputEnded) || left == 0) return nullptr;
        m_changed.Wait(m_lock, left);
    }
}

void LinkBlockPipe::HandOn(Gfc_Buffer* block) {
    Osc_Lock lock(m_lock);
    // Abort has already cleared m_filled, so a late block goes straight back to the empty ones.
    if (m_aborted) {
        block->Empty();
        m_empty.push_back(block);
        return;
    }
    m_filled.push_back(block);
    m_changed.WakeAll();
}

void LinkBlockPipe::EndInput() {
    Osc_Lock lock(m_lock);
    m_inputEnded = true;
    m_changed.WakeAll();
}

Gfc_Buffer* LinkBlockPipe::TakeFilled(DWORD timeoutMs) { return Take(true, timeoutMs); }

void LinkBlockPipe::GiveBack(Gfc_Buffer* block) {
    block->Empty();
    Osc_Lock lock(m_lock);
    m_empty.push_back(block);
    m_changed.WakeAll();
}

bool LinkBlockPipe::IsAtEnd() {
    Osc_Lock lock(m_lock);
    return m_inputEnded && m_filled.empty();
}

void LinkBlockPipe::Abort() {
    Osc_Lock lock(m_lock);
    m_aborted = true;
    for (Gfc_Buffer* block : m_filled) {
        block->Empty();
        m_empty.push_back(block);
    }
    m_filled.clear();
    m_changed.WakeAll();
}

bool LinkBlockPipe::IsAborted() {
    Osc_Lock lock(m_lock);
    return m_aborted;
}

void LinkBlockPipe::Reset() {
    Osc_Lock lock(m_lock);
    m_empty.clear();
    m_filled.clear();
    // Refilled from m_blocks, so a block still held by a thread would be queued here as well and
    // could be taken twice.
    for (const std::unique_ptr<Gfc_Buffer>& block : m_blocks) {
        block->Empty();
        m_empty.push_back(block.get());
    }
    m_inputEnded = false;
    m_aborted = false;
}
