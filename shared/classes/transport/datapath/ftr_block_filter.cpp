/*
 * Gathers small transfers into blocks, in whichever direction the stage was built for. Both
 * directions use the one buffer m_block, which gets its size on first use: pulling tracks it with
 * m_readAt and m_readEnd, pushing with m_pending. A bypassed stage leaves the buffer alone and
 * passes calls straight on.
 */
#include "classes/transport/datapath/ftr_block_filter.h"

#include <algorithm>
#include <cstring>

#include "classes/base/utl_copy_count.h"

Ftr_Block_Filter::Ftr_Block_Filter(Ftr_PushFilter* pushNext, int blockBytes)
    : Ftr_Filter(pushNext), m_blockBytes(std::max(1, blockBytes)) {}

Ftr_Block_Filter::Ftr_Block_Filter(Ftr_PullFilter* pullNext, int blockBytes)
    : Ftr_Filter(pullNext), m_blockBytes(std::max(1, blockBytes)) {}

int Ftr_Block_Filter::Read(void* buffer, int maximum) {
    if (GetBypass() || !GetPullNext()) return PassFromPullNext(buffer, maximum);
    if (maximum <= 0) return 0;
    if (m_readAt == m_readEnd) {
        // A request as large as a block needs no copy through it.
        if (maximum >= m_blockBytes) {
            const int direct = GetPullNext()->Read(buffer, maximum);
            if (direct > 0) m_pulled += static_cast<unsigned>(direct);
            return direct;
        }
        m_block.resize(static_cast<size_t>(m_blockBytes));
        const int read = GetPullNext()->Read(m_block.data(), m_blockBytes);
        if (read > 0) m_pulled += static_cast<unsigned>(read);
        m_readAt = 0;
        m_readEnd = read > 0 ? read : 0;
        if (read <= 0) return 0;
    }
    // May return less than asked: with 100 bytes left in the block, a request for 4,096 gets 100,
    // and the next call refills.
    const int count = std::min(maximum, m_readEnd - m_readAt);
    std::memcpy(buffer, m_block.data() + m_readAt, static_cast<size_t>(count));
    Utl_Copy_Count::Add(Utl_Copy_Count::FileBlock, static_cast<size_t>(count));
    m_readAt += count;
    return count;
}

int Ftr_Block_Filter::Write(const void* data, int length) {
    if (GetBypass() || !GetPushNext()) return PassToPushNext(data, length);
    if (length <= 0) return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Only with nothing pending, or these bytes would overtake the ones gathered earlier.
    if (m_pending == 0 && length >= m_blockBytes) return GetPushNext()->Write(bytes, length);
    m_block.resize(static_cast<size_t>(m_blockBytes));
    int taken = 0;
    while (taken < length) {
        // With blocks of 65,536 and 65,000 pending, a write of 1,000 copies 536, sends the full
        // block and leaves 464 pending.
        const int count = std::min(length - taken, m_blockBytes - m_pending);
        std::memcpy(m_block.data() + m_pending, bytes + taken, static_cast<size_t>(count));
        m_pending += count;
        taken += count;
        if (m_pending == m_blockBytes) WritePending();
    }
    return length;
}

void Ftr_Block_Filter::WritePending() {
    if (m_pending == 0 || !GetPushNext()) return;
    GetPushNext()->Write(m_block.data(), m_pending);
    m_pending = 0;
}

void Ftr_Block_Filter::Reset(const int& propagate) {
    // m_pulled is not cleared here and goes on counting across resets.
    m_pending = 0;
    m_readAt = m_readEnd = 0;
    Ftr_Filter::Reset(propagate);
}

void Ftr_Block_Filter::Flush(const int& commit, const int& propagate) {
    // Goes first, so that the next stage already has these bytes if the base call flushes it.
    if (!GetBypass()) WritePending();
    Ftr_Filter::Flush(commit, propagate);
}
