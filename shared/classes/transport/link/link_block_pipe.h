// LinkBlockPipe: a fixed number of byte blocks passed from one thread to another in order,
// so that the two work at once on different blocks: the link's send thread gathers the next
// block while its writer sends the last, the link's reader fetches the next while the receive
// thread parses the last. A producer takes an empty block, fills it and hands it on; the
// consumer takes the filled blocks in the order they were handed on and gives each back
// once done with it. With every block in use, the producer waits (back-pressure): no more
// than the pipe's depth of blocks is ever between the two.
//
// The producer may end its input: the consumer still takes what was handed on, then finds
// the end. An abort (from any thread) ends every wait at once and empties the pipe; blocks
// the two hold at that time go back to it as they are given back. Reset makes the pipe new
// again while neither side uses it.
//
// One producer and one consumer at a time; Abort from any thread.
#pragma once

#include <afx.h>

#include <deque>
#include <memory>
#include <vector>

#include "classes/base/gfcbuffr.h"
#include "classes/base/osc_sync.h"

class LinkBlockPipe {
public:
    explicit LinkBlockPipe(int depth);
    LinkBlockPipe(const LinkBlockPipe&) = delete;
    LinkBlockPipe& operator=(const LinkBlockPipe&) = delete;

    // Producer: an empty block (length 0), or null when none came free within timeoutMs or
    // the pipe was aborted.
    Gfc_Buffer* TakeEmpty(DWORD timeoutMs);
    // Producer: the block goes to the consumer, after those handed on before it.
    void HandOn(Gfc_Buffer* block);
    // Producer: nothing more comes; the consumer finds the end after the blocks handed on.
    void EndInput();

    // Consumer: the next block handed on, or null when none came within timeoutMs, at the
    // end of the input (IsAtEnd) or after an abort.
    Gfc_Buffer* TakeFilled(DWORD timeoutMs);
    // Either side: a block it took goes back to the pipe, emptied.
    void GiveBack(Gfc_Buffer* block);
    // The input has ended and the consumer has taken every block handed on.
    bool IsAtEnd();

    // Ends every wait, now and later, and drops the blocks handed on.
    void Abort();
    bool IsAborted();
    // Every block empty and free, not ended, not aborted. While neither side uses the pipe.
    void Reset();

private:
    // The first filled (or empty) block, waiting for one up to timeoutMs; null after an
    // abort, and for a filled one at the end of the input.
    Gfc_Buffer* Take(bool filled, DWORD timeoutMs) OSC_EXCLUDES(m_lock);

    std::vector<std::unique_ptr<Gfc_Buffer>> m_blocks;
    Osc_CriticalSection m_lock;
    Osc_Condition m_changed;  // woken when a block comes free or is handed on, or at the end
    std::deque<Gfc_Buffer*> m_empty OSC_GUARDED_BY(m_lock);
    std::deque<Gfc_Buffer*> m_filled OSC_GUARDED_BY(m_lock);
    bool m_inputEnded OSC_GUARDED_BY(m_lock);
    bool m_aborted OSC_GUARDED_BY(m_lock);
};
