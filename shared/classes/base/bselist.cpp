/*
 * Keeps nodes in a ring, so the last node is reached as head->prev and no tail pointer is needed.
 * Insertions and removals relink the neighbours and then set cursor and cursorIndex as a pair.
 * GetAt depends on that pair being right, because it may start its walk where the previous call
 * stopped. A removed node passes to the caller; nodes still linked at destruction are deleted.
 */
#include "classes/base/bselist.h"

Bse_Link_List::~Bse_Link_List() {
    while (Bse_Link_List_Node* node = RemoveHead()) delete node;
}

Bse_Link_List_Node* Bse_Link_List::AddHead(Bse_Link_List_Node* node) {
    if (!node) return nullptr;
    if (IsEmpty()) {
        node->next = node->prev = node;
    } else {
        node->next = head;
        node->prev = head->prev;
        head->prev->next = node;
        head->prev = node;
    }
    head = node;
    ++count;
    cursor = node;
    cursorIndex = 0;
    return node;
}

Bse_Link_List_Node* Bse_Link_List::AddTail(Bse_Link_List_Node* node) {
    if (!node) return nullptr;
    if (IsEmpty()) return AddHead(node);
    // Before the head and after the last node are the same place in the ring, so the links match
    // those AddHead makes; only head stays where it was.
    node->next = head;
    node->prev = head->prev;
    head->prev->next = node;
    head->prev = node;
    ++count;
    cursor = node;
    cursorIndex = count - 1;
    return node;
}

// The node must be in this list. The cursor may still point at the node afterwards, so each
// removal calls CursorToHead next.
void Bse_Link_List::Unlink(Bse_Link_List_Node* node) {
    if (count == 1) {
        head = nullptr;
    } else {
        node->prev->next = node->next;
        node->next->prev = node->prev;
        if (node == head) head = node->next;
    }
    node->next = node->prev = nullptr;
    --count;
}

void Bse_Link_List::CursorToHead() {
    cursor = head;
    cursorIndex = 0;
}

Bse_Link_List_Node* Bse_Link_List::RemoveHead() {
    if (IsEmpty()) return nullptr;
    Bse_Link_List_Node* node = head;
    Unlink(node);
    CursorToHead();
    return node;
}

Bse_Link_List_Node* Bse_Link_List::RemoveTail() {
    if (IsEmpty()) return nullptr;
    Bse_Link_List_Node* node = head->prev;
    Unlink(node);
    CursorToHead();
    return node;
}

Bse_Link_List_Node* Bse_Link_List::RemoveCurrent() {
    if (IsEmpty()) return nullptr;
    Bse_Link_List_Node* node = cursor;
    Unlink(node);
    CursorToHead();
    return node;
}

Bse_Link_List_Node* Bse_Link_List::Last() {
    if (IsEmpty()) return nullptr;
    cursor = head->prev;
    cursorIndex = count - 1;
    return cursor;
}

Bse_Link_List_Node* Bse_Link_List::Next() {
    if (IsEmpty()) return nullptr;
    cursor = cursor->next;
    // With 3 nodes and the cursor at index 2, 2 + 1 reaches the count and the index wraps to 0, as
    // the ring does.
    cursorIndex = cursorIndex + 1 >= count ? 0 : cursorIndex + 1;
    return cursor;
}

Bse_Link_List_Node* Bse_Link_List::Prev() {
    if (IsEmpty()) return nullptr;
    cursor = cursor->prev;
    cursorIndex = cursorIndex <= 0 ? count - 1 : cursorIndex - 1;
    return cursor;
}

Bse_Link_List_Node* Bse_Link_List::GetAt(int index) {
    if (IsEmpty() || index < 0 || index >= count) return nullptr;
    if (index == cursorIndex) return cursor;
    if (index == 0) {
        CursorToHead();
        return cursor;
    }
    if (index == count - 1) return Last();

    // Walk from the nearest of head, last node and cursor; ties go to the head, then to the
    // last node, so the cursor path is taken only when it is strictly shorter.
    const int fromHead = index;
    // With 10 nodes, the cursor at 6 and index 7 wanted, the distances are 7, 2 and 1, so a single
    // Next from the cursor gets there.
    const int fromLast = count - 1 - index;
    const int fromCursor = index < cursorIndex ? cursorIndex - index : index - cursorIndex;
    if (fromHead <= fromLast && fromHead <= fromCursor) {
        CursorToHead();
        for (int i = 0; i < fromHead; ++i) Next();
    } else if (fromLast < fromHead && fromLast <= fromCursor) {
        Last();
        for (int i = 0; i < fromLast; ++i) Prev();
    } else if (index < cursorIndex) {
        for (int i = 0; i < fromCursor; ++i) Prev();
    } else {
        for (int i = 0; i < fromCursor; ++i) Next();
    }
    return cursor;
}
