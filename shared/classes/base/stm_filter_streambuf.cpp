/*
 * Turns stream calls into Read, Write and Flush calls on the filter. Reads from the stream library
 * (underflow) and from direct callers (PullInto) meet in PullFromFilter, the one place that reads
 * the filter. The catch blocks around the filter ask PassesThrough, whose answer decides between a
 * bare rethrow and an ordinary failure result. m_buffer is either empty or at least m_bufferSize
 * bytes long, and the read area's pointer arithmetic relies on that.
 */
#include "classes/base/stm_filter_streambuf.h"

#include <algorithm>
#include <climits>
#include <new>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/ftr_filter.h"

Stm_Filter_Streambuf::Stm_Filter_Streambuf(int mode)
    : m_mode(mode),
      m_filter(nullptr),
      m_stream(nullptr),
      m_maskWidened(false),
      m_savedMask(std::ios_base::goodbit),
      m_bufferSize(DefaultBufferSize) {}

Stm_Filter_Streambuf::~Stm_Filter_Streambuf() = default;

// Both read pointers go to the end of the buffer, so gptr() equals egptr() and the next read has
// to call underflow.
int Stm_Filter_Streambuf::InitBuffer() {
    if (m_buffer.size() < static_cast<std::size_t>(m_bufferSize)) {
        try {
            m_buffer.assign(m_bufferSize, 0);
        } catch (const std::bad_alloc&) {
            m_buffer.clear();
            setg(nullptr, nullptr, nullptr);
            return -1;
        }
    }
    char* end = m_buffer.data() + m_bufferSize;
    setg(m_buffer.data(), end, end);
    setp(nullptr, nullptr);
    return 1;
}

bool Stm_Filter_Streambuf::PassesThrough(CException* e, int line) {
    if (e && e->IsKindOf(RUNTIME_CLASS(ExcThreadShutdown))) {
        // The mask is saved only while it lacks badbit, so a second stop request cannot save the
        // widened mask over the real one. The state is tested too because exceptions() throws
        // ios_base::failure at once when the new mask covers a bit already set, which would
        // displace the stop request.
        if (m_stream && !(m_stream->exceptions() & std::ios_base::badbit) &&
            !(m_stream->rdstate() & std::ios_base::badbit)) {
            m_savedMask = m_stream->exceptions();
            m_maskWidened = true;
            m_stream->exceptions(m_savedMask | std::ios_base::badbit);
        }
        return true;
    }
    Exc_EndException(e, __FILE__, line);
    return false;
}

void Stm_Filter_Streambuf::ResetBuffer() {
    if (m_maskWidened && m_stream) {
        // Cleared first because exceptions() checks the stream's state again and may throw.
        m_maskWidened = false;
        m_stream->exceptions(m_savedMask);
    }
    if (m_buffer.empty()) {
        setg(nullptr, nullptr, nullptr);
        return;
    }
    char* end = m_buffer.data() + m_bufferSize;
    setg(m_buffer.data(), end, end);
}

void Stm_Filter_Streambuf::SetBufferSize(int size) {
    if (size < 1 || size == m_bufferSize) return;
    const std::size_t unread = gptr() && gptr() < egptr() ? static_cast<std::size_t>(egptr() - gptr()) : 0;
    if (unread == 0) {
        // The old storage is let go before InitBuffer asks for more. The read pointers are stale
        // in between; InitBuffer sets them anew whether or not it succeeds.
        if (m_buffer.size() < static_cast<std::size_t>(size)) {
            m_buffer.clear();
            m_buffer.shrink_to_fit();
        }
        m_bufferSize = size;
        InitBuffer();
        return;
    }
    // Bytes pulled from the filter but not yet taken are the stream's data: they stay
    // readable ahead of the first pull of the new size, even when they outnumber it.
    std::vector<char> buffer;
    try {
        buffer.assign(std::max(static_cast<std::size_t>(size), unread), 0);
    } catch (const std::bad_alloc&) {
        return;  // the old size stays, and nothing is lost
    }
    // With 10 bytes unread and a new size of 4, the buffer gets 10 bytes while later pulls ask for
    // 4. The copy precedes the swap because gptr() points into the old storage.
    std::copy(gptr(), egptr(), buffer.begin());
    m_buffer.swap(buffer);
    m_bufferSize = size;
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + unread);
}

int Stm_Filter_Streambuf::PullFromFilter(char* into, int maximum) {
    int count = 0;
    try {
        count = m_filter->Read(into, maximum);
    } catch (CException* e) {
        if (PassesThrough(e, __LINE__)) throw;
        count = 0;
    }
    if (count <= 0) {
        // The end is not remembered: the read area is merely empty, so a later read asks the
        // filter again. A negative count is handled the same way.
        ResetBuffer();
        return 0;
    }
    return count;
}

Stm_Filter_Streambuf::int_type Stm_Filter_Streambuf::underflow() {
    if (!(m_mode & Readable) || !m_filter) return traits_type::eof();
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (m_buffer.size() < static_cast<std::size_t>(m_bufferSize) && InitBuffer() < 0)
        return traits_type::eof();
    const int count = PullFromFilter(m_buffer.data(), m_bufferSize);
    if (count == 0) return traits_type::eof();
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + count);
    return traits_type::to_int_type(*gptr());
}

int Stm_Filter_Streambuf::TakeFromReadArea(char* into, int maximum) {
    const int count = static_cast<int>(std::min<std::ptrdiff_t>(egptr() - gptr(), maximum));
    std::copy(gptr(), gptr() + count, into);
    gbump(count);
    return count;
}

int Stm_Filter_Streambuf::PullInto(char* into, int maximum) {
    if (maximum <= 0 || !(m_mode & Readable) || !m_filter) return 0;
    if (gptr() < egptr()) return TakeFromReadArea(into, maximum);
    // Bypassing the read area keeps the bytes in order because nothing waits there. At the default
    // 1024, a request for 4096 goes straight to the filter; one for 100 can leave up to 924 bytes
    // for the next call.
    if (maximum >= m_bufferSize) return PullFromFilter(into, maximum);
    if (traits_type::eq_int_type(underflow(), traits_type::eof())) return 0;
    return TakeFromReadArea(into, maximum);
}

Stm_Filter_Streambuf::int_type Stm_Filter_Streambuf::overflow(int_type c) {
    if (!(m_mode & Writable) || !m_filter) return traits_type::eof();
    // Eof carries no character: nothing is written, and not_eof gives a value that means success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char byte = traits_type::to_char_type(c);
    try {
        m_filter->Write(&byte, 1);
    } catch (CException* e) {
        if (PassesThrough(e, __LINE__)) throw;
        return traits_type::eof();
    }
    return c;
}

std::streamsize Stm_Filter_Streambuf::xsputn(const char_type* data, std::streamsize count) {
    if (!(m_mode & Writable) || !m_filter) return 0;
    // A run written at once still reaches the filter at once; there is no put area.
    std::streamsize written = 0;
    try {
        while (written < count) {
            // Write takes an int, so 3,000,000,000 bytes go as 2,147,483,647 and then 852,516,353.
            // A piece counts only once Write has returned; after a failure the short count makes
            // ostream::write set badbit.
            int piece = static_cast<int>(count - written < INT_MAX ? count - written : INT_MAX);
            m_filter->Write(data + written, piece);
            written += piece;
        }
    } catch (CException* e) {
        if (PassesThrough(e, __LINE__)) throw;
    }
    return written;
}

int Stm_Filter_Streambuf::sync() {
    if (m_mode & Writable) {
        if (!m_filter) return -1;
        try {
            m_filter->Flush(0, 1);
        } catch (CException* e) {
            if (PassesThrough(e, __LINE__)) throw;
            return -1;
        }
        return 0;
    }
    if (m_mode & Readable) return 0;
    return -1;
}
