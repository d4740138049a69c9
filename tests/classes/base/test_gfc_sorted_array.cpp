/*
 * Exercises an array that keeps its elements ordered as they are inserted, and that can also be
 * filled by index and sorted afterwards. Most tests build their input through Sorted, which
 * inserts value by value, and read it back through Contents to compare it with a plain vector.
 * Lookups signal a miss by throwing Exc_Object_Not_Found, so the tests check for that exception
 * and not for a special index. Sort is checked against std::sort on the same input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/base/gfcsrtar.h"
#include "gfc_test_support.h"

using kv_test::ThrowsOwn;

namespace {

// Ordered by key alone; the tag tells equal elements apart.
struct Keyed {
    int key = 0;
    int tag = 0;
    // Equality ignores the tag, so a search for {5, 0} matches an element such as {5, 4}.
    bool operator==(const Keyed& o) const { return key == o.key; }
    bool operator<(const Keyed& o) const { return key < o.key; }
    bool operator>(const Keyed& o) const { return key > o.key; }
};

Gfc_SdynArray<int> Sorted(const std::vector<int>& values) {
    // With blocks of 4, an array of four values is exactly full, which the self-insertion test
    // relies on.
    Gfc_SdynArray<int> a(0, 4);
    for (int v : values) a.Insert(v);
    return a;
}

std::vector<int> Contents(const Gfc_SdynArray<int>& a) {
    std::vector<int> v;
    for (int i = 0; i < a.GetCount(); ++i) v.push_back(a.GetAt(i));
    return v;
}

}  // namespace

TEST(GfcSortedArray, InsertKeepsOrderAndGrowsByAtLeastOneBlock) {
    Gfc_SdynArray<int> a(0, 4);
    const int values[] = {50, 10, 40, 20, 30, 70, 60, 0, 80};
    // Growth when count + 1 exceeds the capacity: ((count + 1) / 4 + 1) * 4.
    const int capacities[] = {4, 4, 4, 4, 8, 8, 8, 8, 12};
    for (int i = 0; i < 9; ++i) {
        int& stored = a.Insert(values[i]);
        EXPECT_EQ(values[i], stored);
        // The values are distinct, so Find can only mean the new element; the returned reference
        // must point at its final slot, after any shifting or reallocation.
        EXPECT_EQ(&a.GetAt(a.Find(values[i])), &stored);
        EXPECT_EQ(capacities[i], a.GetCapacity()) << "after " << i + 1;
    }
    EXPECT_EQ((std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80}), Contents(a));

    // An assignment leaves exactly 7 slots; the eighth element then adds a whole block more
    // than rounding would (12, not 8).
    Gfc_SdynArray<int> exact(0, 4);
    exact = Sorted({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(7, exact.GetCapacity());
    exact.Insert(0);
    EXPECT_EQ(12, exact.GetCapacity());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), Contents(exact));
}

TEST(GfcSortedArray, EqualElementGoesBeforeTheExistingOnes) {
    Gfc_SdynArray<Keyed> a(0, 2);
    a.Insert({1, 0});
    a.Insert({5, 1});
    a.Insert({5, 2});
    a.Insert({9, 3});
    a.Insert({5, 4});
    const int tags[] = {0, 4, 2, 1, 3};
    // The second 5 goes before the first, giving tags 2, 1, and the third before both, giving 4,
    // 2, 1. The keys 1 and 9 stay outside the run, so it starts at index 1.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tags[i], a.GetAt(i).tag) << i;
    EXPECT_EQ(1, a.FindFirst({5, 0}));
    EXPECT_EQ(0, a.FindFirst({1, 0}));
}

TEST(GfcSortedArray, InsertingAnElementOfTheArrayItself) {
    Gfc_SdynArray<int> a = Sorted({1, 2, 3, 4});  // full: the insertion reallocates
    // The argument refers to a slot inside the array, so its value must survive the move to new
    // storage. The fifth element raises the capacity from 4 to 8, which leaves room for the next
    // insertion.
    a.Insert(a.GetAt(0));
    a.Insert(a.GetAt(4));  // room left: elements shift over the source
    EXPECT_EQ((std::vector<int>{1, 1, 2, 3, 4, 4}), Contents(a));
}

TEST(GfcSortedArray, FindHitsEveryElementAndMissesEveryGap) {
    for (int n = 1; n <= 40; ++n) {
        std::vector<int> values;
        for (int i = 0; i < n; ++i) values.push_back(i * 2 + 2);  // 2, 4, ...
        Gfc_SdynArray<int> a = Sorted(values);
        for (int i = 0; i < n; ++i) EXPECT_EQ(i, a.Find(values[i])) << "n " << n;
        // For n = 3 the array holds 2, 4, 6 and the gaps tried are 1, 3, 5, 7.
        for (int gap = 1; gap <= 2 * n + 1; gap += 2)  // below, between and above
            EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { a.Find(gap); })) << n << "/" << gap;
    }
    Gfc_SdynArray<int> empty;
    EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { empty.Find(0); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { empty.FindFirst(0); }));
}

TEST(GfcSortedArray, FindFirstStepsBackOverARun) {
    Gfc_SdynArray<int> a = Sorted({3, 7, 7, 7, 7, 7, 7, 9});
    // The run of 7s fills indexes 1 to 6, so a search that lands anywhere inside it must still
    // answer 1.
    EXPECT_EQ(1, a.FindFirst(7));
    EXPECT_EQ(7, a.FindFirst(9));
    EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { a.FindFirst(8); }));
}

TEST(GfcSortedArray, SortOrdersAnyInput) {
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 random(20010305);
    struct Shape {
        const char* name;
        int modulus;   // 0: distinct values
        bool reverse;  // start descending
    } shapes[] = {{"random", 0, false}, {"descending", 0, true}, {"few values", 3, false},
                  {"all equal", 1, false}};
    for (int n : {0, 1, 2, 3, 21, 22, 23, 100, 1000}) {
        // A modulus of 3 leaves only the values 0 to 2, and a modulus of 1 only zeros.
        for (const Shape& s : shapes) {
            std::vector<int> values(n);
            for (int i = 0; i < n; ++i)
                values[i] = int(random() % (s.modulus ? s.modulus : 100000));
            // Sorting through reverse iterators leaves the vector in descending order.
            if (s.reverse) std::sort(values.rbegin(), values.rend());
            Gfc_SdynArray<int> a(0, 16);
            // Assigning at the index just past the end extends the array without ordering it, so
            // Sort gets the input as generated.
            for (int i = 0; i < n; ++i) a[i] = values[i];
            a.Sort();
            std::sort(values.begin(), values.end());
            EXPECT_EQ(values, Contents(a)) << s.name << " " << n;
        }
    }
}

TEST(GfcSortedArray, SortOfClassElementsUsesTheirOrderingAlone) {
    Gfc_SdynArray<Keyed> a(0, 8);
    // Sixty elements share 11 keys (0, 4, 8, 1, ...), so each key occurs five or six times, while
    // the tags stay unique.
    for (int i = 0; i < 60; ++i) a[i] = Keyed{(i * 37) % 11, i};
    a.Sort();
    // Only the keys are compared; the order of tags within one key is left open.
    for (int i = 1; i < 60; ++i) EXPECT_FALSE(a.GetAt(i) < a.GetAt(i - 1)) << i;
    int tags = 0;
    for (int i = 0; i < 60; ++i) tags += a.GetAt(i).tag;
    EXPECT_EQ(59 * 60 / 2, tags);  // every element still there once
}
