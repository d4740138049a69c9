/*
 * Moves bytes between a filter chain and a disk file, either by plain file calls or through one
 * mapped view of the file, with m_viewed choosing the path on each call. Writes may first gather
 * in m_writeBuffer, and reads, seeks and length calls run WritePending before they touch the file.
 * With a view, m_dataLength marks where the data ends while the view itself may be larger, and
 * Close cuts the file back to that mark. Read and Write throw unless Open has succeeded or the
 * stage is bypassed.
 */
#include "classes/win32/files/ftr_file_storage.h"

#include <algorithm>

#include "classes/base/exc_runtime.h"

namespace {

// The view is addressed with 32-bit signed positions.
constexpr unsigned long long kLargestView = 0x7FFFFFFFULL;

// CFile::modeRead is zero and cannot be tested as a bit, so read-only shows as the absence of both
// write bits.
bool OpensForWriting(UINT openFlags) { return (openFlags & (CFile::modeWrite | CFile::modeReadWrite)) != 0; }

}  // namespace

Ftr_File_Storage_Filter::Ftr_File_Storage_Filter(Mapping mapping, Buffering buffering)
    : m_mapping(mapping), m_buffering(buffering), m_viewed(false), m_writable(false), m_dataLength(0) {}

Ftr_File_Storage_Filter::~Ftr_File_Storage_Filter() {
    try {
        // An exception leaving a destructor would end the program, so it stops here.
        Close();
    } catch (CException* e) {
        EXC_END(e);
    }
}

void Ftr_File_Storage_Filter::RequireOpen(int line) const {
    if (!m_file.IsOpen())
        Exc_Throw(new Exc_File_Error(CFileException::invalidFile, m_path, -1), __FILE__, line);
}

void Ftr_File_Storage_Filter::Open(const char* path, UINT openFlags) {
    Close();
    if (GetBypass()) return;
    // Kept before the attempt, so that errors thrown by later calls can name the path even when
    // this open fails.
    m_path = path;
    Exc_File_Error failure;
    if (!m_file.Open(path, openFlags, &failure)) EXC_THROW(new Exc_File_Error(failure));
    m_writable = OpensForWriting(openFlags);
    m_dataLength = 0;
    if (m_mapping != Mapping::MemoryMapped) return;
    const unsigned long long length = m_file.GetLength64().GetValue();
    // A file too large for one view, or an empty one that may not be written, is read
    // and written directly.
    if (length > kLargestView || (length == 0 && !m_writable)) return;
    // Taken before mapping, because a writable mapping larger than the file extends it on disk: an
    // empty file becomes 1024 bytes long while m_dataLength stays 0.
    m_dataLength = length;
    try {
        MapFile(length > 0 ? static_cast<DWORD>(length) : EmptyFileView, 0);
    } catch (CException*) {
        // Closes the file without throwing, so a failed mapping leaves the stage with no file
        // open.
        m_file.Abort();
        throw;
    }
}

void Ftr_File_Storage_Filter::MapFile(DWORD viewBytes, DWORD position) {
    // Mapping and view get the same size, and callers keep it within kLargestView, so the high
    // half of the maximum size is 0.
    m_view.Create(CString(), m_file.m_hFile, m_writable ? PAGE_READWRITE : PAGE_READONLY, 0, viewBytes, viewBytes,
                  m_writable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0);
    m_view.Seek(static_cast<LONG>(position), CFile::begin);
    m_viewed = true;
}

void Ftr_File_Storage_Filter::GrowView(unsigned long long end) {
    const unsigned long long size = m_view.GetLength();
    if (end <= size) return;
    if (end > kLargestView) EXC_THROW(new Exc_File_Error(CFileException::diskFull, m_path, -1));
    // Doubling keeps remapping rare during small appends. In a 1024-byte view, a write ending at
    // 1030 gives 2048 bytes, and one ending at 5000 gives 5000.
    const unsigned long long grown = std::min(std::max(end, size * 2), kLargestView);
    // Read before the view closes, as the new view is positioned from it.
    const DWORD position = m_view.GetPosition();
    m_view.Close();
    m_viewed = false;
    MapFile(static_cast<DWORD>(grown), position);
}

void Ftr_File_Storage_Filter::TrimToData() {
    // A read-only view never changes m_dataLength, so the lengths agree and no resize is tried on
    // a file that cannot be written.
    if (m_file.GetLength64().GetValue() != m_dataLength) m_file.SetLength64(Gfc_uInt64(m_dataLength));
}

void Ftr_File_Storage_Filter::Close() {
    if (!m_file.IsOpen()) return;
    try {
        WritePending();
        if (m_viewed) {
            m_viewed = false;
            m_view.Close();
            // Comes after the view is closed, since Windows refuses to shorten a file while a
            // mapping of it is open.
            TrimToData();
        }
    } catch (CException*) {
        m_view.Close();
        m_file.Abort();
        // Dropped so that these bytes cannot end up in the next file opened.
        m_writeBuffer.Empty();
        throw;
    }
    m_file.Close();
}

int Ftr_File_Storage_Filter::Read(void* buffer, int maximum) {
    if (GetBypass()) return PassFromPullNext(buffer, maximum);
    RequireOpen(__LINE__);
    if (maximum <= 0) return 0;
    WritePending();
    if (!m_viewed) return static_cast<int>(m_file.Read(buffer, static_cast<UINT>(maximum)));
    // The view's spare room beyond the data reads as the end.
    const unsigned long long position = m_view.GetPosition();
    if (position >= m_dataLength) return 0;
    // With 300 bytes of data and the position at 250, a request for 100 returns 50.
    const UINT count = static_cast<UINT>(std::min<unsigned long long>(maximum, m_dataLength - position));
    return static_cast<int>(m_view.Read(buffer, count));
}

void Ftr_File_Storage_Filter::WriteThrough(const void* data, int length) {
    if (length <= 0) return;
    if (!m_viewed) {
        m_file.Write(data, static_cast<UINT>(length));
        return;
    }
    const unsigned long long end = static_cast<unsigned long long>(m_view.GetPosition()) + length;
    // Has to precede the write, because the view refuses a write that passes its end.
    GrowView(end);
    m_view.Write(data, static_cast<UINT>(length));
    // Overwriting inside the data must not shorten it: with 300 bytes, 20 written at 100 leave
    // 300, while 20 written at 290 give 310.
    m_dataLength = std::max(m_dataLength, end);
}

void Ftr_File_Storage_Filter::WritePending() {
    if (m_writeBuffer.GetLength() == 0) return;
    WriteThrough(m_writeBuffer.GetData(), m_writeBuffer.GetLength());
    m_writeBuffer.Empty();
}

int Ftr_File_Storage_Filter::Write(const void* data, int length) {
    if (!GetBypass()) {
        RequireOpen(__LINE__);
        if (m_buffering == Buffering::Buffered) {
            if (length > 0) m_writeBuffer.Append(data, length);
            // Exactly 2048 bytes still wait. Once over, the whole buffer is written, committed to
            // disk and the flush passed down the chain.
            if (m_writeBuffer.GetLength() > WriteBlock) Flush(1, 1);
        } else {
            WriteThrough(data, length);
        }
    }
    if (Ftr_PushFilter* next = GetPushNext()) next->Write(data, length);
    return length;
}

void Ftr_File_Storage_Filter::Flush(const int& commit, const int& propagate) {
    if (!GetBypass() && m_file.IsOpen()) {
        WritePending();
        if (commit) {
            // The view's changed pages go to the file first, then the file's buffers to disk.
            if (m_viewed) m_view.Flush(0, m_view.GetLength());
            m_file.Flush();
        }
    }
    Ftr_Filter::Flush(commit, propagate);
}

Gfc_uInt64 Ftr_File_Storage_Filter::Seek(const Gfc_uInt64& offset, int origin) {
    if (GetBypass() || !m_file.IsOpen()) return 0ULL;
    WritePending();
    if (!m_viewed) return m_file.Seek64(offset, origin);
    // The view is addressed by the offset's low 32 bits; its end is the end of the data.
    const LONG low = static_cast<LONG>(offset.GetLow());
    // The view's own end would include spare room. With 300 bytes of data in a 1024-byte view, an
    // offset of -10 lands at 290, not 1014.
    if (origin == CFile::end) return static_cast<unsigned long long>(m_view.Seek(static_cast<LONG>(m_dataLength) + low, CFile::begin));
    return static_cast<unsigned long long>(m_view.Seek(low, static_cast<UINT>(origin)));
}

Gfc_uInt64 Ftr_File_Storage_Filter::GetPosition() {
    if (GetBypass() || !m_file.IsOpen()) return 0ULL;
    WritePending();
    return m_viewed ? Gfc_uInt64(static_cast<unsigned long long>(m_view.GetPosition())) : m_file.GetPosition64();
}

Gfc_uInt64 Ftr_File_Storage_Filter::GetLength() {
    if (GetBypass() || !m_file.IsOpen()) return 0ULL;
    WritePending();
    return m_viewed ? Gfc_uInt64(m_dataLength) : m_file.GetLength64();
}

void Ftr_File_Storage_Filter::SetLength(const Gfc_uInt64& length) {
    if (GetBypass() || !m_file.IsOpen()) return;
    WritePending();
    const bool wasViewed = m_viewed;
    if (wasViewed) {
        m_viewed = false;
        m_view.Close();
    }
    m_file.SetLength64(length);
    const unsigned long long value = length.GetValue();
    // A length beyond kLargestView leaves the stage on plain file calls from here on.
    if (!wasViewed || value > kLargestView) return;
    m_dataLength = value;
    MapFile(value > 0 ? static_cast<DWORD>(value) : EmptyFileView, static_cast<DWORD>(value));
}
