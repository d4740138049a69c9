/*
 * Presents a view of a Windows file mapping as an MFC memory file, so CMemFile's reading and
 * writing work directly on the mapped bytes. m_hFile holds the mapping handle, not the file's, and
 * m_lpBuffer the view. The CMemFile hooks that allocate, grow or free a buffer do nothing, since
 * the view is not heap memory.
 */
#include "classes/win32/files/filmmfil.h"

#include <algorithm>

#include "classes/win32/platform/osc_last_error.h"

IMPLEMENT_DYNAMIC(Fil_Memory_Mapped_File, CMemFile)

Fil_Memory_Mapped_File::Fil_Memory_Mapped_File() : CMemFile(1024) { m_hFile = hFileNull; }

Fil_Memory_Mapped_File::~Fil_Memory_Mapped_File() {
    // A destructor must not throw: a view that cannot be unmapped goes with the process.
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
}

void Fil_Memory_Mapped_File::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

void Fil_Memory_Mapped_File::SetLength(DWORD) {}

UINT Fil_Memory_Mapped_File::GetBufferPtr(UINT, UINT, void** ppBufStart, void** ppBufMax) {
    if (ppBufStart) *ppBufStart = nullptr;
    if (ppBufMax) *ppBufMax = nullptr;
    return 0;
}

BYTE* Fil_Memory_Mapped_File::Alloc(DWORD) { return nullptr; }

BYTE* Fil_Memory_Mapped_File::Realloc(BYTE*, DWORD) { return nullptr; }

void Fil_Memory_Mapped_File::Free(BYTE*) {}

void Fil_Memory_Mapped_File::GrowFile(DWORD) {}

void Fil_Memory_Mapped_File::UnmapView() {
    if (m_lpBuffer == nullptr) return;
    if (!UnmapViewOfFile(m_lpBuffer)) OSC_THROW_LAST_ERROR();
    // Follows the unmapping because it clears m_lpBuffer; when unmapping fails, the view stays
    // attached.
    Detach();
}

void Fil_Memory_Mapped_File::Close() {
    UnmapView();
    if (m_hFile != hFileNull) {
        HANDLE mapping = m_hFile;
        m_hFile = hFileNull;
        CloseHandle(mapping);
    }
}

void Fil_Memory_Mapped_File::Flush(DWORD offset, DWORD count) {
    if (m_lpBuffer == nullptr || offset >= m_nFileSize) return;
    // Cut to the view: offset 4000 and count 1000 in 4096 bytes flush 96.
    const DWORD bytes = std::min(count, m_nFileSize - offset);
    // FlushViewOfFile takes 0 as up to the end of the mapping, so an empty range must stop here.
    if (bytes == 0) return;
    if (!FlushViewOfFile(m_lpBuffer + offset, bytes)) OSC_THROW_LAST_ERROR();
}

void Fil_Memory_Mapped_File::Create(const CString& name, HANDLE file, DWORD protect, DWORD maximumSizeHigh,
                                    DWORD maximumSizeLow, DWORD viewBytes, DWORD access, DWORD offsetHigh,
                                    DWORD offsetLow) {
    Close();
    HANDLE mapping = CreateFileMappingA(file, nullptr, protect, maximumSizeHigh, maximumSizeLow,
                                        name.IsEmpty() ? nullptr : static_cast<const char*>(name));
    if (mapping == nullptr) OSC_THROW_LAST_ERROR();
    // Stored before the view is mapped, so Close can release the handle if MapView throws.
    m_hFile = mapping;
    MapView(access, offsetHigh, offsetLow, viewBytes);
}

void Fil_Memory_Mapped_File::MapView(DWORD access, DWORD offsetHigh, DWORD offsetLow, DWORD viewBytes) {
    UnmapView();
    void* view = MapViewOfFile(m_hFile, access, offsetHigh, offsetLow, viewBytes);
    if (view == nullptr) OSC_THROW_LAST_ERROR();
    // With a growth of 0 CMemFile takes viewBytes as the file's length, which is the limit Flush
    // uses.
    Attach(static_cast<BYTE*>(view), viewBytes, 0);
}
