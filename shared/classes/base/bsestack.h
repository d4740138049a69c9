// Bse_Stack: an intrusive stack of nodes, linked through their `next` field. The stack owns
// the nodes it holds and deletes them (through their virtual destructor) when it is destroyed.
#pragma once

#include "classes/base/bsenode.h"

class Bse_Stack {
public:
    Bse_Stack() = default;
    virtual ~Bse_Stack();

    Bse_Stack(const Bse_Stack&) = delete;  // both copies would delete the same nodes
    Bse_Stack& operator=(const Bse_Stack&) = delete;

    // Puts the node on top and returns it; a null node is ignored (null is returned).
    Bse_Link_List_Node* Push(Bse_Link_List_Node* node);
    // Unlinks and returns the top node; null when the stack is empty.
    Bse_Link_List_Node* Pop();

    int GetCount() const { return count; }
    bool IsEmpty() const { return top == nullptr; }
    const Bse_Link_List_Node* GetTop() const { return top; }

protected:
    Bse_Link_List_Node* top = nullptr;
    int count = 0;  // never below 0
};
