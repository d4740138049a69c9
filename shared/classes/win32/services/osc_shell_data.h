// One item of a shell folder's enumeration, as the explorer lists carry it.
#pragma once

#include <afx.h>
#include <shlobj.h>

class Osc_Shell_Data {
public:
    Osc_Shell_Data() : m_attributes(0), m_itemIds(nullptr) {}
    virtual ~Osc_Shell_Data() {}

    // The item's shell attribute flags.
    ULONG m_attributes;
    // The item's full item id list, allocated by the shell allocator. Not freed here: the
    // enumerating code owns it.
    LPITEMIDLIST m_itemIds;
    CString m_displayName;
    // Filled by SHGetDataFromIDListA with SHGDFIL_FINDDATA; not set by the constructor.
    WIN32_FIND_DATAA m_findData;
};
