/*
 * Exercises a circular linked list that carries a cursor. Insertions, steps and indexed reads all
 * move the cursor, and removals put it back on the head, so the order of calls matters in each
 * test. Removed nodes are kept and used again by later insertions, which decides how long a
 * returned reference means anything. The last test covers the pointer list, which may own what it
 * lists. Tracked::live counts the objects alive for the two tests on lifetimes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/base/gfclist.h"
#include "gfc_test_support.h"

using kv_test::ThrowsOutOfRange;
using kv_test::ThrowsOwn;
using kv_test::Tracked;

namespace {

// A list of 0, 10, 20, ... with the cursor where the last AddTail left it.
class ListOf : public ::testing::Test {
protected:
    void Fill(int n) {
        for (int i = 0; i < n; ++i) list.AddTail(i * 10);
    }
    // The values from the head, read through indexed access.
    std::vector<int> Values() {
        // Reading by index moves the cursor and leaves it on the last node, so cursor checks have
        // to come before a call to this.
        std::vector<int> v;
        for (int i = 0; i < list.GetCount(); ++i) v.push_back(list.GetAt(i));
        return v;
    }
    Gfc_Link_List<int> list;
};

}  // namespace

TEST_F(ListOf, OneNodeIsACircleOfItself) {
    // The single node is its own neighbour on both sides, so a step either way returns to it and
    // the index stays 0.
    list.AddTail(5);
    EXPECT_EQ(5, list.GetNext());
    EXPECT_EQ(0, list.GetCursorIndex());
    EXPECT_EQ(5, list.GetPrev());
    EXPECT_EQ(0, list.GetCursorIndex());
    EXPECT_TRUE(list.AtLast());
}

TEST_F(ListOf, CursorWrapsAroundBothWays) {
    Fill(4);
    EXPECT_EQ(30, list.GetLast());
    EXPECT_TRUE(list.AtLast());
    EXPECT_EQ(0, list.GetNext());  // after the last comes the head
    EXPECT_EQ(0, list.GetCursorIndex());
    EXPECT_FALSE(list.AtLast());
    EXPECT_EQ(30, list.GetPrev());  // before the head comes the last
    EXPECT_EQ(3, list.GetCursorIndex());
    EXPECT_EQ(20, list.GetPrev());
    EXPECT_EQ(20, list.GetCurrent());
    EXPECT_EQ(2, list.GetCursorIndex());
    EXPECT_EQ(0, list.GetFirst());
    EXPECT_EQ(0, list.GetCursorIndex());
}

TEST_F(ListOf, InsertionsPutTheCursorOnTheNewValue) {
    Fill(3);
    EXPECT_EQ(2, list.GetCursorIndex());  // AddTail: the new last node
    // With the cursor in the middle, the next insertion shows that AddHead goes by the head and
    // not by the cursor.
    list.GetAt(1);
    list.AddHead(-10);  // before the head: the new head
    EXPECT_EQ(0, list.GetCursorIndex());
    EXPECT_EQ(-10, list.GetCurrent());
    // The reference is to the value inside the node, not to a copy, so its address matches that of
    // the current value.
    int& stored = list.AddTail(30);
    EXPECT_EQ(4, list.GetCursorIndex());
    EXPECT_EQ(&stored, &list.GetCurrent());
    EXPECT_EQ((std::vector<int>{-10, 0, 10, 20, 30}), Values());
}

TEST_F(ListOf, RemovalsLeaveTheCursorOnTheHead) {
    struct Case {
        const char* name;
        std::function<int(Gfc_Link_List<int>&)> remove;
        int removed;
        std::vector<int> remaining;
    } cases[] = {
        {"head", [](Gfc_Link_List<int>& l) { return l.RemoveHead(); }, 0, {10, 20, 30, 40}},
        {"tail", [](Gfc_Link_List<int>& l) { return l.RemoveTail(); }, 40, {0, 10, 20, 30}},
        {"current in the middle",
         [](Gfc_Link_List<int>& l) {
             l.GetAt(2);
             return l.RemoveCurrent();
         },
         20, {0, 10, 30, 40}},
        {"current at the head",
         [](Gfc_Link_List<int>& l) {
             l.GetFirst();
             return l.RemoveCurrent();
         },
         0, {10, 20, 30, 40}},
        {"current at the tail",
         [](Gfc_Link_List<int>& l) {
             l.GetLast();
             return l.RemoveCurrent();
         },
         40, {0, 10, 20, 30}},
    };
    for (const Case& c : cases) {
        Gfc_Link_List<int> l;
        for (int i = 0; i < 5; ++i) l.AddTail(i * 10);
        // The cursor is parked away from both ends, so the removals at head and tail cannot
        // succeed by relying on it, and index 0 afterwards shows that it was reset.
        l.GetAt(3);
        EXPECT_EQ(c.removed, c.remove(l)) << c.name;
        EXPECT_EQ(0, l.GetCursorIndex()) << c.name;
        EXPECT_EQ(c.remaining.front(), l.GetCurrent()) << c.name;
        EXPECT_EQ(4, l.GetCount()) << c.name;
        std::vector<int> v;
        // GetNext steps before it reads, so starting on the head the head comes last: 10, 20, 30,
        // 40 is read as 20, 30, 40, 10.
        for (int i = 0; i < 4; ++i) v.push_back(l.GetNext());  // the circle is whole
        // Rotating through reverse iterators shifts everything one place to the right and brings
        // the last value read, the head, to the front.
        std::rotate(v.rbegin(), v.rbegin() + 1, v.rend());
        EXPECT_EQ(c.remaining, v) << c.name;
    }
}

TEST_F(ListOf, RemovedValueStaysValidUntilTheNextInsertion) {
    Fill(2);
    // The reference points into the removed node, which the list keeps; whoever needs the value
    // beyond the next insertion has to copy it.
    int& removed = list.RemoveHead();
    EXPECT_EQ(0, removed);
    list.GetFirst();
    EXPECT_EQ(0, removed);  // reading does not reuse the node
    int& added = list.AddTail(99);
    EXPECT_EQ(&removed, &added);  // the next insertion reuses the node
    EXPECT_EQ(99, removed);
}

TEST_F(ListOf, EmptyListThrows) {
    Fill(2);
    list.RemoveAll();
    EXPECT_EQ(0, list.GetCount());
    struct Case {
        const char* name;
        std::function<void()> call;
    } empty[] = {
        {"GetFirst", [&] { list.GetFirst(); }}, {"GetLast", [&] { list.GetLast(); }},
        {"GetNext", [&] { list.GetNext(); }},   {"GetPrev", [&] { list.GetPrev(); }},
        {"GetCurrent", [&] { list.GetCurrent(); }},
    };
    // Reading an empty list and removing from it raise different exceptions, so a caller that
    // handles both must catch both types.
    for (const Case& c : empty) EXPECT_TRUE(ThrowsOwn<Exc_Empty_Container>(c.call)) << c.name;
    Case removals[] = {
        {"RemoveHead", [&] { list.RemoveHead(); }},
        {"RemoveTail", [&] { list.RemoveTail(); }},
        {"RemoveCurrent", [&] { list.RemoveCurrent(); }},
    };
    for (const Case& c : removals) EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>(c.call)) << c.name;
    // The upper limit is the count, so an empty list reports 0 to 0 even though 0 is the index
    // refused.
    EXPECT_TRUE(ThrowsOutOfRange([&] { list.GetAt(0); }, 0, 0, 0));
    EXPECT_FALSE(list.AtLast());
    list.RemoveAll();  // nothing to do
    list.AddTail(1);
    EXPECT_EQ(1, list.GetFirst());
}

TEST_F(ListOf, IndexedAccessFromEveryCursorPosition) {
    Fill(10);
    // Every path (from the head, the last node, or the cursor either way) reaches the value.
    for (int from = 0; from < 10; ++from) {
        for (int to = 0; to < 10; ++to) {
            // This read only places the cursor. All 100 pairs are tried, so whichever end or
            // direction the list starts from, both value and cursor index must come out right.
            list.GetAt(from);
            ASSERT_EQ(to * 10, list.GetAt(to)) << from << " -> " << to;
            ASSERT_EQ(to, list.GetCursorIndex()) << from << " -> " << to;
            ASSERT_EQ(to * 10, list.GetCurrent());
        }
    }
    list.GetAt(6);
    for (int bad : {-1, 10, 11})
        EXPECT_TRUE(ThrowsOutOfRange([&] { list.GetAt(bad); }, 0, 10, bad)) << bad;
    // The index has to be checked before the walk begins, or a refused call would leave the cursor
    // somewhere else.
    EXPECT_EQ(6, list.GetCursorIndex());  // a bad index leaves the cursor alone
}

TEST_F(ListOf, AFailedAssignmentLeavesTheListAsItWas) {
    struct Picky {
        int value = 0;
        Picky& operator=(const Picky& o) {
            // Throwing before value is written leaves the target object unchanged, so any change
            // seen afterwards would come from the list.
            if (o.value < 0) throw std::runtime_error("refused");
            value = o.value;
            return *this;
        }
    };
    Gfc_Link_List<Picky> picky;
    picky.AddTail(Picky{1});
    // The value is assigned into a node and that assignment throws, so the node must not yet count
    // as part of the list: count and cursor stay as they were.
    EXPECT_THROW(picky.AddHead(Picky{-1}), std::runtime_error);
    EXPECT_EQ(1, picky.GetCount());
    EXPECT_EQ(1, picky.GetCurrent().value);
    // A good insertion afterwards shows that the failed one left the links usable.
    picky.AddHead(Picky{2});
    EXPECT_EQ(2, picky.GetFirst().value);
}

TEST(GfcLinkList, ClassValuesLiveWithTheirNodes) {
    Tracked::live = 0;
    {
        Gfc_Link_List<Tracked> list;
        list.AddTail(Tracked(1));
        list.AddTail(Tracked(2));
        EXPECT_EQ(2, Tracked::live);
        list.RemoveAll();  // nodes are kept for reuse, with their values
        EXPECT_EQ(2, Tracked::live);
        // One of the two kept nodes takes the new value by assignment, so no third object appears.
        list.AddHead(Tracked(3));
        EXPECT_EQ(2, Tracked::live);
    }
    EXPECT_EQ(0, Tracked::live);
}

TEST(GfcPtrLinkList, OwningListDeletesWhatIsStillListed) {
    struct Case {
        bool owns;
        // Three objects are made. The owning list deletes the two still listed and leaves the one
        // taken out; the other list deletes none.
        int aliveAfter;
    } cases[] = {{true, 1}, {false, 3}};
    for (const Case& c : cases) {
        Tracked::live = 0;
        Tracked* taken = new Tracked(1);
        Tracked* kept[2] = {new Tracked(2), new Tracked(3)};
        {
            Gfc_Ptr_Link_List<Tracked> list(c.owns);
            list.AddTail(taken);
            list.AddTail(nullptr);  // skipped
            list.AddTail(kept[0]);
            list.AddTail(kept[1]);
            EXPECT_EQ(taken, list.RemoveHead());  // removal never deletes
            EXPECT_EQ(3, Tracked::live);
        }
        EXPECT_EQ(c.aliveAfter, Tracked::live) << "owns " << c.owns;
        // The removed object belongs to the caller whether or not the list owns, while the other
        // two are the caller's to delete only when it does not.
        delete taken;
        if (!c.owns) {
            delete kept[0];
            delete kept[1];
        }
        EXPECT_EQ(0, Tracked::live);
    }
}
