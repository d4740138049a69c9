// The stream buffer of Stm_File: reads a file storage stage (a disk file, plain or
// memory-mapped) in pieces of the buffer size and collects
// writes in a buffer of the same size, which goes to the file when the stream is flushed,
// when the buffer is full, before a read, a seek or a length query, and when the file is
// closed.
//
// Reading and writing may alternate: a write after a read first moves the file back over
// the bytes read ahead but not consumed, and a read after a write first writes what is
// pending, so the stream position is always where the stream says.
//
// Failures of the file are not thrown through the stream: they are logged to the exception
// log with the place they were caught and become an end-of-file result, so the stream's
// state shows them.
#pragma once

#include <streambuf>
#include <vector>

#include "classes/base/gfc_uint64.h"

class Ftr_File_Storage_Filter;

class Stm_File_Streambuf : public std::streambuf {
public:
    enum Mode { readable = 1, writable = 2 };

    explicit Stm_File_Streambuf(int mode);
    ~Stm_File_Streambuf() override;
    Stm_File_Streambuf(const Stm_File_Streambuf&) = delete;
    Stm_File_Streambuf& operator=(const Stm_File_Streambuf&) = delete;

    // The storage stage to read and write (not owned); null detaches. Pending writes should
    // be flushed (pubsync) before the file changes.
    void Attach(Ftr_File_Storage_Filter* storage);
    // Bytes read from the file at once, and collected before a write to it (1024 unless
    // set). Pending writes go to the file first; bytes read ahead are given back.
    void SetBufferSize(unsigned size);
    unsigned GetBufferSize() const { return m_size; }
    // Forgets the bytes read ahead (the file stays where the reading left it).
    void ResetBuffer();
    // Writes what is pending and gives back to the file what was read ahead but not
    // consumed, so that the file's position is the stream's. False when the write fails.
    bool Settle();

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    int sync() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    bool WritePending();
    void EnsureBuffers();

    int m_mode;
    Ftr_File_Storage_Filter* m_storage;
    unsigned m_size;
    std::vector<char> m_readBuffer;
    std::vector<char> m_writeBuffer;
};
