// Utl_Lzw: the LZW engine (utl_lzw_state.h) as an object embedded in its owner. It starts
// zero-filled and frees the engine's tables when destroyed; each member forwards to the
// engine function of the same role and returns its result.
#pragma once

#include "classes/transport/datapath/utl_lzw_state.h"

class Utl_Lzw {
public:
    Utl_Lzw();
    ~Utl_Lzw();
    Utl_Lzw(const Utl_Lzw&) = delete;
    Utl_Lzw& operator=(const Utl_Lzw&) = delete;

    int CompressInit(Lzw_Read_Callback read, Lzw_Write_Callback write, void* context, int continuous) {
        return lzw_compress_init(&m_state, read, write, context, continuous);
    }
    int CompressWrite(const void* data, unsigned length) { return lzw_compress_write(&m_state, data, length); }
    int CompressFlush() { return lzw_compress_flush(&m_state); }
    unsigned CompressRead(void* buffer, unsigned length) { return lzw_compress_read(&m_state, buffer, length); }

    int DecompressInit(Lzw_Read_Callback read, Lzw_Write_Callback write, void* context, int continuous) {
        return lzw_decompress_init(&m_state, read, write, context, continuous);
    }
    int DecompressWrite(const void* data, unsigned length) { return lzw_decompress_write(&m_state, data, length); }
    int DecompressFlush() { return lzw_decompress_flush(&m_state); }
    unsigned DecompressRead(void* buffer, unsigned length) { return lzw_decompress_read(&m_state, buffer, length); }
    bool IsDamaged() const { return lzw_decompress_damaged(&m_state) != 0; }

private:
    Lzw_State m_state;
};
