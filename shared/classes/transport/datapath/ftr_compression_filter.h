// Ftr_Compression_Filter: the filter stage that compresses (eCompress) or decompresses
// (eDecompress) with the LZW engine, always as one continuous stream of blocks.
//
// Built with a push next, it is written to and writes its output to that stage; built with a
// pull next, it is read from and reads its input from that stage. The file tasks pull a
// file's data through it compressed, and push received data through it decompressed.
//
// A compressing push stage ends a block at every Flush; a decompressing stage accepts any
// number of blocks. An empty source compresses to a valid stream holding one empty block.
//
// Failures throw: the engine's allocation failure a CMemoryException, damaged compressed data
// an Exc_Unzip_Error, a mode other than eCompress or eDecompress an Exc_Bad_Parameter, a push
// operation on a stage built for pulling an Exc_Invalid_State. Failures of the next stages
// pass through.
#pragma once

#include "classes/base/ftr_filter.h"
#include "classes/transport/datapath/utl_lzw.h"

class Ftr_Compression_Filter : public Ftr_Filter {
public:
    enum Mode { eCompress = 1, eDecompress = 2 };

    // Both end with Reset(0), which initialises the engine: a compressing stage built for
    // pulling reads its first input from the pull next at once.
    Ftr_Compression_Filter(int mode, Ftr_PushFilter* pushNext);
    Ftr_Compression_Filter(int mode, Ftr_PullFilter* pullNext);

    int GetMode() const { return m_mode; }

    // With propagate set the next stages are reset first, so that a pulling stage starts on
    // its source's fresh data; then the engine starts a new stream for the mode.
    void Reset(const int& propagate) override;
    // Unless bypassed: a compressing push stage ends its block (last code, end code, padding,
    // all handed to the push next); a decompressing push stage hands on what it has gathered.
    // Then the next stages are flushed when propagate is set.
    void Flush(const int& commit, const int& propagate) override;
    // Bypassed: passed to the push next (0 when there is none).
    int Write(const void* data, int length) override;
    // Bypassed: read from the pull next (0 when there is none). Otherwise the bytes produced;
    // 0 at the end of the data.
    int Read(void* buffer, int length) override;

private:
    void CheckMode(const char* operation) const;
    void CheckResult(int result, const char* operation) const;

    static unsigned ReadFromNext(void* context, void* buffer, unsigned maximum);
    static void WriteToNext(void* context, const void* buffer, unsigned count);

    const int m_mode;
    Utl_Lzw m_lzw;
};
