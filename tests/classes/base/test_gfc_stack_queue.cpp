/*
 * Covers a value stack that recycles its nodes, the node-level stack Bse_Stack, and a
 * first-in-first-out queue. Popping an empty Gfc_Stack or removing from an empty queue throws,
 * each with its own exception type, whereas Bse_Stack answers with a null pointer.
 */
#include <gtest/gtest.h>

#include "classes/base/exc_runtime.h"
#include "classes/base/gfclist.h"
#include "classes/base/gfcstack.h"
#include "gfc_test_support.h"

using kv_test::ThrowsOwn;
using kv_test::Tracked;

TEST(GfcStack, LastInFirstOut) {
    Gfc_Stack<int> stack;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(i, stack.Push(i));
    EXPECT_EQ(3, stack.GetCount());
    EXPECT_EQ(3, stack.Pop());
    EXPECT_EQ(2, stack.Pop());
    stack.Push(4);
    EXPECT_EQ(4, stack.Pop());
    EXPECT_EQ(1, stack.Pop());
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_TRUE(ThrowsOwn<Exc_Empty_Container>([&] { stack.Pop(); }));
    EXPECT_EQ(0, stack.GetCount());
}

TEST(GfcStack, PoppedValueStaysValidUntilTheNextPush) {
    Gfc_Stack<int> stack;
    stack.Push(7);
    // The reference points into the popped node, which the stack keeps as a spare; the next Push
    // overwrites that value.
    int& popped = stack.Pop();
    EXPECT_EQ(7, popped);
    int& pushed = stack.Push(8);
    EXPECT_EQ(&popped, &pushed);  // the node was reused
}

TEST(GfcStack, DestructorDeletesValueAndSpareNodes) {
    Tracked::live = 0;
    {
        Gfc_Stack<Tracked> stack;
        stack.Push(Tracked(1));
        stack.Push(Tracked(2));
        stack.Pop();
        // Pop destroys nothing: the popped value lives on in its spare node, so the destructor has
        // two places to clear.
        EXPECT_EQ(2, Tracked::live);  // one on the stack, one spare
    }
    EXPECT_EQ(0, Tracked::live);
}

TEST(BseStack, NullNodesAndAnEmptyStackAreAnswersNotFaults) {
    Bse_Stack stack;
    EXPECT_EQ(nullptr, stack.Push(nullptr));
    EXPECT_EQ(0, stack.GetCount());
    EXPECT_EQ(nullptr, stack.Pop());
    EXPECT_EQ(0, stack.GetCount());
    auto* node = new Bse_Link_List_Node;
    EXPECT_EQ(node, stack.Push(node));
    EXPECT_EQ(node, stack.GetTop());
    EXPECT_EQ(node, stack.Pop());
    // A popped node comes back unlinked, and the caller deletes it.
    EXPECT_EQ(nullptr, node->next);
    delete node;
}

TEST(GfcFifoQueue, FirstInFirstOut) {
    Gfc_Fifo_Queue<int> queue;
    for (int i = 1; i <= 3; ++i) queue.AddTail(i);
    EXPECT_EQ(1, queue.RemoveHead());
    // Adding after a removal must still queue 4 behind the remaining 2 and 3.
    queue.AddTail(4);
    EXPECT_EQ(2, queue.RemoveHead());
    EXPECT_EQ(3, queue.RemoveHead());
    EXPECT_EQ(4, queue.RemoveHead());
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { queue.RemoveHead(); }));
}
