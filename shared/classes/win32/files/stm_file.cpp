/*
 * Gives a disk file the interface of a standard iostream: characters pass through m_buffer to
 * m_storage, which owns the open file. Opening starts with the storage and then attaches the
 * buffer, and closing syncs and detaches the buffer before the storage shuts. Length and position
 * queries sync the buffer first, and exceptions from the storage become stream state bits or are
 * ended here. The seek helpers at the end serve callers that hold only an istream or ostream
 * reference.
 */
#include "classes/win32/files/stm_file.h"

#include <type_traits>

#include "classes/base/stm_ios_list.h"

Stm_File::Stm_File(int mode, Mapping mapping)
    : std::iostream(nullptr), m_storage(mapping, Ftr_File_Storage_Filter::Buffering::Unbuffered), m_buffer(mode) {
    // The base is built before m_buffer exists, so it starts with a null buffer and badbit set;
    // rdbuf installs the real one and clears the state.
    rdbuf(&m_buffer);
    Stm_Ios_List::Add(*this, Stm_Flag_Versioned | Stm_Flag_File);
}

Stm_File::~Stm_File() {
    Stm_Ios_List::Remove(*this);
    Close();
}

bool Stm_File::Open(const char* path, UINT openFlags) {
    clear();
    Close();
    try {
        m_storage.Open(path, openFlags);
    } catch (CException* e) {
        // The cause is discarded here; the caller learns of the failure from the false result and
        // the state bits.
        e->Delete();
        setstate(std::ios_base::failbit | std::ios_base::badbit);
        return false;
    }
    m_buffer.Attach(&m_storage);
    return true;
}

void Stm_File::Close() {
    if (!m_storage.IsOpen()) return;
    // Must run while the storage is still attached, or characters left in the buffer would have
    // nowhere to go.
    m_buffer.pubsync();
    m_buffer.Attach(nullptr);
    // Closing forgets the name; the stream keeps it for later reports.
    const CString name = m_storage.GetFile().GetFilePath();
    try {
        m_storage.Close();
    } catch (CException* e) {
        // A failed close sets no state bit, and the name is put back in either case.
        EXC_END(e);
    }
    m_storage.GetFile().SetFilePath(name);
}

Gfc_uInt64 Stm_File::GetLength() {
    if (!m_storage.IsOpen()) return 0ULL;
    // Characters written but still in the buffer would otherwise be left out of the length.
    m_buffer.pubsync();
    try {
        return m_storage.GetLength();
    } catch (CException* e) {
        EXC_END(e);
        setstate(std::ios_base::badbit);
        return 0ULL;
    }
}

Gfc_uInt64 Stm_File::GetPosition() {
    if (!m_storage.IsOpen()) return 0ULL;
    m_buffer.pubsync();
    try {
        return m_storage.GetPosition();
    } catch (CException* e) {
        EXC_END(e);
        setstate(std::ios_base::badbit);
        return 0ULL;
    }
}

Gfc_uInt64 Stm_File::Seek(const Gfc_uInt64& offset, int origin) {
    // Only the end-of-file mark goes, so reading can resume after the move; earlier fail and bad
    // bits stay.
    clear(rdstate() & ~std::ios_base::eofbit);
    const std::ios_base::seekdir dir = origin == 0 ? std::ios_base::beg : origin == 1 ? std::ios_base::cur : std::ios_base::end;
    // The cast makes the unsigned offset signed, so a value of 2^64 - 10 moves back by 10.
    const std::streampos position = m_buffer.pubseekoff(static_cast<std::streamoff>(offset.GetValue()), dir);
    if (position == std::streampos(std::streamoff(-1))) {
        setstate(std::ios_base::badbit);
        return ~0ULL;
    }
    return static_cast<unsigned long long>(static_cast<std::streamoff>(position));
}

void Stm_File::SetLength(const Gfc_uInt64& length) {
    if (!m_storage.IsOpen()) return;
    // The length changes only after the buffer has settled; a failure here leaves the file as it
    // was.
    if (!m_buffer.Settle()) {
        setstate(std::ios_base::badbit);
        return;
    }
    try {
        m_storage.SetLength(length);
    } catch (CException* e) {
        EXC_END(e);
        setstate(std::ios_base::badbit);
    }
}

bool Stm_File::LockRange(const Gfc_uInt64& offset, DWORD length, DWORD timeoutMs) {
    if (!m_storage.IsOpen()) return false;
    const DWORD start = GetTickCount();
    for (DWORD round = 0;; ++round) {
        OVERLAPPED where = {};
        where.Offset = offset.GetLow();
        where.OffsetHigh = offset.GetHigh();
        // Polled rather than waited for, so a holder that never lets go costs a bounded wait.
        if (LockFileEx(m_storage.GetFile().m_hFile, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, length, 0, &where))
            return true;
        const DWORD error = GetLastError();
        // Another error would not pass by waiting, so it ends the loop at once.
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return false;
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        // The test follows an attempt, so a timeout of 0 still tries once.
        if (GetTickCount() - start >= timeoutMs) return false;
        // Holders keep the lock for one short change: yield first, then sleep.
        Sleep(round < 16 ? 0 : 1);
    }
}

void Stm_File::UnlockRange(const Gfc_uInt64& offset, DWORD length) {
    if (!m_storage.IsOpen()) return;
    // Writes made under the lock reach the file before others may read them.
    m_buffer.pubsync();
    // Windows releases only a region that matches the locked one exactly, so offset and length
    // must equal those given to LockRange.
    OVERLAPPED where = {};
    where.Offset = offset.GetLow();
    where.OffsetHigh = offset.GetHigh();
    UnlockFileEx(m_storage.GetFile().m_hFile, 0, length, 0, &where);
}

namespace {

template <class Stream>
Stream& SeekStream(Stream& stream, Gfc_uInt64 offset, int origin) {
    // A stream not registered with the file flag is returned unmoved, with no error bit set.
    if ((Stm_Ios_List::GetFlags(stream) & Stm_Flag_File) == 0) return stream;
    if (Stm_File* file = dynamic_cast<Stm_File*>(&stream)) {
        file->Seek(offset, origin);
        return stream;
    }
    // Reached by a stream that carries the flag but is not a Stm_File; it moves by the standard
    // calls. An origin other than 0 or 1 counts as the end.
    const std::ios_base::seekdir dir = origin == 0 ? std::ios_base::beg : origin == 1 ? std::ios_base::cur : std::ios_base::end;
    const std::streamoff off = static_cast<std::streamoff>(offset.GetValue());
    // Decided at compile time, because istream has no seekp and ostream has no seekg.
    if constexpr (std::is_base_of_v<std::istream, Stream>)
        stream.seekg(off, dir);
    else
        stream.seekp(off, dir);
    return stream;
}

}  // namespace

std::istream& Stm_Detail::SeekInBegin(std::istream& is, Gfc_uInt64 offset) { return SeekStream(is, offset, 0); }
std::istream& Stm_Detail::SeekInCurrent(std::istream& is, Gfc_uInt64 offset) { return SeekStream(is, offset, 1); }
std::istream& Stm_Detail::SeekInEnd(std::istream& is, Gfc_uInt64 offset) { return SeekStream(is, offset, 2); }
// On a Stm_File the output forms do the same as the input forms, since both end in Stm_File::Seek.
std::ostream& Stm_Detail::SeekOutBegin(std::ostream& os, Gfc_uInt64 offset) { return SeekStream(os, offset, 0); }
std::ostream& Stm_Detail::SeekOutCurrent(std::ostream& os, Gfc_uInt64 offset) { return SeekStream(os, offset, 1); }
std::ostream& Stm_Detail::SeekOutEnd(std::ostream& os, Gfc_uInt64 offset) { return SeekStream(os, offset, 2); }
