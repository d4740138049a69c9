// Stm_File: a text stream over a disk file, registered in Stm_Ios_List with the flags
// Stm_Flag_Versioned + Stm_Flag_File while it lives. Its buffer is Stm_File_Streambuf over a
// file storage stage, plain or memory-mapped as the stream was built, so positions and
// lengths are 64-bit (a memory-mapped stream reaches its file through one view, and files
// larger than 2 GB directly). The stream's buffer gathers the writes, so the storage stage
// itself writes through.
//
// Nothing is thrown out of the stream: an open that fails sets failbit and badbit, failed
// reads and writes show in the stream's state, and failures of the file underneath are
// written to the exception log.
//
// The seek manipulators move a file stream's read or write position; they act only on
// streams whose flags hold Stm_Flag_File:
//     file << Stm_SeekOutBegin(offset) << record;
//     file >> Stm_SeekInBegin(offset) >> record;
// From the current position or the end the offset is read as a signed 64-bit value
// (Gfc_uInt64(-n) moves back n bytes).
#pragma once

#include <afx.h>
#include <iostream>

#include "classes/base/gfc_uint64.h"
#include "classes/base/stm_manip_object.h"
#include "classes/win32/files/ftr_file_storage.h"
#include "classes/win32/files/stm_file_streambuf.h"

class Stm_File : public std::iostream {
public:
    using Mapping = Ftr_File_Storage_Filter::Mapping;

    // mode: Stm_File_Streambuf::readable and/or writable.
    explicit Stm_File(int mode = Stm_File_Streambuf::readable | Stm_File_Streambuf::writable,
                      Mapping mapping = Mapping::Plain);
    ~Stm_File() override;
    Stm_File(const Stm_File&) = delete;
    Stm_File& operator=(const Stm_File&) = delete;

    // Clears the stream's state and opens the file with CFile's open flags (a file still
    // open is closed first). Failure sets failbit and badbit and answers false; nothing is
    // thrown.
    bool Open(const char* path, UINT openFlags);
    // Writes what is pending and closes the file; failures are logged, not thrown.
    void Close();
    bool IsOpen() const { return m_storage.IsOpen(); }
    bool IsMemoryMapped() const { return m_storage.IsMemoryMapped(); }

    // The file's length, pending writes included; 0 when no file is open.
    Gfc_uInt64 GetLength();
    // The position of the file underneath, after the pending writes: after a read it is the
    // end of what the buffer read ahead, not the position of the next character the stream
    // gives. 0 when no file is open.
    Gfc_uInt64 GetPosition();
    // Moves the stream's position: origin 0 from the beginning, 1 from the current position,
    // 2 from the end. Bytes read ahead are dropped and eofbit is cleared; a failed seek sets
    // badbit. Returns the new position, or -1 (all bits set) after a failure.
    Gfc_uInt64 Seek(const Gfc_uInt64& offset, int origin);
    // Lengthens or shortens the open file; the position moves to the new end. Does nothing
    // when no file is open; a failure sets badbit.
    void SetLength(const Gfc_uInt64& length);

    // Locks bytes [offset, offset + length) of a file other processes share, through the
    // handle this stream reads and writes with (a lock taken through a second handle would
    // shut the stream itself out of those bytes). Waits up to timeoutMs for another holder;
    // false when the wait ran out or the system refused. Locks do not nest.
    bool LockRange(const Gfc_uInt64& offset, DWORD length, DWORD timeoutMs);
    // Writes what is pending, so others see it once they hold the lock, then unlocks.
    void UnlockRange(const Gfc_uInt64& offset, DWORD length);

    // The full name of the open file (or of the last one), for the failures that report it.
    CString GetFileName() const { return m_storage.GetFile().GetFilePath(); }

    Stm_File_Streambuf* GetBuffer() { return &m_buffer; }

private:
    // Owned by the thread that uses the stream.
    Ftr_File_Storage_Filter m_storage;
    Stm_File_Streambuf m_buffer;
};

namespace Stm_Detail {
std::istream& SeekInBegin(std::istream& is, Gfc_uInt64 offset);
std::istream& SeekInCurrent(std::istream& is, Gfc_uInt64 offset);
std::istream& SeekInEnd(std::istream& is, Gfc_uInt64 offset);
std::ostream& SeekOutBegin(std::ostream& os, Gfc_uInt64 offset);
std::ostream& SeekOutCurrent(std::ostream& os, Gfc_uInt64 offset);
std::ostream& SeekOutEnd(std::ostream& os, Gfc_uInt64 offset);
}  // namespace Stm_Detail

inline constexpr Stm_Manip<std::istream, Gfc_uInt64> Stm_SeekInBegin{&Stm_Detail::SeekInBegin};
inline constexpr Stm_Manip<std::istream, Gfc_uInt64> Stm_SeekInCurrent{&Stm_Detail::SeekInCurrent};
inline constexpr Stm_Manip<std::istream, Gfc_uInt64> Stm_SeekInEnd{&Stm_Detail::SeekInEnd};
inline constexpr Stm_Manip<std::ostream, Gfc_uInt64> Stm_SeekOutBegin{&Stm_Detail::SeekOutBegin};
inline constexpr Stm_Manip<std::ostream, Gfc_uInt64> Stm_SeekOutCurrent{&Stm_Detail::SeekOutCurrent};
inline constexpr Stm_Manip<std::ostream, Gfc_uInt64> Stm_SeekOutEnd{&Stm_Detail::SeekOutEnd};
