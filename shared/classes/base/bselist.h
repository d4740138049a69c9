// Bse_Link_List: a circular doubly linked list of nodes with a cursor. The head's `prev` is the
// last node. Every operation that changes the links also places the cursor, and `cursorIndex`
// always is the cursor node's position counted from the head. The list owns its nodes.
#pragma once

#include "classes/base/bsenode.h"

class Bse_Link_List {
public:
    Bse_Link_List() = default;
    // Removes and deletes every node.
    virtual ~Bse_Link_List();

    Bse_Link_List(const Bse_Link_List&) = delete;  // both copies would delete the same nodes
    Bse_Link_List& operator=(const Bse_Link_List&) = delete;

    // Links the node before the head and makes it the head; cursor: the node, index 0.
    // A null node is ignored (null is returned).
    Bse_Link_List_Node* AddHead(Bse_Link_List_Node* node);
    // Links the node after the last node; cursor: the node, index count - 1.
    Bse_Link_List_Node* AddTail(Bse_Link_List_Node* node);
    // Each removal returns the unlinked node (null when there is none) and leaves the cursor
    // on the head, index 0 (no cursor when the list is now empty).
    Bse_Link_List_Node* RemoveHead();
    Bse_Link_List_Node* RemoveTail();
    Bse_Link_List_Node* RemoveCurrent();

    // Cursor movements; each returns the new cursor node, null on an empty list.
    Bse_Link_List_Node* Last();
    Bse_Link_List_Node* Next();  // after the last node comes the head
    Bse_Link_List_Node* Prev();  // before the head comes the last node
    // Moves the cursor to the node at the index by the shortest of the walks from the head,
    // the last node and the cursor; null (cursor unchanged) when the index is outside the list.
    Bse_Link_List_Node* GetAt(int index);

    int GetCount() const { return count; }
    bool IsEmpty() const { return cursor == nullptr || head == nullptr; }
    int GetCursorIndex() const { return cursorIndex; }

protected:
    Bse_Link_List_Node* cursor = nullptr;
    Bse_Link_List_Node* head = nullptr;
    int count = 0;
    int cursorIndex = 0;

private:
    void Unlink(Bse_Link_List_Node* node);
    void CursorToHead();
};
