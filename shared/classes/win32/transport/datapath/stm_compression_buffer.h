// Stm_Compression_Buffer: a stream buffer over a file that holds LZW-compressed data. In
// mode 0 what is written to it is compressed into the file; in mode 1 reading it
// decompresses the file. The buffer holds 2,048 bytes: the put area in mode 0, the get area
// in mode 1. Every Open starts a new compressed stream of its own.
//
// Writing: each sync ends a compressed block, so a buffer synced twice holds two blocks; a
// file opened for writing is truncated, and closing it ends the last block when anything is
// left unsynced (an opened file that gets nothing holds one empty block). Reading: end of
// file at the end of the stream, on damaged data (IsDamaged() then tells), and at once in
// mode 0.
//
// Nothing is thrown through the stream: failures of the file are written to the exception
// log and become an end-of-file result, as is damaged data (logged as an Exc_Unzip_Error).
#pragma once

#include <streambuf>
#include <vector>

#include "classes/transport/datapath/utl_lzw_state.h"
#include "classes/win32/files/fil_file.h"

class Stm_Compression_Buffer : public std::streambuf {
public:
    enum Mode { eCompressOnWrite = 0, eDecompressOnRead = 1 };
    static const int kBufferSize = 2048;

    // Another mode throws Exc_Bad_Parameter; no memory for the engine throws
    // CMemoryException.
    explicit Stm_Compression_Buffer(int mode);
    ~Stm_Compression_Buffer() override;
    Stm_Compression_Buffer(const Stm_Compression_Buffer&) = delete;
    Stm_Compression_Buffer& operator=(const Stm_Compression_Buffer&) = delete;

    // Closes an open file and opens path: mode 0 for writing, created or truncated; mode 1
    // for reading. 0, or -1 when the file cannot be opened.
    int Open(const char* path);
    // Ends the last block when needed (mode 0) and closes the file; returns 0.
    int Close();
    bool IsOpen() const { return m_file.IsOpen(); }
    bool IsDamaged() const { return lzw_decompress_damaged(m_lzw) != 0; }

    // Makes the buffer when there is none: -1 when it cannot be made, else 1.
    virtual int InitBuffer();

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    int sync() override;

private:
    void StartStream();
    // Hands the put area's bytes to the compressor; false when writing them failed.
    bool CompressPutArea();

    static void WriteToFile(void* context, const void* buffer, unsigned count);
    static unsigned ReadFromFile(void* context, void* buffer, unsigned maximum);

    const int m_mode;
    Fil_File m_file;
    Lzw_State* m_lzw;
    std::vector<char> m_buffer;
    // Mode 0: bytes were accepted since the last sync (or the file was just opened), so the
    // stream still needs a block end.
    bool m_blockOpen;
    bool m_damageReported;
};
