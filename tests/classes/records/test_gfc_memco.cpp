// The memory store: owned copies in insertion order, results through the prototype, a cursor
// that does not wrap, and the failures of misuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/records/gfcmemco.h"
#include "frm_test_records.h"
#include "gfc_test_support.h"

using kv_test::Other_Record;
using kv_test::Test_Record;
using kv_test::ThrowsOutOfRange;
using kv_test::ThrowsOwn;
using kv_test::Unrelated_Record;

namespace {

class MemoryStore : public ::testing::Test {
protected:
    void Fill(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            Test_Record record(name);
            // The record dies at the end of the turn, so the store must have made its copy by the
            // time Insert returns.
            store.Insert(&record);
        }
    }
    // The held names in order, read with GetAt (moves the cursor).
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        // Each name is copied out at once, since the next GetAt refills the prototype that this
        // pointer leads to.
        for (int i = 0; i < store.GetCount(); ++i)
            names.push_back(static_cast<const char*>(static_cast<Test_Record*>(store.GetAt(i))->name));
        return names;
    }
    std::string CurrentName() {
        return static_cast<const char*>(static_cast<Test_Record*>(store.GetCurrent())->name);
    }

    // Must stay declared before the store, which is built with its address. Members are destroyed
    // in reverse order, so the prototype also outlives the store.
    Test_Record prototype;
    Gfc_Memory_Container store{&prototype};
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(MemoryStore, InsertKeepsACopyAndReturnsThePrototype) {
    Test_Record record("A", 5);
    Gfc_Contained* result = store.Insert(&record);
    // The result is not the caller's record and not the held copy but the prototype, refilled with
    // what was inserted.
    EXPECT_EQ(&prototype, result);
    EXPECT_EQ("A", std::string(prototype.name));
    EXPECT_EQ(5, prototype.value);
    record.value = 9;  // the store holds its own copy
    // GetAt refills the prototype from the held copy, which still has 5, although the caller's
    // record now says 9.
    EXPECT_EQ(5, static_cast<Test_Record*>(store.GetAt(0))->value);
    Fill({"B", "C"});
    EXPECT_EQ((Strings{"A", "B", "C"}), Names());
}

TEST_F(MemoryStore, EveryResultIsThePrototypeRefilled) {
    Fill({"A", "B"});
    Test_Record keyA("A"), keyB("B");
    Gfc_Contained* first = store.Find(&keyA);
    Gfc_Contained* second = store.Find(&keyB);
    // Both searches return the same address, so the first result now shows B. A caller who needs
    // two records at once has to copy the first.
    EXPECT_EQ(first, second);
    EXPECT_EQ(&prototype, second);
    EXPECT_EQ("B", std::string(prototype.name));
    // Changing the prototype does not change the held record.
    prototype.value = 42;
    // GetAt overwrites the 42 with the held value, which is still 0. A change to the prototype
    // reaches the store only through a call such as Update.
    EXPECT_EQ(0, static_cast<Test_Record*>(store.GetAt(1))->value);
}

TEST_F(MemoryStore, DuplicateInsertThrowsTheRootExceptionAndLeavesTheCursorOnTheHeldRecord) {
    Fill({"A", "B", "C"});
    Test_Record again("B", 3);
    EXPECT_TRUE(ThrowsOwn<Exc_Exception>([&] { store.Insert(&again); }));
    EXPECT_EQ(3, store.GetCount());
    // The cursor stands on the record that was in the way, so a caller can go on with Update to
    // replace it.
    EXPECT_EQ("B", CurrentName());
    // CurrentName has just refilled the prototype from the held B. Its 0 shows that the refused
    // record's 3 did not get into the store.
    EXPECT_EQ(0, prototype.value);
}

TEST_F(MemoryStore, RecordsOfAnotherTypeOrNoRecordAreRefusedWithTheSystemsExceptions) {
    Unrelated_Record unrelated;
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { store.Insert(&unrelated); }));
    // The type is checked before the record is added, so a refused Insert leaves the store empty.
    EXPECT_EQ(0, store.GetCount());
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { store.Insert(nullptr); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { store.IndexOf(nullptr); }));
    // Update needs a record at the cursor and throws Exc_Empty_Container on an empty store, so one
    // is inserted before its argument checks are tried.
    Fill({"A"});
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { store.Update(nullptr); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { store.Update(&unrelated); }));
    EXPECT_EQ((Strings{"A"}), Names());
}

TEST_F(MemoryStore, GetAtOutsideTheStoreThrowsWithTheBounds) {
    Fill({"A", "B"});
    // The upper bound reported is the count, 2, which is itself the first index refused. Valid
    // indexes here are 0 and 1.
    EXPECT_TRUE(ThrowsOutOfRange([&] { store.GetAt(2); }, 0, 2, 2));
    EXPECT_TRUE(ThrowsOutOfRange([&] { store.GetAt(-1); }, 0, 2, -1));
}

TEST_F(MemoryStore, FindOrRemoveOfAnAbsentKeyThrowsAndLeavesTheCursorOnTheLastRecord) {
    Fill({"A", "B", "C"});
    Test_Record absent("Z");
    // Puts the cursor on A first, so that finding it on C afterwards proves that the failed search
    // moved it. Callers cannot count on their old position after such a failure.
    store.GetFirst();
    EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { store.Find(&absent); }));
    EXPECT_EQ("C", CurrentName());
    store.GetFirst();
    EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { store.Remove(&absent); }));
    EXPECT_EQ((Strings{"A", "B", "C"}), Names());
}

TEST_F(MemoryStore, RemoveTakesTheKeyAndPutsTheCursorOnTheFirstRecord) {
    Fill({"A", "B", "C"});
    // Taken before the key is made, because the key is itself a Test_Record and raises the count
    // by one.
    const int before = Test_Record::live;
    Test_Record key("C");
    store.Remove(&key);
    EXPECT_EQ(before, Test_Record::live);  // the held copy was deleted, the key was made
    EXPECT_EQ("A", CurrentName());
    EXPECT_TRUE(store.IsFirst());
    // Puts the cursor on B, so RemoveCurrent deletes B and not A. The cursor then returns to the
    // first record, as it does after a removal by key.
    store.GetAt(1);
    store.RemoveCurrent();
    EXPECT_EQ("A", CurrentName());
    EXPECT_EQ((Strings{"A"}), Names());
}

TEST_F(MemoryStore, KeyedLookupsCompareTheHeldRecordWithTheKey) {
    EXPECT_EQ(-1, store.IndexOf(&prototype));  // an empty store is not walked
    Fill({"A", "B", "C"});
    // The key carries 99 while the held B has 0, and still matches: only the name decides.
    Test_Record keyB("B", 99), keyZ("Z");
    EXPECT_EQ(1, store.IndexOf(&keyB));
    EXPECT_EQ(-1, store.IndexOf(&keyZ));
    // Moves the cursor away from B, so that the check after Contains shows a move made by the
    // search.
    store.GetFirst();
    EXPECT_TRUE(store.Contains(&keyB));
    EXPECT_EQ("B", CurrentName());  // ready for Update or RemoveCurrent
    EXPECT_FALSE(store.Contains(&keyZ));
    // A record of a type derived from the held one matches by key as well.
    Other_Record otherB("B");
    // The held record does the comparing, so a key of a derived type is accepted as a Test_Record
    // with the name B.
    EXPECT_TRUE(store.Contains(&otherB));
}

TEST_F(MemoryStore, UpdateOverwritesTheRecordAtTheCursorWhateverItsKey) {
    Fill({"A", "B", "C"});
    Test_Record replacement("X", 4);
    store.GetFirst();
    store.GetNext();
    // Update does no search. The cursor is on the second record, so B is replaced by X, key and
    // value both, and keeps its place in the order.
    EXPECT_EQ(&prototype, store.Update(&replacement));
    EXPECT_EQ("X", std::string(prototype.name));
    EXPECT_EQ((Strings{"A", "X", "C"}), Names());
    Test_Record keyC("C", 8);
    // To update by key, Find must come first to set the cursor. It refills the prototype, not the
    // key, so keyC still has its 8 for the Update that follows.
    store.Find(&keyC);
    store.Update(&keyC);
    EXPECT_EQ(8, static_cast<Test_Record*>(store.GetAt(2))->value);
}

TEST_F(MemoryStore, CursorStopsAtBothEndsInsteadOfWrapping) {
    Fill({"A", "B", "C"});
    store.GetFirst();
    EXPECT_TRUE(store.IsFirst());
    EXPECT_FALSE(store.IsLast());
    EXPECT_EQ("B", std::string(static_cast<Test_Record*>(store.GetNext())->name));
    EXPECT_EQ("C", std::string(static_cast<Test_Record*>(store.GetNext())->name));
    EXPECT_TRUE(store.IsLast());
    EXPECT_TRUE(ThrowsOwn<Exc_Out_Of_Range>([&] { store.GetNext(); }));
    // The refused move left the cursor on C, so GetPrevious below leads to B.
    EXPECT_EQ("C", CurrentName());
    EXPECT_EQ("B", std::string(static_cast<Test_Record*>(store.GetPrevious())->name));
    store.GetPrevious();
    EXPECT_TRUE(ThrowsOwn<Exc_Out_Of_Range>([&] { store.GetPrevious(); }, [](Exc_Out_Of_Range& e) {
        // All three fields are zero here, whereas GetAt reports real bounds. A handler cannot work
        // out a position from this exception.
        EXPECT_EQ(0, e.GetLowerBound());
        EXPECT_EQ(0, e.GetUpperBound());
        EXPECT_EQ(0, e.GetAttempted());
    }));
    EXPECT_EQ("A", CurrentName());
    EXPECT_EQ("C", std::string(static_cast<Test_Record*>(store.GetLast())->name));
}

TEST_F(MemoryStore, OneRecordHasNeitherANextNorAPrevious) {
    Fill({"A"});
    EXPECT_TRUE(store.IsFirst());
    EXPECT_TRUE(store.IsLast());
    // The only record is first and last at once, so both moves are refused as out of range. An
    // empty store would throw Exc_Empty_Container instead.
    EXPECT_TRUE(ThrowsOwn<Exc_Out_Of_Range>([&] { store.GetNext(); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Out_Of_Range>([&] { store.GetPrevious(); }));
}

TEST_F(MemoryStore, AnEmptyStoreRefusesEveryCursorOperationAsEmpty) {
    // The calls are kept as functions with their names, so one loop can run them all and a failed
    // expectation says which call it was.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"GetCurrent", [&] { store.GetCurrent(); }},
        {"GetFirst", [&] { store.GetFirst(); }},
        {"GetLast", [&] { store.GetLast(); }},
        {"GetNext", [&] { store.GetNext(); }},
        {"GetPrevious", [&] { store.GetPrevious(); }},
        {"Update", [&] { store.Update(&prototype); }},
        {"RemoveCurrent", [&] { store.RemoveCurrent(); }},
    };
    for (const auto& call : calls) EXPECT_TRUE(ThrowsOwn<Exc_Empty_Container>(call.second)) << call.first;
    // Unlike the moves above, these two questions do not throw on an empty store. They answer
    // false, so false from both does not mean a record in the middle.
    EXPECT_FALSE(store.IsFirst());
    EXPECT_FALSE(store.IsLast());
    EXPECT_EQ(0, store.GetCount());
}

TEST_F(MemoryStore, HasNoQualifierAndNoAuxiliaryName) {
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"GetQualifier", [&] { store.GetQualifier(); }},
        {"GetAuxName", [&] { store.GetAuxName(); }},
        {"SetQualifier", [&] { store.SetQualifier("Entry"); }},
        {"SetAuxName", [&] { store.SetAuxName("Aux"); }},
    };
    // Setting a name is refused in the same way as asking for one, so code written for other
    // stores must expect this exception from both.
    for (const auto& call : calls) EXPECT_TRUE(ThrowsOwn<Exc_Not_Implemented>(call.second)) << call.first;
    Fill({"A"});
    store.Refresh();  // nothing to bring up to date
    EXPECT_EQ((Strings{"A"}), Names());
}

TEST(MemoryStoreLife, DeletesTheRecordsItHolds) {
    const int before = Test_Record::live;
    {
        // Declared before the store so that it is destroyed after it. The inner block ends both
        // before the last count is taken.
        Test_Record prototype;
        Gfc_Memory_Container store(&prototype);
        for (const char* name : {"A", "B", "C"}) {
            Test_Record record(name);
            store.Insert(&record);
        }
        // The three loop records are gone by now, so the only additions are the prototype and the
        // copies: 1 + 3 = 4.
        EXPECT_EQ(before + 4, Test_Record::live);  // the prototype and three copies
    }
    EXPECT_EQ(before, Test_Record::live);
}

TEST(MemoryStoreLife, RefusesANullPrototype) {
    // The null is refused in the constructor, so no store without a prototype comes into being and
    // the methods have one to refill.
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([] { Gfc_Memory_Container store(nullptr); }));
}
