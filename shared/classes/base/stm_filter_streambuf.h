// Stm_Filter_Streambuf: the stream buffer that reads from and writes to a filter chain.
//
// Reading: when its read area is used up it pulls up to the buffer size (1024 bytes unless
// set otherwise) from the filter's pull side; a pull of 0 bytes is the end of the data.
// Writing: there is no put area. Every character written goes to the filter's push side at
// once; the filters buffer for themselves. A flush of a writable buffer flushes the chain
// (commit 0, propagate 1).
//
// No failure leaves the buffer as an exception: a failure of the filter during a read, a
// write or a flush is logged with the place it was caught (when the exception log is open),
// deleted, and reported to the stream as end of file, which sets its failbit or badbit.
//
// One exception passes through: ExcThreadShutdown, a request to end the running thread, must
// reach the thread's loop and not read as the end of the data. The stream library catches
// whatever a buffer throws and rethrows it only when the stream's exception mask holds
// badbit, so the buffer adds badbit to its stream's mask before passing it on; the mask is
// put back when the read area is reset (every stream does that when it opens or closes).
#pragma once

#include <ios>
#include <streambuf>
#include <vector>

class CException;
class Ftr_Filter;

class Stm_Filter_Streambuf : public std::streambuf {
public:
    enum Mode { Readable = 1, Writable = 2 };
    static const int DefaultBufferSize = 1024;

    explicit Stm_Filter_Streambuf(int mode);
    ~Stm_Filter_Streambuf() override;
    Stm_Filter_Streambuf(const Stm_Filter_Streambuf&) = delete;
    Stm_Filter_Streambuf& operator=(const Stm_Filter_Streambuf&) = delete;

    // The filter is not owned; the owning stream points it at its own filter member.
    void SetFilter(Ftr_Filter* filter) { m_filter = filter; }
    // The stream this buffer serves, whose exception mask lets a stop request through.
    void SetStream(std::ios* stream) { m_stream = stream; }
    Ftr_Filter* GetFilter() const { return m_filter; }
    int GetMode() const { return m_mode; }

    // Discards whatever is left in the read area and puts back the stream's exception mask
    // after a stop request went through.
    void ResetBuffer();
    // Sets the number of bytes one pull asks for (at least 1); the read area is discarded.
    void SetBufferSize(int size);
    int GetBufferSize() const { return m_bufferSize; }

    // Makes the read buffer when there is none and empties the read area; -1 when the
    // buffer cannot be made, else 1.
    virtual int InitBuffer();

    // For a reader with buffers of its own: up to maximum bytes of the data, waiting for the
    // first only. Bytes in the read area come first, and alone (no pull then: they may be all
    // the peer sent). With the read area empty, one pull: a pull of at least the buffer size
    // goes straight into `into`, sparing the copy out of the read area; a smaller one fills
    // the read area as a read of the stream does. 0 at the end of the data or after a failure
    // of the filter (logged, as underflow does; a stop request passes through).
    int PullInto(char* into, int maximum);

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char_type* data, std::streamsize count) override;
    int sync() override;

private:
    // For a stop request: readies the stream to let it through and answers true. Any other
    // exception is logged and deleted (false).
    bool PassesThrough(CException* e, int line);
    // One read of the filter into `into`; after a failure (logged) or at the end of the data
    // 0, with the read area reset.
    int PullFromFilter(char* into, int maximum);
    // Moves up to maximum bytes of the read area to `into`.
    int TakeFromReadArea(char* into, int maximum);

    int m_mode;
    Ftr_Filter* m_filter;
    std::ios* m_stream;
    bool m_maskWidened;
    std::ios_base::iostate m_savedMask;
    int m_bufferSize;
    std::vector<char> m_buffer;
};
