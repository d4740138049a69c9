#include "classes/base/bsestack.h"

Bse_Stack::~Bse_Stack() {
    while (Bse_Link_List_Node* node = Pop()) delete node;
}

Bse_Link_List_Node* Bse_Stack::Push(Bse_Link_List_Node* node) {
    if (!node) return nullptr;
    node->next = top;
    node->prev = nullptr;
    top = node;
    ++count;
    return node;
}

Bse_Link_List_Node* Bse_Stack::Pop() {
    // An empty stack answers null rather than trusting every caller to test first.
    Bse_Link_List_Node* node = top;
    if (!node) return nullptr;
    top = node->next;
    node->next = nullptr;
    if (count > 0) --count;
    return node;
}
