#include "classes/win32/transport/datapath/stm_decompression_stream.h"

// The stream is built without a buffer and given its member once that exists.
Stm_Decompression_Stream::Stm_Decompression_Stream(const char* path)
    : std::istream(nullptr), m_buffer(Stm_Compression_Buffer::eDecompressOnRead) {
    rdbuf(&m_buffer);
    if (m_buffer.Open(path) == -1) setstate(std::ios_base::badbit);
}

Stm_Decompression_Stream::~Stm_Decompression_Stream() { m_buffer.Close(); }
