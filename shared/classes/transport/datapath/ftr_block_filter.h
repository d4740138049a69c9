// Ftr_Block_Filter: a stage that moves data on in large blocks, for a chain whose neighbours
// pass small pieces (the LZW engine reads and hands on 1,000 bytes at a time, a file request
// carries at most 4,096) to a stage where every call costs a system call (a file).
//
// Built with a pull next, a read is served from a block read ahead from the next stage, which
// is asked for a block's bytes at a time (a read as large as a block goes to it directly). Built with a push next, writes gather until BlockBytes are pending, which then go on
// in one write; a flush hands on what is pending first, then passes on as every stage does.
// Reset drops what is read ahead or pending.
//
// The next stage's position is ahead of the data read (by up to one block) or behind the data
// written until the flush. A failure of the next stage passes through from the read or write
// that reached it; the bytes of a failed write stay pending.
#pragma once

#include <vector>

#include "classes/base/ftr_filter.h"

class Ftr_Block_Filter : public Ftr_Filter {
public:
    static constexpr int DefaultBlockBytes = 64 * 1024;

    explicit Ftr_Block_Filter(Ftr_PushFilter* pushNext, int blockBytes = DefaultBlockBytes);
    explicit Ftr_Block_Filter(Ftr_PullFilter* pullNext, int blockBytes = DefaultBlockBytes);

    int Read(void* buffer, int maximum) override;
    int Write(const void* data, int length) override;
    void Reset(const int& propagate) override;
    void Flush(const int& commit, const int& propagate) override;

    // Hands what is pending on to the push next without flushing it (a file that is closed
    // without a flush keeps the bytes written so far).
    void WritePending();
    int GetPendingBytes() const { return m_pending; }
    // Pulling: the bytes taken from the pull next so far, read ahead or not (a file read from
    // a position stands that far beyond it, with no call to ask it).
    unsigned long long GetPulledBytes() const { return m_pulled; }

private:
    const int m_blockBytes;
    std::vector<unsigned char> m_block;
    int m_pending = 0;    // pushing: bytes gathered in m_block
    int m_readAt = 0;     // pulling: where the unread bytes of m_block start
    int m_readEnd = 0;    // and end
    unsigned long long m_pulled = 0;
};
