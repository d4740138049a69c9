// Utl_Ole_Data_Source: the data of a drag (or a copy) built from file paths and texts.
//
// Rendered formats, each a block of global memory (GMEM_MOVEABLE | GMEM_ZEROINIT |
// GMEM_DDESHARE):
//   CF_HDROP  a 20-byte DROPFILES header {offset of the list = 20 (32 bits), point 0,0
//             (2 x 32 bits), non-client flag 0, wide flag 0 (32 bits each)}, then every file
//             path as ANSI text with its terminating zero, then one more zero. Files only:
//             a text put beside them would reach the drop target as a file name.
//   CF_TEXT   every item, files and texts in the order added, each with its terminating
//             zero, then one more zero (a single zero when there are no items).
// A format is offered only once something of its kind was added.
#pragma once

#include <afxole.h>

#include "classes/base/gfcdynar.h"

class Utl_Ole_Data_Source {
public:
    // Starts OLE on the calling thread for the object's life.
    Utl_Ole_Data_Source();
    ~Utl_Ole_Data_Source();
    Utl_Ole_Data_Source(const Utl_Ole_Data_Source&) = delete;
    Utl_Ole_Data_Source& operator=(const Utl_Ole_Data_Source&) = delete;

    // Adds a file path (offered as a file and as text); returns the number of items.
    int addFile(const CString& path);
    // Adds a text (offered as text only).
    void addText(const CString& text);
    // Builds the blocks of the formats asked for, in the order they were first asked for,
    // and hands them to the data source. Throws Exc_Exception when memory for a block
    // cannot be had or locked.
    void render();
    // Runs the drag (COleDataSource::DoDragDrop); the effect carried out.
    DROPEFFECT doDragDrop(DWORD allowedEffects, LPCRECT startRect, COleDropSource* dropSource);

    COleDataSource& GetDataSource() { return m_dataSource; }

private:
    enum Format { FileList = 1, Text = 2 };
    enum Kind { FileItem, TextItem };

    void AddFormat(int format);
    void AddItem(const CString& item, Kind kind);
    // A block of the items (only the files, or all), each with its zero, one more zero after
    // them, behind a header of headerSize bytes copied from header.
    HGLOBAL BuildBlock(const void* header, size_t headerSize, bool filesOnly);

    COleDataSource m_dataSource;
    Gfc_DynArray<int> m_formats;   // FileList, Text: each once, in the order first asked for
    Gfc_DynArray<CString> m_items;  // paths and texts in the order added
    Gfc_DynArray<int> m_kinds;      // the Kind of each item
    HGLOBAL m_hLastRendered = nullptr;  // owned by the data source
    bool m_bOleStarted;
};
