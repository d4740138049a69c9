// The typed linked lists: Gfc_Link_List<T> (values of T in a circular list with a cursor),
// Gfc_Ptr_Link_List<T> (pointers, optionally owning what they point to) and Gfc_Fifo_Queue<T>.
//
// Removed nodes are not freed but kept on a stack of spare nodes and reused by the next
// insertion, so a list that has reached its working size no longer allocates, and the
// reference that a removal returns names the removed value until the next insertion.
// Misuse throws: accessors of an empty list Exc_Empty_Container, removals from an empty list
// and node shortages Exc_Null_Ptr, a bad index Exc_Out_Of_Range (0, count, index). A throw
// leaves the list as it was.
#pragma once

#include <new>

#include "classes/base/bselist.h"
#include "classes/base/bsestack.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"

template <class T>
class Gfc_Link_List_Node : public Bse_Link_List_Node {
public:
    T data{};
};

template <class T>
class Gfc_Link_List : public Bse_Link_List {
public:
    using Node = Gfc_Link_List_Node<T>;

    Gfc_Link_List() = default;
    ~Gfc_Link_List() override {
        RemoveAll();
        // The spare nodes are deleted by spareNodes' own destructor.
    }

    // Each returns a reference to the value stored in the list.
    T& AddTail(const T& value) { return Insert(value, false); }
    T& AddHead(const T& value) { return Insert(value, true); }

    T& RemoveHead() { return Recycle(Bse_Link_List::RemoveHead()); }
    T& RemoveTail() { return Recycle(Bse_Link_List::RemoveTail()); }
    T& RemoveCurrent() { return Recycle(Bse_Link_List::RemoveCurrent()); }
    void RemoveAll() {
        while (!IsEmpty()) RemoveHead();
    }

    T& GetFirst() { return Checked(IsEmpty() ? nullptr : Bse_Link_List::GetAt(0)); }
    T& GetLast() { return Checked(Last()); }
    T& GetNext() { return Checked(Next()); }
    T& GetPrev() { return Checked(Prev()); }
    T& GetCurrent() { return Checked(cursor); }

    // True when the cursor stands on the last node.
    bool AtLast() const { return cursor != nullptr && cursor->next == head; }

    // Moves the cursor to the index and returns its value.
    T& GetAt(int index) {
        if (index < 0 || index >= count) EXC_THROW(new Exc_Out_Of_Range(0, count, index));
        Bse_Link_List_Node* node = Bse_Link_List::GetAt(index);
        if (!node) EXC_THROW(new Exc_Null_Ptr);
        return static_cast<Node*>(node)->data;
    }

private:
    T& Insert(const T& value, bool atHead) {
        Node* node = static_cast<Node*>(spareNodes.Pop());
        if (!node) node = new (std::nothrow) Node;
        if (!node) EXC_THROW(new Exc_Null_Ptr);
        try {
            node->data = value;
        } catch (...) {
            spareNodes.Push(node);
            throw;
        }
        if (atHead)
            Bse_Link_List::AddHead(node);
        else
            Bse_Link_List::AddTail(node);
        return node->data;
    }

    T& Recycle(Bse_Link_List_Node* node) {
        if (!node) EXC_THROW(new Exc_Null_Ptr);
        spareNodes.Push(node);
        return static_cast<Node*>(node)->data;
    }

    T& Checked(Bse_Link_List_Node* node) {
        if (IsEmpty()) EXC_THROW(new Exc_Empty_Container);
        if (!node) EXC_THROW(new Exc_Null_Ptr);
        return static_cast<Node*>(node)->data;
    }

    Bse_Stack spareNodes;  // unlinked nodes of this list, reused by the next insertion
};

// A list of pointers. With ownsObjects set, the objects still listed when the list is
// destroyed are deleted through their virtual destructor; no other operation deletes one.
template <class T>
class Gfc_Ptr_Link_List : public Gfc_Link_List<T*> {
public:
    explicit Gfc_Ptr_Link_List(bool ownsObjects) : ownsObjects(ownsObjects) {}
    ~Gfc_Ptr_Link_List() override {
        while (!this->IsEmpty()) {
            if (ownsObjects) delete this->GetFirst();
            this->RemoveHead();
        }
    }

    bool OwnsObjects() const { return ownsObjects; }

private:
    const bool ownsObjects;
};

// A list used first-in first-out: values enter with AddTail and leave with RemoveHead.
template <class T>
class Gfc_Fifo_Queue : public Gfc_Link_List<T> {};
