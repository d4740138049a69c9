// Item-id list arithmetic of Bse_Shell_Object: size, copy, order, ancestry, parent and
// concatenation. Pure byte work on the lists; only allocation asks the shell.
#include <algorithm>

#include "classes/win32/services/bse_idlist_walk.h"
#include "classes/win32/services/bse_shell_object.h"

namespace {

// A list ends with an item size of 0, stored in two bytes, so even an empty list occupies two
// bytes.
constexpr UINT kTerminatorSize = sizeof(USHORT);

// The bytes of the list's items, without the terminator; 0 for null.
UINT ItemBytes(LPCITEMIDLIST itemIds) {
    if (!itemIds) return 0;
    UINT bytes = 0;
    // An item's size includes its own two size bytes, so the sum is the exact length to copy:
    // items of 20 and 30 bytes give 50.
    for (const BYTE* item = reinterpret_cast<const BYTE*>(itemIds); Bse_ItemSize(item) != 0; item = Bse_NextItem(item))
        bytes += Bse_ItemSize(item);
    return bytes;
}

// A new list of the given item bytes and a terminator, from the allocator.
LPITEMIDLIST NewList(IMalloc* allocator, const void* items, UINT itemBytes) {
    if (!allocator) return nullptr;
    BYTE* list = static_cast<BYTE*>(allocator->Alloc(itemBytes + kTerminatorSize));
    if (!list) return nullptr;
    if (itemBytes) std::memcpy(list, items, itemBytes);
    std::memset(list + itemBytes, 0, kTerminatorSize);
    return reinterpret_cast<LPITEMIDLIST>(list);
}

}  // namespace

UINT Bse_Shell_Object::SizeOfIDList(LPCITEMIDLIST itemIds) {
    // Null gives 0 and an empty list 2, so the result tells the two apart.
    return itemIds ? ItemBytes(itemIds) + kTerminatorSize : 0;
}

LPITEMIDLIST Bse_Shell_Object::CopyIDList(LPCITEMIDLIST itemIds) {
    if (!itemIds) return nullptr;
    Bse_Shell_Allocator allocator;
    // The new list outlives the allocator reference, which is released at the end of the scope;
    // the caller owns the list and gives it back through FreeIDList.
    return NewList(allocator.Get(), itemIds, ItemBytes(itemIds));
}

void Bse_Shell_Object::FreeIDList(LPITEMIDLIST itemIds) {
    if (!itemIds) return;
    Bse_Shell_Allocator allocator;
    if (allocator.Get()) allocator.Get()->Free(itemIds);
}

LPITEMIDLIST Bse_Shell_Object::ConcatIDLists(LPCITEMIDLIST a, LPCITEMIDLIST b, IMalloc* allocator) {
    if (!allocator) return nullptr;
    // A null list counts as one without items, so two null lists give a valid empty list. With 30
    // and 20 bytes the allocation is 52: the second list starts at offset 30, where the first
    // one's terminator would be, and one terminator follows at 50.
    const UINT first = ItemBytes(a), second = ItemBytes(b);
    BYTE* list = static_cast<BYTE*>(allocator->Alloc(first + second + kTerminatorSize));
    if (!list) return nullptr;
    if (first) std::memcpy(list, a, first);
    if (second) std::memcpy(list + first, b, second);
    std::memset(list + first + second, 0, kTerminatorSize);
    return reinterpret_cast<LPITEMIDLIST>(list);
}

LPITEMIDLIST Bse_Shell_Object::ParentOf(LPCITEMIDLIST itemIds) {
    if (!itemIds || Bse_ItemSize(itemIds) == 0) return nullptr;
    const BYTE* item = reinterpret_cast<const BYTE*>(itemIds);
    const BYTE* last = item;
    // Stops with last at the start of the final item, so the bytes before it are the parent. For
    // items of 20 and 30 bytes that is the first 20; for a single item it is 0, which gives an
    // empty list, not null.
    for (; Bse_ItemSize(item) != 0; item = Bse_NextItem(item)) last = item;
    Bse_Shell_Allocator allocator;
    return NewList(allocator.Get(), itemIds, static_cast<UINT>(last - reinterpret_cast<const BYTE*>(itemIds)));
}

int Bse_Shell_Object::CompareIDLists(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    // Stands in for a null list, which therefore compares equal to an empty one.
    static const USHORT empty = 0;
    const BYTE* left = a ? reinterpret_cast<const BYTE*>(a) : reinterpret_cast<const BYTE*>(&empty);
    const BYTE* right = b ? reinterpret_cast<const BYTE*>(b) : reinterpret_cast<const BYTE*>(&empty);
    for (;;) {
        const USHORT leftSize = Bse_ItemSize(left), rightSize = Bse_ItemSize(right);
        // When one list runs out first, it is the beginning of the other and sorts before it, so a
        // parent comes before its children.
        if (leftSize == 0 || rightSize == 0) {
            if (leftSize == rightSize) return 0;
            return leftSize == 0 ? -1 : 1;
        }
        // Counts below 2 would hold no data; take them as items without data.
        const UINT shared = std::min<UINT>(std::max<USHORT>(leftSize, 2), std::max<USHORT>(rightSize, 2)) - 2;
        // Data decides before size: items of 4 and 6 bytes are compared over their 2 shared data
        // bytes, and only if those match does the smaller item come first. This is a plain byte
        // order, not the shell's display order.
        const int bytes = std::memcmp(left + 2, right + 2, shared);
        if (bytes != 0) return bytes < 0 ? -1 : 1;
        if (leftSize != rightSize) return leftSize < rightSize ? -1 : 1;
        left = Bse_NextItem(left);
        right = Bse_NextItem(right);
    }
}

bool Bse_Shell_Object::IsAncestorOf(const Bse_Shell_Object& other) const {
    if (!m_itemIds || !other.m_itemIds) return false;
    const BYTE* mine = reinterpret_cast<const BYTE*>(m_itemIds);
    const BYTE* theirs = reinterpret_cast<const BYTE*>(other.m_itemIds);
    // Both pointers advance in step because the sizes were just found equal. If the other list
    // ends first, its size of 0 differs and the loop returns before stepping past its terminator.
    for (; Bse_ItemSize(mine) != 0; mine = Bse_NextItem(mine), theirs = Bse_NextItem(theirs)) {
        const USHORT size = Bse_ItemSize(mine);
        if (Bse_ItemSize(theirs) != size || std::memcmp(mine, theirs, size) != 0) return false;
    }
    // Something must be left over, so a list is no ancestor of itself, while an empty list is an
    // ancestor of every list that has items.
    return Bse_ItemSize(theirs) != 0;
}
