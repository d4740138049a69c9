// Ftr_File_Storage_Filter: the end stage of a chain whose sink or source is a disk file: the
// file that a send pulls from and a receive pushes into, and the file under a file stream.
//
// Modes, fixed at construction:
// - memory-mapped: reads and writes go through a read-write view of the whole file. An
//   empty file gets a view of 1024 bytes. A write past the end of the view first grows the
//   mapping (at least doubling it), so no write is refused or lost; the file's length on
//   disk is the end of the data, however large the view grew (the spare room is cut off when
//   the file closes). A file opened without write access is viewed read-only.
// - buffered: writes gather in a buffer that goes to the file once it holds more than 2048
//   bytes, and on a flush. Pending writes go to the file before any read, seek or length
//   query, so positions are always those of the data written.
// Written data also goes on to the push next, when there is one. A bypassed stage opens no
// file: reads come from the pull next, writes only go on to the push next.
//
// Failures: reading or writing with no file open throws Exc_File_Error with the cause
// invalid-file and the path; a failed open throws the error the open reported; the file's
// own failures (Exc_File_Error, Exc_Bad_System_Call for the mapping) pass through.
// The stage is owned by the thread that drives its chain.
#pragma once

#include <afx.h>

#include "classes/base/ftr_filter.h"
#include "classes/base/gfc_uint64.h"
#include "classes/base/gfcbuffr.h"
#include "classes/win32/files/fil_file.h"
#include "classes/win32/files/filmmfil.h"

class Ftr_File_Storage_Filter : public Ftr_Filter {
public:
    enum class Mapping { Plain, MemoryMapped };
    enum class Buffering { Unbuffered, Buffered };

    // Buffered writes go to the file once more than this many bytes are pending.
    static constexpr int WriteBlock = 2048;
    // The view of an empty file.
    static constexpr DWORD EmptyFileView = 1024;

    Ftr_File_Storage_Filter(Mapping mapping, Buffering buffering);
    // Closes the file; failures are logged.
    ~Ftr_File_Storage_Filter() override;

    // Closes a file still open, then (unless bypassed) opens the path with CFile's open flags
    // and, in memory-mapped mode, maps it.
    void Open(const char* path, UINT openFlags);
    // Writes what is pending, unmaps and closes; nothing when no file is open.
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }
    bool IsMemoryMapped() const { return m_mapping == Mapping::MemoryMapped; }
    const CString& GetPath() const { return m_path; }

    int Read(void* buffer, int maximum) override;
    int Write(const void* data, int length) override;
    // Writes the pending bytes (buffered mode); with commit set, forces the view and the
    // file's system buffers to disk. Then passes the flush on when asked.
    void Flush(const int& commit, const int& propagate) override;

    // Moves the position (origin CFile::begin, current or end; from the current position or
    // the end the offset is signed) and returns the new one. Nothing with no file open or
    // bypassed (returns 0).
    Gfc_uInt64 Seek(const Gfc_uInt64& offset, int origin);
    Gfc_uInt64 GetPosition();
    // The length of the data, pending writes included.
    Gfc_uInt64 GetLength();
    // Lengthens or shortens the file; the position moves to the new end.
    void SetLength(const Gfc_uInt64& length);

    // The open file, for operations on its handle (range locks).
    Fil_File& GetFile() { return m_file; }
    const Fil_File& GetFile() const { return m_file; }

private:
    void RequireOpen(int line) const;
    // Buffered mode: the pending bytes go to the file (or the view).
    void WritePending();
    void WriteThrough(const void* data, int length);
    // Maps viewBytes bytes of the file from its start and puts the view's position there.
    void MapFile(DWORD viewBytes, DWORD position);
    // Makes the view hold at least end bytes, keeping the position.
    void GrowView(unsigned long long end);
    bool IsViewed() const { return m_viewed; }
    // The view's spare room beyond the data is not the file's.
    void TrimToData();

    const Mapping m_mapping;
    const Buffering m_buffering;
    Gfc_Buffer m_writeBuffer;
    CString m_path;
    Fil_File m_file;
    Fil_Memory_Mapped_File m_view;
    // True while the file is reached through the view.
    bool m_viewed;
    bool m_writable;
    // In the view: where the data ends (the view may be larger).
    unsigned long long m_dataLength;
};
