/*
 * Connects the filter chain to the LZW engine, which moves its data through two static callbacks
 * that get this object as their context. Reset chooses the callback by whether there is a push
 * next, so it must run before data moves; both constructors see to that. Writes then send output
 * on through WriteToNext, and reads fetch input through ReadFromNext, both from inside the
 * engine's call. Engine result codes become exceptions in CheckResult.
 */
#include "classes/transport/datapath/ftr_compression_filter.h"

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/utl_copy_count.h"

Ftr_Compression_Filter::Ftr_Compression_Filter(int mode, Ftr_PushFilter* pushNext)
    : Ftr_Filter(pushNext), m_mode(mode) {
    // Within a constructor this runs this class's own Reset. A bad mode therefore throws here, and
    // no object comes into being.
    Reset(0);
}

Ftr_Compression_Filter::Ftr_Compression_Filter(int mode, Ftr_PullFilter* pullNext)
    : Ftr_Filter(pullNext), m_mode(mode) {
    Reset(0);
}

void Ftr_Compression_Filter::CheckMode(const char* operation) const {
    if (m_mode != eCompress && m_mode != eDecompress)
        EXC_THROW(new Exc_Bad_Parameter("Ftr_Compression_Filter", operation, "m_Mode",
                                        "Should be eCompress or eDecompress"));
}

void Ftr_Compression_Filter::CheckResult(int result, const char* operation) const {
    switch (result) {
    case Lzw_Ok:
    case Lzw_No_Input:  // an empty source: the stream holds one empty block
        return;
    case Lzw_Out_Of_Memory:
        // Throws, so control does not run on into the next case.
        AfxThrowMemoryException();
    case Lzw_Damaged_Input:
        EXC_THROW(new Exc_Unzip_Error(result));
    default: {
        CString description;
        description.Format("%s refused by the engine (result %d): the stage was built for the other direction",
                           operation, result);
        EXC_THROW(new Exc_Invalid_State("Ftr_Compression_Filter", description));
    }
    }
}

void Ftr_Compression_Filter::Reset(const int& propagate) {
    CheckMode("Reset");
    Ftr_Filter::Reset(propagate);
    // Exactly one of the two callbacks is set, the one for the side the stage was built on.
    Lzw_Read_Callback read = GetPushNext() ? nullptr : &ReadFromNext;
    Lzw_Write_Callback write = GetPushNext() ? &WriteToNext : nullptr;
    const int result = m_mode == eCompress ? m_lzw.CompressInit(read, write, this, 1)
                                           : m_lzw.DecompressInit(read, write, this, 1);
    CheckResult(result, "Reset");
}

void Ftr_Compression_Filter::Flush(const int& commit, const int& propagate) {
    CheckMode("Flush");
    if (!GetBypass()) {
        const int result = m_mode == eCompress ? m_lzw.CompressFlush() : m_lzw.DecompressFlush();
        // A stage built for pulling holds nothing to hand on.
        if (result != Lzw_Wrong_Mode) CheckResult(result, "Flush");
    }
    // Comes after the engine's flush, so that the block end has reached the next stage before that
    // stage is flushed.
    Ftr_Filter::Flush(commit, propagate);
}

int Ftr_Compression_Filter::Write(const void* data, int length) {
    CheckMode("Write");
    if (GetBypass()) return GetPushNext() ? GetPushNext()->Write(data, length) : 0;
    // Also keeps negative lengths from the cast below, which would turn -1 into 4,294,967,295.
    if (length <= 0) return 0;
    const unsigned count = static_cast<unsigned>(length);
    CheckResult(m_mode == eCompress ? m_lzw.CompressWrite(data, count) : m_lzw.DecompressWrite(data, count),
                "Write");
    // Counts input bytes, not the output the engine made of them.
    return length;
}

int Ftr_Compression_Filter::Read(void* buffer, int length) {
    CheckMode("Read");
    if (GetBypass()) return GetPullNext() ? GetPullNext()->Read(buffer, length) : 0;
    if (length <= 0) return 0;
    const unsigned count = static_cast<unsigned>(length);
    if (m_mode == eCompress) {
        const unsigned compressed = m_lzw.CompressRead(buffer, count);
        Utl_Copy_Count::Add(Utl_Copy_Count::Compressed, compressed);
        return static_cast<int>(compressed);
    }
    const unsigned produced = m_lzw.DecompressRead(buffer, count);
    // DecompressRead gives a byte count and no result code, so damage is asked for separately.
    // Otherwise a damaged stream could pass for one that simply ended early.
    if (m_lzw.IsDamaged()) CheckResult(Lzw_Damaged_Input, "Read");
    return static_cast<int>(produced);
}

unsigned Ftr_Compression_Filter::ReadFromNext(void* context, void* buffer, unsigned maximum) {
    Ftr_PullFilter* next = static_cast<Ftr_Compression_Filter*>(context)->GetPullNext();
    if (!next) return 0;
    const int count = next->Read(buffer, static_cast<int>(maximum));
    // A negative count becomes 0, since the cast would make it a huge length.
    return count > 0 ? static_cast<unsigned>(count) : 0;
}

void Ftr_Compression_Filter::WriteToNext(void* context, const void* buffer, unsigned count) {
    // Needs no null check: Reset installs this callback only when there is a push next.
    static_cast<Ftr_Compression_Filter*>(context)->GetPushNext()->Write(buffer, static_cast<int>(count));
}
