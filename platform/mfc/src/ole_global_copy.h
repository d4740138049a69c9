// A copy of a block of global memory that its receiver owns. Internal to the library.
#pragma once

#include <windows.h>

#include <cstring>

// Null when the block cannot be read or there is no memory for the copy.
inline HGLOBAL KvCopyGlobal(HGLOBAL hSource) {
    const SIZE_T size = ::GlobalSize(hSource);
    const void* source = size ? ::GlobalLock(hSource) : nullptr;
    if (!source) return nullptr;
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    void* target = hCopy ? ::GlobalLock(hCopy) : nullptr;
    if (target) {
        std::memcpy(target, source, size);
        ::GlobalUnlock(hCopy);
    } else if (hCopy) {
        ::GlobalFree(hCopy);
        hCopy = nullptr;
    }
    ::GlobalUnlock(hSource);
    return hCopy;
}
