/*
 * Reads file blocks ahead on a thread of its own. Run fills blocks from the source and queues
 * them, and Next hands them out in order; both share the queue and the end flag under one lock.
 * Waking goes by batches rather than single blocks, which spares thread switches.
 */
#include "classes/transport/transfer/xfr_block_read_ahead.h"

#include <afx.h>

#include <utility>

#include "classes/base/ftr_filter.h"
#include "classes/transport/transfer/xfr_untaken_failure.h"

// With depth 16 the batch is 4: Run stops at 16 queued blocks and goes on at 12, and Next, finding
// none, waits for 4 or the end. The thread starts here, so m_thread must be declared after the
// members Run uses.
Xfr_Block_Read_Ahead::Xfr_Block_Read_Ahead(Ftr_PullFilter& source, std::function<Gfc_uInt64()> position, int depth)
    : m_source(source), m_position(std::move(position)), m_depth(depth < 1 ? 1 : static_cast<size_t>(depth)),
      m_batch(m_depth < 4 ? 1 : m_depth / 4), m_thread([this] { Run(); }) {}

Xfr_Block_Read_Ahead::~Xfr_Block_Read_Ahead() {
    {
        Osc_Lock hold(m_lock);
        m_stop = true;
        m_changed.WakeAll();
    }
    // Joined without the lock, which Run needs in order to see m_stop and leave.
    m_thread.join();
    Osc_Lock hold(m_lock);
    Xfr_DeleteUntakenFailure(m_failure);
}

void Xfr_Block_Read_Ahead::Run() {
    for (;;) {
        {
            Osc_Lock hold(m_lock);
            if (m_made.size() >= m_depth) {
                m_makerWaits = true;
                while (!m_stop && m_made.size() + m_batch > m_depth) m_changed.Wait(m_lock);
                m_makerWaits = false;
            }
            if (m_stop) return;
        }
        Made made{Request_FileExchange_Data(Request_FileExchange_Data::DataBlock), Gfc_uInt64()};
        int count = 0;
        std::exception_ptr failure;
        try {
            // Filled without the lock, so Next can take queued blocks during a slow read.
            count = made.block.FillFrom(m_source);
            if (count > 0 && m_position) made.position = m_position();
        } catch (...) {
            failure = std::current_exception();
        }
        Osc_Lock hold(m_lock);
        if (failure) {
            m_failure = failure;
            m_ended = true;
        } else if (count == 0) {
            m_ended = true;
        } else {
            m_made.push_back(std::move(made));
        }
        if (m_ended || (m_takerWaits && m_made.size() >= m_batch)) m_changed.WakeAll();
        if (m_ended) return;
    }
}

bool Xfr_Block_Read_Ahead::Next(Request_FileExchange_Data& block, Gfc_uInt64& position) {
    Osc_Lock hold(m_lock);
    if (m_made.empty() && !m_ended) {
        m_takerWaits = true;
        while (m_made.size() < m_batch && !m_ended) m_changed.Wait(m_lock);
        m_takerWaits = false;
    }
    if (!m_made.empty()) {
        block = std::move(m_made.front().block);
        position = m_made.front().position;
        m_made.pop_front();
        if (m_makerWaits && m_made.size() + m_batch <= m_depth) m_changed.WakeAll();
        return true;
    }
    // Reached once the queued blocks are handed out; the swap lets the failure be thrown a single
    // time, and later calls return false.
    if (m_failure) {
        std::exception_ptr failure;
        std::swap(failure, m_failure);
        std::rethrow_exception(failure);
    }
    return false;
}
