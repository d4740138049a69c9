/*
 * Joins the stream buffer's areas to the LZW engine, which reaches the file through two static
 * callbacks that get this object as their context. Written bytes collect in the put area until
 * overflow or sync hands them to the compressor; underflow refills the get area from the
 * decompressor. One vector serves as either area, depending on the mode fixed at construction.
 * File exceptions raised in the callbacks pass up through the engine and are caught and logged in
 * the method that called it.
 */
#include "classes/win32/transport/datapath/stm_compression_buffer.h"

#include <new>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"

Stm_Compression_Buffer::Stm_Compression_Buffer(int mode)
    : m_mode(mode), m_lzw(nullptr), m_blockOpen(false), m_damageReported(false) {
    if (mode != eCompressOnWrite && mode != eDecompressOnRead)
        EXC_THROW(new Exc_Bad_Parameter("Stm_Compression_Buffer", "Stm_Compression_Buffer", "mode",
                                        "Should be 0 (compress on write) or 1 (decompress on read)"));
    if (!lzw_create(&m_lzw)) AfxThrowMemoryException();
    const int result = mode == eCompressOnWrite ? lzw_compress_init(m_lzw, nullptr, &WriteToFile, this, 1)
                                                : lzw_decompress_init(m_lzw, &ReadFromFile, nullptr, this, 1);
    if (result != Lzw_Ok) {
        // The destructor does not run for an object whose constructor throws, so the engine is
        // freed here.
        lzw_destroy(&m_lzw);
        AfxThrowMemoryException();
    }
    // The result is not needed: without a buffer, overflow, sync and underflow find the vector
    // empty and report failure. During construction this call reaches this class's version, even
    // for a derived object.
    InitBuffer();
}

Stm_Compression_Buffer::~Stm_Compression_Buffer() {
    Close();
    lzw_destroy(&m_lzw);
}

void Stm_Compression_Buffer::StartStream() {
    // Tables exist already: a new start cannot fail for want of memory.
    if (m_mode == eCompressOnWrite)
        lzw_compress_init(m_lzw, nullptr, &WriteToFile, this, 1);
    else
        lzw_decompress_init(m_lzw, &ReadFromFile, nullptr, this, 1);
    m_damageReported = false;
    // Resetting the area below drops leftover bytes, so nothing from before an Open enters the new
    // stream.
    if (m_buffer.empty()) return;
    if (m_mode == eCompressOnWrite)
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    else
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
}

int Stm_Compression_Buffer::InitBuffer() {
    if (m_buffer.empty()) {
        try {
            m_buffer.resize(kBufferSize);
        } catch (const std::bad_alloc&) {
            return -1;
        }
        if (m_mode == eCompressOnWrite)
            setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        else
            setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
    }
    return 1;
}

int Stm_Compression_Buffer::Open(const char* path) {
    Close();
    StartStream();
    const UINT flags = m_mode == eCompressOnWrite
                           ? CFile::modeWrite | CFile::modeCreate | CFile::shareDenyNone | CFile::typeBinary
                           : CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;
    Exc_File_Error failure;
    if (!m_file.Open(path, flags, &failure)) return -1;
    m_blockOpen = m_mode == eCompressOnWrite;
    return 0;
}

int Stm_Compression_Buffer::Close() {
    if (!m_file.IsOpen()) return 0;
    // Both tests are needed, as m_blockOpen is set only when bytes reach the compressor. After a
    // sync and 5 more bytes it is still false, and only the put pointer shows that a block is due.
    if (m_mode == eCompressOnWrite && (m_blockOpen || pptr() > pbase())) sync();
    try {
        m_file.Close();
    } catch (CException* e) {
        EXC_END(e);
    }
    return 0;
}

bool Stm_Compression_Buffer::CompressPutArea() {
    const unsigned count = static_cast<unsigned>(pptr() - pbase());
    // Only the pointers move; the bytes stay in place for the compressor below. The count must be
    // taken first, and bytes whose writing fails are not offered again.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    if (count == 0) return true;
    m_blockOpen = true;
    try {
        lzw_compress_write(m_lzw, m_buffer.data(), count);
    } catch (CException* e) {
        EXC_END(e);
        return false;
    }
    return true;
}

Stm_Compression_Buffer::int_type Stm_Compression_Buffer::overflow(int_type c) {
    if (m_mode != eCompressOnWrite || m_buffer.empty()) return traits_type::eof();
    if (!CompressPutArea()) return traits_type::eof();
    // An end-of-file argument asks only for emptying the area, and success must then be some other
    // value. Otherwise c is the byte that found no room: after 2048 buffered bytes, the 2049th
    // becomes the first of the emptied area.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int Stm_Compression_Buffer::sync() {
    if (m_mode != eCompressOnWrite || m_buffer.empty()) return -1;
    if (!CompressPutArea()) return -1;
    try {
        // Ends the block, so the put area must have been handed over before.
        lzw_compress_flush(m_lzw);
    } catch (CException* e) {
        EXC_END(e);
        return -1;
    }
    m_blockOpen = false;
    return 0;
}

Stm_Compression_Buffer::int_type Stm_Compression_Buffer::underflow() {
    if (m_mode != eDecompressOnRead || m_buffer.empty()) return traits_type::eof();
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    unsigned count = 0;
    try {
        count = lzw_decompress_read(m_lzw, m_buffer.data(), static_cast<unsigned>(m_buffer.size()));
    } catch (CException* e) {
        EXC_END(e);
        count = 0;
    }
    // The engine keeps reporting damage, so the flag limits the log to one entry per Open. Bytes
    // decoded before the damage are still delivered, because the count is tested afterwards.
    if (IsDamaged() && !m_damageReported) {
        m_damageReported = true;
        Exc_Unzip_Error* damage = new Exc_Unzip_Error(Lzw_Damaged_Input);
        // This exception is logged without being thrown, so its place of origin is filled in by
        // hand.
        damage->SetThrowPlace(__FILE__, __LINE__, Exc_CurrentThreadName());
        EXC_END(damage);
    }
    if (count == 0) {
        // Three equal pointers make an empty get area, so the next read comes back to underflow.
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
        return traits_type::eof();
    }
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + count);
    return traits_type::to_int_type(*gptr());
}

void Stm_Compression_Buffer::WriteToFile(void* context, const void* buffer, unsigned count) {
    Fil_File& file = static_cast<Stm_Compression_Buffer*>(context)->m_file;
    if (file.IsOpen()) file.Write(buffer, count);
}

unsigned Stm_Compression_Buffer::ReadFromFile(void* context, void* buffer, unsigned maximum) {
    Fil_File& file = static_cast<Stm_Compression_Buffer*>(context)->m_file;
    return file.IsOpen() ? file.Read(buffer, maximum) : 0;
}
