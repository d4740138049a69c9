// Gfc_Stack<T>: a stack of values that recycles its nodes. A popped node goes onto a stack of
// spare nodes, so the reference that Pop returns names the popped value until the next Push.
#pragma once

#include <new>

#include "classes/base/bsestack.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfclist.h"

template <class T>
class Gfc_Stack : public Bse_Stack {
public:
    using Node = Gfc_Link_List_Node<T>;

    Gfc_Stack() = default;
    // The value nodes are deleted by the base, the spare ones by spareNodes.
    ~Gfc_Stack() override = default;

    // Puts a copy of the value on top and returns a reference to the stored copy.
    T& Push(const T& value) {
        Node* node = static_cast<Node*>(spareNodes.Pop());
        if (!node) node = new (std::nothrow) Node;
        if (!node) EXC_THROW(new Exc_Null_Ptr);
        try {
            node->data = value;
        } catch (...) {
            spareNodes.Push(node);
            throw;
        }
        Bse_Stack::Push(node);
        return node->data;
    }

    // Takes the top value off; throws Exc_Empty_Container on an empty stack.
    T& Pop() {
        if (IsEmpty()) EXC_THROW(new Exc_Empty_Container);
        Bse_Link_List_Node* node = Bse_Stack::Pop();
        spareNodes.Push(node);
        return static_cast<Node*>(node)->data;
    }

protected:
    // Walks the values from the top down.
    template <class F>
    void ForEachFromTop(F visit) const {
        for (const Bse_Link_List_Node* node = top; node; node = node->next)
            if (!visit(static_cast<const Node*>(node)->data)) break;
    }

private:
    Bse_Stack spareNodes;
};
