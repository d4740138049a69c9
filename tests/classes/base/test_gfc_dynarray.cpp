/*
 * Exercises a growable array whose count and capacity move separately: writing past the end raises
 * both, while removals and SetSize lower only the count. Storage grows in whole blocks of the
 * grow-by value and goes when RemoveAll is told to free it or the array dies. Numbers builds the
 * usual input and Contents reads it back without growing it. Range errors report the count itself
 * as the upper limit, though the last valid index is one less. Tracked::live counts the objects
 * alive, which shows when slots are constructed and destroyed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/gfcdynar.h"
#include "classes/base/gfcoptr.h"
#include "gfc_test_support.h"

using kv_test::ThrowsOutOfRange;
using kv_test::ThrowsOwn;
using kv_test::Tracked;

namespace {

// Each write lands one past the end and so appends. With the default grow-by of 4, Numbers(5)
// holds 0 to 40 in 8 slots.
Gfc_DynArray<int> Numbers(int n, int growBy = 4) {
    Gfc_DynArray<int> a(0, growBy);
    for (int i = 0; i < n; ++i) a[i] = i * 10;
    return a;
}

std::vector<int> Contents(const Gfc_DynArray<int>& a) {
    std::vector<int> v;
    // GetAt rather than indexing on a non-const array, since indexing could lengthen what is being
    // read.
    for (int i = 0; i < a.GetCount(); ++i) v.push_back(a.GetAt(i));
    return v;
}

}  // namespace

TEST(GfcDynArray, ConstructionRoundsTheCapacityToWholeBlocks) {
    struct Case {
        int initial, growBy;
        int capacity, effectiveGrowBy;
    } cases[] = {
        {10, 0, 10, 1},  // grow-by below 1 is 1
        {-5, 4, 0, 4},   // negative capacity is 0: no storage
        {9, 4, 12, 4},
        {8, 4, 8, 4},
        {0, 3, 0, 3},
        {1, 16, 16, 16},
    };
    for (const Case& c : cases) {
        Gfc_DynArray<int> a(c.initial, c.growBy);
        EXPECT_EQ(c.capacity, a.GetCapacity()) << c.initial << "/" << c.growBy;
        EXPECT_EQ(c.effectiveGrowBy, a.GetGrowBy()) << c.initial << "/" << c.growBy;
        EXPECT_EQ(0, a.GetCount());
    }
}

TEST(GfcDynArray, IndexingAtOrBeyondTheEndExtendsByWholeBlocks) {
    Gfc_DynArray<int> a(0, 4);
    a[0] = 7;  // one past the end appends
    EXPECT_EQ(1, a.GetCount());
    EXPECT_EQ(4, a.GetCapacity());
    a[a.GetCount() + 3] = 9;  // further ahead: count grows by 4
    EXPECT_EQ(5, a.GetCount());
    EXPECT_EQ(8, a.GetCapacity());
    a[8] = 1;  // count 9 rounds to 12
    EXPECT_EQ(9, a.GetCount());
    EXPECT_EQ(12, a.GetCapacity());
    EXPECT_EQ(7, a.GetAt(0));  // growth kept the elements
    EXPECT_EQ(9, a.GetAt(4));
    EXPECT_TRUE(ThrowsOutOfRange([&] { (void)a[-1]; }, 0, 9, -1));
    // The new count would be the index plus one, which does not fit in an int, so this index is
    // refused like a negative one.
    EXPECT_TRUE(ThrowsOutOfRange([&] { (void)a[INT_MAX]; }, 0, 9, INT_MAX));
    EXPECT_EQ(9, a.GetCount());
}

TEST(GfcDynArray, GetAtNeverGrows) {
    Gfc_DynArray<int> a = Numbers(5);
    EXPECT_EQ(40, a.GetAt(4));  // the last
    // Index 5 is refused although the storage has 8 slots: the count sets the limit, not the
    // capacity.
    for (int bad : {-1, 5, 6})
        EXPECT_TRUE(ThrowsOutOfRange([&] { a.GetAt(bad); }, 0, 5, bad)) << bad;
    const Gfc_DynArray<int>& constant = a;
    // A const array cannot grow.
    EXPECT_TRUE(ThrowsOutOfRange([&] { (void)constant[5]; }, 0, 5, 5));
    EXPECT_EQ(5, a.GetCount());
}

TEST(GfcDynArray, SetSizeGrowsByBlocksAndShrinksOnlyTheCount) {
    Gfc_DynArray<int> a = Numbers(3, 5);
    // Eleven elements in blocks of 5 need three blocks, hence 15 slots.
    a.SetSize(11);
    EXPECT_EQ(11, a.GetCount());
    EXPECT_EQ(15, a.GetCapacity());
    a.SetSize(2);
    EXPECT_EQ(2, a.GetCount());
    EXPECT_EQ(15, a.GetCapacity());
    a.SetSize(3);  // the dropped element is still in its slot
    EXPECT_EQ((std::vector<int>{0, 10, 20}), Contents(a));
    EXPECT_TRUE(ThrowsOutOfRange([&] { a.SetSize(-1); }, 0, INT_MAX, -1));
    EXPECT_EQ(3, a.GetCount());
}

TEST(GfcDynArray, ReserveGrowsTheStorageOnlyAndKeepsTheElements) {
    Gfc_DynArray<int> a = Numbers(3, 5);
    a.Reserve(12);
    EXPECT_EQ(15, a.GetCapacity());
    EXPECT_EQ((std::vector<int>{0, 10, 20}), Contents(a));
    a.Reserve(4);
    EXPECT_EQ(15, a.GetCapacity());
    // Rounding INT_MAX up to a multiple of 5 would overflow an int, so the request is refused
    // before the storage changes.
    EXPECT_TRUE(ThrowsOutOfRange([&] { a.Reserve(INT_MAX); }, 0, INT_MAX, INT_MAX));
    EXPECT_EQ(15, a.GetCapacity());
}

TEST(GfcDynArray, RemoveAtClosesTheGapOrRejectsTheRange) {
    struct Case {
        int first, last;
        std::vector<int> remaining;
    } removals[] = {
        {2, -1, {0, 10, 30, 40, 50}},  // a negative last: the first alone
        {1, 3, {0, 40, 50}},
        {0, 5, {}},
        {5, 5, {0, 10, 20, 30, 40}},
        {0, 0, {10, 20, 30, 40, 50}},
    };
    for (const Case& c : removals) {
        Gfc_DynArray<int> a = Numbers(6);
        a.RemoveAt(c.first, c.last);
        EXPECT_EQ(c.remaining, Contents(a)) << c.first << ".." << c.last;
        // Six elements in blocks of 4 take 8 slots, and removal keeps them even when nothing
        // remains.
        EXPECT_EQ(8, a.GetCapacity());
    }

    Gfc_DynArray<int> a = Numbers(6);
    // Both indices are valid on their own; only their order is wrong, so this raises a different
    // exception from the range errors below.
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { a.RemoveAt(3, 2); }));
    struct Bad {
        int first, last;
        long attempted;
    } outside[] = {{-1, -1, -1}, {-2, 1, -2}, {6, -1, 6}, {4, 6, 6}, {0, 100, 100}};
    // The index that is out of range is the one reported: for 4..6 the first is fine, so the error
    // names 6.
    for (const Bad& b : outside)
        EXPECT_TRUE(ThrowsOutOfRange([&] { a.RemoveAt(b.first, b.last); }, 0, 6, b.attempted))
            << b.first << ".." << b.last;
    EXPECT_EQ(Contents(Numbers(6)), Contents(a));  // every rejection left the array alone
}

TEST(GfcDynArray, RemoveAllKeepsOrFreesTheStorage) {
    Gfc_DynArray<int> a = Numbers(5);
    a.RemoveAll(0);
    EXPECT_EQ(0, a.GetCount());
    EXPECT_EQ(8, a.GetCapacity());
    a[0] = 1;
    a.RemoveAll(TRUE);
    EXPECT_EQ(0, a.GetCount());
    EXPECT_EQ(0, a.GetCapacity());
    // The grow-by value survives freeing the storage: index 2 needs 3 slots and gets one block of
    // 4.
    a[2] = 5;  // usable again
    EXPECT_EQ(3, a.GetCount());
    EXPECT_EQ(4, a.GetCapacity());
}

TEST(GfcDynArray, CopyKeepsTheShapeAssignmentReallocatesOnlyWhenTooSmall) {
    Gfc_DynArray<int> source = Numbers(5, 3);  // capacity 6
    Gfc_DynArray<int> copy(source);
    EXPECT_EQ(Contents(source), Contents(copy));
    EXPECT_EQ(6, copy.GetCapacity());
    EXPECT_EQ(3, copy.GetGrowBy());

    Gfc_DynArray<int> small(2, 2);
    small = source;  // too small: exactly count slots, grow-by unchanged
    EXPECT_EQ(Contents(source), Contents(small));
    EXPECT_EQ(5, small.GetCapacity());
    EXPECT_EQ(2, small.GetGrowBy());

    Gfc_DynArray<int> large(40, 10);
    // Forty slots already hold five elements, so the assignment keeps the larger storage.
    large = source;
    EXPECT_EQ(40, large.GetCapacity());
    large = large;
    EXPECT_EQ(Contents(source), Contents(large));
}

TEST(GfcDynArray, ClassElementsLiveInEverySlotUntilTheStorageGoes) {
    Tracked::live = 0;
    {
        Gfc_DynArray<Tracked> a(0, 4);
        // The temporary is gone by the end of the statement, so the live count is that of the
        // slots alone, used or not.
        a[5] = Tracked(3);  // count 6, capacity 8: every slot constructed
        EXPECT_EQ(8, Tracked::live);
        a.SetSize(1);  // dropped elements are not destroyed
        EXPECT_EQ(8, Tracked::live);
        // Raising the count again within the capacity constructs nothing and brings the old values
        // back into view.
        a.SetSize(6);
        EXPECT_EQ(3, a.GetAt(5).value);  // stale but alive
        a.RemoveAll(1);
        EXPECT_EQ(0, Tracked::live);
        // This leaves storage behind at the end of the scope, so that the destructor too has slots
        // to destroy.
        a[0] = Tracked(1);
    }
    EXPECT_EQ(0, Tracked::live);
}

TEST(GfcDynArray, OwningPointersMoveWithGrowthAndDieWhenRemoved) {
    Tracked::live = 0;
    {
        Gfc_DynArray<Gfc_Obj_Ptr<Tracked>> a(0, 2);
        for (int i = 0; i < 2; ++i) a[i] = Gfc_Obj_Ptr<Tracked>(new Tracked(i));
        Tracked* first = a.GetAt(0).Get();
        // Index 4 needs 5 slots and gets 6. The slots skipped, 2 and 3, hold empty pointers, so
        // three objects are alive and not five.
        a[4] = Gfc_Obj_Ptr<Tracked>(new Tracked(4));  // grows: the objects move, none dies
        EXPECT_EQ(3, Tracked::live);
        EXPECT_EQ(first, a.GetAt(0).Get());
        a.RemoveAt(0);  // the removed one is deleted as the next moves over it
        EXPECT_EQ(2, Tracked::live);
        EXPECT_EQ(1, a.GetAt(0)->value);
        // The empty pointer from slot 2 moved down over slot 1, whose object had already passed to
        // slot 0.
        EXPECT_TRUE(a.GetAt(1).IsEmpty());
    }
    EXPECT_EQ(0, Tracked::live);
}
