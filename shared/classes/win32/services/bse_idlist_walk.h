// Walking item-id lists and borrowing the shell's allocator; shared by the item-id list
// code of the shell objects and the shell folder enumeration.
#pragma once

#include <shlobj.h>

#include <cstring>

// The byte count of the item that starts at p (its 16 bits may lie at any address).
inline USHORT Bse_ItemSize(const void* p) {
    USHORT size = 0;
    std::memcpy(&size, p, sizeof size);
    return size;
}

// The item after the one at p; call only while Bse_ItemSize(p) is not 0.
inline const BYTE* Bse_NextItem(const void* p) { return static_cast<const BYTE*>(p) + Bse_ItemSize(p); }

// The shell's allocator for the length of a scope; Get() is null when the shell refused it.
class Bse_Shell_Allocator {
public:
    Bse_Shell_Allocator() {
        if (FAILED(::SHGetMalloc(&m_allocator))) m_allocator = nullptr;
    }
    ~Bse_Shell_Allocator() {
        if (m_allocator) m_allocator->Release();
    }
    Bse_Shell_Allocator(const Bse_Shell_Allocator&) = delete;
    Bse_Shell_Allocator& operator=(const Bse_Shell_Allocator&) = delete;

    IMalloc* Get() const { return m_allocator; }

private:
    IMalloc* m_allocator = nullptr;
};
