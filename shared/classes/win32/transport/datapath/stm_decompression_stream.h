// Stm_Decompression_Stream: an input stream that reads an LZW-compressed file decompressed
// (the signature file is read this way). A file that cannot be opened leaves the stream in
// badbit from its construction on; damaged data end the reading (IsDamaged() then tells).
#pragma once

#include <istream>

#include "classes/win32/transport/datapath/stm_compression_buffer.h"

class Stm_Decompression_Stream : public std::istream {
public:
    explicit Stm_Decompression_Stream(const char* path);
    ~Stm_Decompression_Stream() override;
    Stm_Decompression_Stream(const Stm_Decompression_Stream&) = delete;
    Stm_Decompression_Stream& operator=(const Stm_Decompression_Stream&) = delete;

    void Close() { m_buffer.Close(); }
    bool IsDamaged() const { return m_buffer.IsDamaged(); }

private:
    Stm_Compression_Buffer m_buffer;
};
