/*
 * Moves characters between a stream and the storage stage through two buffers, with a get area
 * over one and a put area over the other. At most one area is set at a time: underflow clears the
 * put area before it reads, and overflow clears the get area before it collects. The missing area
 * makes the next operation in the other direction enter underflow or overflow, where the file
 * position is put right. Attach has to come first; without a stage, reads, writes, flushes and
 * seeks report failure.
 */
#include "classes/win32/files/stm_file_streambuf.h"

#include "classes/base/exc_base.h"
#include "classes/win32/files/ftr_file_storage.h"

Stm_File_Streambuf::Stm_File_Streambuf(int mode) : m_mode(mode), m_storage(nullptr), m_size(1024) {}

Stm_File_Streambuf::~Stm_File_Streambuf() = default;

void Stm_File_Streambuf::Attach(Ftr_File_Storage_Filter* storage) {
    m_storage = storage;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
}

// Allocates on first use and again after SetBufferSize; the areas must be unset or exhausted here,
// since assign can move the storage they point into.
void Stm_File_Streambuf::EnsureBuffers() {
    if (m_readBuffer.size() != m_size) m_readBuffer.assign(m_size, '\0');
    if (m_writeBuffer.size() != m_size) m_writeBuffer.assign(m_size, '\0');
}

void Stm_File_Streambuf::SetBufferSize(unsigned size) {
    if (size == 0) size = 1;
    if (size == m_size) return;
    // Must run while the old buffers still hold the pending bytes, because they are cleared below.
    Settle();
    m_size = size;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    m_readBuffer.clear();
    m_writeBuffer.clear();
}

void Stm_File_Streambuf::ResetBuffer() { setg(nullptr, nullptr, nullptr); }

bool Stm_File_Streambuf::WritePending() {
    const std::ptrdiff_t pending = pptr() - pbase();
    if (pending <= 0) {
        // Even with nothing pending the put area is dropped, so the next write has to pass through
        // overflow and its Settle.
        setp(nullptr, nullptr);
        return true;
    }
    try {
        m_storage->Write(pbase(), static_cast<int>(pending));
    } catch (CException* e) {
        setp(nullptr, nullptr);
        EXC_END(e);
        return false;
    }
    setp(nullptr, nullptr);
    return true;
}

bool Stm_File_Streambuf::Settle() {
    if (m_storage == nullptr) return false;
    if (!WritePending()) return false;
    const std::ptrdiff_t unread = egptr() - gptr();
    setg(nullptr, nullptr, nullptr);
    if (unread <= 0) return true;
    try {
        // The distance goes back as a negative number in two's complement: with 1024 bytes read
        // and 100 consumed, unread is 924 and the file moves by -924 from its current position.
        m_storage->Seek(Gfc_uInt64(static_cast<unsigned long long>(-static_cast<long long>(unread))), CFile::current);
    } catch (CException* e) {
        EXC_END(e);
        return false;
    }
    return true;
}

Stm_File_Streambuf::int_type Stm_File_Streambuf::underflow() {
    if (!(m_mode & readable) || m_storage == nullptr) return traits_type::eof();
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // Pending output goes out first, so the read starts behind it in the file.
    if (!WritePending()) return traits_type::eof();
    EnsureBuffers();
    int read = 0;
    try {
        read = m_storage->Read(m_readBuffer.data(), static_cast<int>(m_size));
    } catch (CException* e) {
        EXC_END(e);
        return traits_type::eof();
    }
    if (read <= 0) return traits_type::eof();
    setg(m_readBuffer.data(), m_readBuffer.data(), m_readBuffer.data() + read);
    return traits_type::to_int_type(*gptr());
}

Stm_File_Streambuf::int_type Stm_File_Streambuf::overflow(int_type c) {
    if (!(m_mode & writable) || m_storage == nullptr) return traits_type::eof();
    if (pbase() == nullptr) {
        // Switching from reading to writing: the file goes back to where the stream is.
        if (!Settle()) return traits_type::eof();
        EnsureBuffers();
        setp(m_writeBuffer.data(), m_writeBuffer.data() + m_size);
    } else if (pptr() == epptr()) {
        if (!WritePending()) return traits_type::eof();
        setp(m_writeBuffer.data(), m_writeBuffer.data() + m_size);
    }
    // An eof argument only asks for room in the buffer; not_eof turns it into a success value
    // without storing a character.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int Stm_File_Streambuf::sync() {
    if (m_storage == nullptr) return -1;
    return WritePending() ? 0 : -1;
}

Stm_File_Streambuf::pos_type Stm_File_Streambuf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                         std::ios_base::openmode) {
    const pos_type failed(off_type(-1));
    // Settling first makes an offset from the current position count from the stream's place, not
    // from the end of the read-ahead. A mere position query (offset 0 from current) therefore also
    // writes pending output and drops the read-ahead.
    if (m_storage == nullptr || !Settle()) return failed;
    try {
        const int from = dir == std::ios_base::beg ? CFile::begin : dir == std::ios_base::cur ? CFile::current : CFile::end;
        const Gfc_uInt64 position =
            m_storage->Seek(Gfc_uInt64(static_cast<unsigned long long>(static_cast<long long>(off))), from);
        return pos_type(static_cast<off_type>(position.GetValue()));
    } catch (CException* e) {
        EXC_END(e);
        return failed;
    }
}

Stm_File_Streambuf::pos_type Stm_File_Streambuf::seekpos(pos_type pos, std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}
