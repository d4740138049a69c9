// Bse_Link_List_Node: the link part of every node of the linked containers. A node is linked
// into at most one list or stack at a time; both links are null while it is unlinked.
#pragma once

class Bse_Link_List_Node {
public:
    Bse_Link_List_Node() = default;
    // Destroys only the node's own value (in derived nodes), never what a value points to.
    virtual ~Bse_Link_List_Node() = default;

    // Copying a node would copy its links into a second node that is not in the list.
    Bse_Link_List_Node(const Bse_Link_List_Node&) = delete;
    Bse_Link_List_Node& operator=(const Bse_Link_List_Node&) = delete;

    Bse_Link_List_Node* next = nullptr;
    Bse_Link_List_Node* prev = nullptr;  // unused by stacks
};
