/*
 * Exercises a dictionary that keeps entries in the order of Add and allows a key to repeat.
 * Look-up and removal by key act on the first match. A missing key gives Exc_Object_Not_Found or,
 * with an output argument, false, and WasFound tells how the last look-up went. Apart from
 * look-up, a position set by SetPosition and advanced by GetNext walks the keys.
 */
#include <gtest/gtest.h>

#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/base/gfcdict.h"
#include "gfc_test_support.h"

using kv_test::ThrowsOutOfRange;
using kv_test::ThrowsOwn;

namespace {

// Value first, key second: (name, id).
class Dictionary : public ::testing::Test {
protected:
    void SetUp() override {
        dict.Add(7, "first seven");
        dict.Add(3, "three");
        dict.Add(7, "second seven");
    }
    // This moves the dictionary's own position and leaves it one past the last key, so a test that
    // depends on the position must set it again afterwards.
    std::vector<unsigned> Keys() {
        std::vector<unsigned> keys;
        dict.SetPosition(0);
        for (int i = 0; i < dict.GetCount(); ++i) keys.push_back(dict.GetNext(true));
        return keys;
    }
    Gfc_Dictionary<CString, unsigned> dict;
};

}  // namespace

TEST_F(Dictionary, DuplicateKeysAreKeptAndTheFirstWins) {
    EXPECT_EQ(3, dict.GetCount());
    EXPECT_EQ((std::vector<unsigned>{7, 3, 7}), Keys());  // the order of Add
    EXPECT_EQ(CString("first seven"), dict.Lookup(7));
    EXPECT_TRUE(dict.WasFound());
    dict.Remove(7);  // only the first
    EXPECT_EQ((std::vector<unsigned>{3, 7}), Keys());
    EXPECT_EQ(CString("second seven"), dict.Lookup(7));
    dict.Remove(7);
    EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { dict.Remove(7); }));
    EXPECT_EQ(1, dict.GetCount());
}

TEST_F(Dictionary, MissingKeys) {
    EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { dict.Lookup(4); }));
    EXPECT_FALSE(dict.WasFound());
    CString out("untouched");
    EXPECT_FALSE(dict.Lookup(4, out));
    EXPECT_EQ(CString("untouched"), out);
    EXPECT_TRUE(dict.Lookup(3, out));
    EXPECT_EQ(CString("three"), out);
    EXPECT_TRUE(dict.WasFound());
}

TEST_F(Dictionary, IterationOverTheKeys) {
    dict.SetPosition(0);
    EXPECT_EQ(7u, dict.GetNext(false));
    EXPECT_EQ(7u, dict.GetNext(false));  // not moved
    EXPECT_EQ(0, dict.GetPosition());
    // Three steps from position 0 reach 3, one past the last entry; the step itself is allowed and
    // only the next read throws.
    for (int i = 0; i < 3; ++i) dict.GetNext(true);
    EXPECT_TRUE(ThrowsOutOfRange([&] { dict.GetNext(true); }, 0, 2, 3));
    // SetPosition accepts any of these values unchecked; the range check comes with GetNext.
    dict.SetPosition(-1);
    EXPECT_TRUE(ThrowsOutOfRange([&] { dict.GetNext(false); }, 0, 2, -1));
    dict.SetPosition(1);
    unsigned& key = dict.GetNext(true);
    EXPECT_EQ(3u, key);
    dict.Remove(3);  // the returned key is a copy: it outlives its entry
    EXPECT_EQ(3u, key);
}

TEST_F(Dictionary, AddReturnsTheEntryAndGrowsFourAtATime) {
    Gfc_Dictionary<int, int> numbers;
    EXPECT_EQ(0, numbers.GetCapacity());
    Gfc_Dictionary_Entry<int, int>& entry = numbers.Add(1, 100);
    EXPECT_EQ(100, entry.value);
    EXPECT_EQ(1, entry.key);
    EXPECT_EQ(1, entry.valid);
    EXPECT_EQ(4, numbers.GetCapacity());
    // The first Add made room for 4 entries, so the fifth is the one that raises the capacity to
    // 8.
    for (int k = 2; k <= 5; ++k) numbers.Add(k, k * 100);
    EXPECT_EQ(8, numbers.GetCapacity());
    EXPECT_EQ(500, numbers.Lookup(5));
    numbers.Lookup(5) = 555;  // the look-up gives the stored value
    EXPECT_EQ(555, numbers.Lookup(5));
}
