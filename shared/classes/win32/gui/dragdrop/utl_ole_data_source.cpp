/*
 * Collects paths and texts, packs them into global memory blocks and runs a drag with them.
 * addFile and addText fill m_items and m_kinds, which run in parallel, and note the format; render
 * builds one block per format and caches it in m_dataSource. Call render after the last item and
 * before doDragDrop, since a block already built does not pick up later items.
 */
#include "classes/win32/gui/dragdrop/utl_ole_data_source.h"

#include <shlobj.h>

#include <cstring>

#include "classes/base/exc_base.h"

namespace {

constexpr UINT kBlockFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;
static_assert(sizeof(DROPFILES) == 20, "the file-list header is 20 bytes on every target");

}  // namespace

// OleInitialize also succeeds when the thread has OLE running already, and that call needs its
// OleUninitialize too; only a failed one must not be balanced.
Utl_Ole_Data_Source::Utl_Ole_Data_Source() : m_bOleStarted(SUCCEEDED(::OleInitialize(nullptr))) {}

Utl_Ole_Data_Source::~Utl_Ole_Data_Source() {
    if (m_bOleStarted) ::OleUninitialize();
}

void Utl_Ole_Data_Source::AddFormat(int format) {
    for (int i = 0; i < m_formats.GetCount(); ++i)
        if (m_formats[i] == format) return;
    m_formats[m_formats.GetCount()] = format;
}

void Utl_Ole_Data_Source::AddItem(const CString& item, Kind kind) {
    // The index is taken before either write, because writing at the count extends the array; both
    // arrays then get the same slot.
    const int index = m_items.GetCount();
    m_items[index] = item;
    m_kinds[index] = kind;
}

int Utl_Ole_Data_Source::addFile(const CString& path) {
    AddFormat(FileList);
    AddItem(path, FileItem);
    return m_items.GetCount();
}

void Utl_Ole_Data_Source::addText(const CString& text) {
    AddFormat(Text);
    AddItem(text, TextItem);
}

HGLOBAL Utl_Ole_Data_Source::BuildBlock(const void* header, size_t headerSize, bool filesOnly) {
    // The 1 is for the closing zero. One file C:\a (4 characters) behind the 20-byte header gives
    // 20 + 1 + 5 = 26 bytes.
    size_t size = headerSize + 1;
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (!filesOnly || m_kinds[i] == FileItem) size += m_items[i].GetLength() + 1;
    HGLOBAL hBlock = ::GlobalAlloc(kBlockFlags, size);
    if (!hBlock) EXC_THROW(new Exc_Exception);
    char* block = static_cast<char*>(::GlobalLock(hBlock));
    // Nothing else owns the block yet, so it is freed before the throw.
    if (!block) {
        ::GlobalFree(hBlock);
        EXC_THROW(new Exc_Exception);
    }
    if (headerSize) std::memcpy(block, header, headerSize);
    char* next = block + headerSize;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        if (filesOnly && m_kinds[i] != FileItem) continue;
        std::memcpy(next, static_cast<LPCSTR>(m_items[i]), m_items[i].GetLength() + 1);
        next += m_items[i].GetLength() + 1;
    }
    *next = '\0';
    ::GlobalUnlock(hBlock);
    return hBlock;
}

void Utl_Ole_Data_Source::render() {
    for (int i = 0; i < m_formats.GetCount(); ++i) {
        if (m_formats[i] == FileList) {
            DROPFILES header = {};
            header.pFiles = sizeof header;
            m_hLastRendered = BuildBlock(&header, sizeof header, true);
            // From here the data source owns the block, so it must not be freed here.
            m_dataSource.CacheGlobalData(CF_HDROP, m_hLastRendered);
        } else {
            m_hLastRendered = BuildBlock(nullptr, 0, false);
            m_dataSource.CacheGlobalData(CF_TEXT, m_hLastRendered);
        }
    }
}

DROPEFFECT Utl_Ole_Data_Source::doDragDrop(DWORD allowedEffects, LPCRECT startRect, COleDropSource* dropSource) {
    return m_dataSource.DoDragDrop(allowedEffects, startRect, dropSource);
}
