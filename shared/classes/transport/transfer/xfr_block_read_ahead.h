// Xfr_Block_Read_Ahead: the data blocks of a file made ahead of the thread that sends them, on
// a thread of its own, so that reading and compressing the file go on while the sending
// thread writes the blocks before them to the channel (or waits for its window).
//
// The thread fills blocks from the pull chain (Request_FileExchange_Data::FillFrom) until the
// chain reports the end of its data or fails, keeping at most `depth` blocks made and not yet
// taken. Next hands them out in order, each with where the file stood after it was made; a
// failure of the chain comes out of Next after the blocks made before it, as the exception the
// chain threw. The destructor stops the thread at its next block and waits for it; blocks
// not taken are dropped.
//
// Blocks change hands in batches of a quarter of the depth: Next, finding none made, waits
// until a batch is made (or the data ended), and the thread, stopped at the full depth, waits
// until a batch was taken. Each side thus wakes the other once a batch, not once a block (a
// block is made and sent in a few microseconds, about what a wake-up costs).
//
// The chain and the position are the thread's while it runs: the caller must not touch them
// until the object is destroyed.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <thread>

#include "classes/base/gfc_uint64.h"
#include "classes/base/osc_sync.h"
#include "classes/transport/transfer/request_fileexchange_data.h"

class Ftr_PullFilter;

class Xfr_Block_Read_Ahead {
public:
    static constexpr int DefaultDepth = 32;

    Xfr_Block_Read_Ahead(Ftr_PullFilter& source, std::function<Gfc_uInt64()> position, int depth = DefaultDepth);
    ~Xfr_Block_Read_Ahead();
    Xfr_Block_Read_Ahead(const Xfr_Block_Read_Ahead&) = delete;
    Xfr_Block_Read_Ahead& operator=(const Xfr_Block_Read_Ahead&) = delete;

    // Waits for the next block: false when the data ended; what the chain threw, as it threw
    // it, when it failed.
    bool Next(Request_FileExchange_Data& block, Gfc_uInt64& position);

private:
    struct Made {
        Request_FileExchange_Data block;
        Gfc_uInt64 position;
    };
    void Run();

    Ftr_PullFilter& m_source;
    const std::function<Gfc_uInt64()> m_position;
    const size_t m_depth;
    const size_t m_batch;

    Osc_CriticalSection m_lock;
    Osc_Condition m_changed;  // a block made or taken, the end, a failure, a stop
    std::deque<Made> m_made OSC_GUARDED_BY(m_lock);
    bool m_ended OSC_GUARDED_BY(m_lock) = false;
    bool m_stop OSC_GUARDED_BY(m_lock) = false;
    bool m_takerWaits OSC_GUARDED_BY(m_lock) = false;  // Next waits for a batch
    bool m_makerWaits OSC_GUARDED_BY(m_lock) = false;  // the thread waits for room
    std::exception_ptr m_failure OSC_GUARDED_BY(m_lock);  // until Next throws it
    std::thread m_thread;
};
