// Fil_Memory_Mapped_File: a memory file whose block is a mapped view of a file-mapping
// object. CFile's handle member holds the mapping (hFileNull when there is none) and the view
// is the memory file's fixed block: reads, writes and seeks work on the view, and the file
// never grows, so a write that would pass the end of the view is refused with a
// CFileException (diskFull). The size of the view, fixed by Create or MapView, is the size
// of the file.
#pragma once

#include <afx.h>

class Fil_Memory_Mapped_File : public CMemFile {
    DECLARE_DYNAMIC(Fil_Memory_Mapped_File)
public:
    Fil_Memory_Mapped_File();
    ~Fil_Memory_Mapped_File() override;
    Fil_Memory_Mapped_File(const Fil_Memory_Mapped_File&) = delete;
    Fil_Memory_Mapped_File& operator=(const Fil_Memory_Mapped_File&) = delete;

    void SetFilePath(LPCTSTR lpszNewName) override;
    // The view cannot change its size: nothing.
    void SetLength(DWORD dwNewLen) override;
    // Unmaps the view and closes the mapping; harmless when nothing is open. Throws
    // Exc_Bad_System_Call when the view cannot be unmapped.
    void Close() override;
    // Direct access to the view is not offered: 0.
    UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr,
                      void** ppBufMax = nullptr) override;

    using CMemFile::Flush;
    // Writes count bytes of the view from offset to disk (no more than the view holds); does
    // nothing without a view or with an offset at or past its end. Throws
    // Exc_Bad_System_Call when the system cannot flush.
    virtual void Flush(DWORD offset, DWORD count);
    // Makes a mapping over the file handle (INVALID_HANDLE_VALUE: over the paging file) with
    // the page protection (PAGE_READWRITE, ...) and the 64-bit maximum size, named unless
    // name is empty, then maps a view of viewBytes bytes (MapView). A mapping still open is
    // closed first. Throws Exc_Bad_System_Call when the mapping or the view cannot be made.
    virtual void Create(const CString& name, HANDLE file, DWORD protect, DWORD maximumSizeHigh,
                        DWORD maximumSizeLow, DWORD viewBytes, DWORD access, DWORD offsetHigh,
                        DWORD offsetLow);

    // Unmaps the current view and maps viewBytes bytes of the mapping from the 64-bit offset
    // with the access (FILE_MAP_WRITE, ...). Throws Exc_Bad_System_Call when the old view
    // cannot be unmapped or the new one cannot be mapped.
    void MapView(DWORD access, DWORD offsetHigh, DWORD offsetLow, DWORD viewBytes);

protected:
    // The block is the view: there is nothing to allocate, grow or free.
    BYTE* Alloc(DWORD nBytes) override;
    BYTE* Realloc(BYTE* lpMem, DWORD nBytes) override;
    void Free(BYTE* lpMem) override;
    void GrowFile(DWORD dwNewLen) override;

private:
    void UnmapView();
};
