// Iterators over record tables: walks through the table's one cursor, function objects, the
// untyped face, and skip iterators that visit only what their filter accepts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/records/frmcont.h"
#include "classes/records/frmskit.h"
#include "frm_test_records.h"
#include "gfc_test_support.h"

using kv_test::Test_Record;
using kv_test::ThrowsOwn;

namespace {

using Table = Frm_Container<Test_Record>;
using Strings = std::vector<std::string>;

// The cast is unchecked, so callers must pass a Test_Record. A null record becomes "(null)", so a
// walk with no current record fails as a text mismatch.
std::string NameOf(Gfc_Contained* record) {
    return record ? std::string(static_cast<Test_Record*>(record)->name) : "(null)";
}

// Records every record it is called with, and the object it was given.
class Collector : public Gfc_Unary_Function<Test_Record, void>,
                  public Gfc_Unary_Function<Gfc_Contained, void> {
public:
    void operator()(Test_Record* record) override {
        names.push_back(NameOf(record));
        objects.push_back(record);
    }
    // Forwards to the typed overload, so both faces fill the same two lists. Without the cast to
    // Test_Record* the call would pick this same overload and recurse without end.
    void operator()(Gfc_Contained* record) override { operator()(static_cast<Test_Record*>(record)); }
    Strings names;
    // Kept to compare addresses. The contents behind these pointers change as the walk goes on,
    // which is why the names are copied separately.
    std::vector<Test_Record*> objects;
};

// Knows only the untyped records.
class UntypedOnly : public Gfc_Unary_Function<Gfc_Contained, void> {
public:
    // Counts calls so that a test can tell a refusal before the first record from one that comes
    // in the middle of a walk.
    void operator()(Gfc_Contained*) override { ++calls; }
    int calls = 0;
};

// Accepts records whose value is even.
class EvenValues : public Gfc_Unary_Function<Test_Record, bool> {
public:
    bool operator()(Test_Record* record) override { return record->value % 2 == 0; }
};

class TableOfThree : public ::testing::Test {
protected:
    void SetUp() override {
        // Insert gets the address of the loop variable, which is gone after each turn. The fixture
        // therefore relies on the memory store holding copies of its own.
        for (Test_Record record : {Test_Record("A", 1), Test_Record("B", 2), Test_Record("C", 3)})
            table.Insert(&record);
    }
    // Every record of a walk by First and Next.
    template <class Iterator>
    Strings Walk(Iterator& it) {
        Strings names;
        // Each name is turned into a string before Next, because the next move refills the same
        // record object.
        for (it.First(); !it.IsDone(); it.Next()) names.push_back(NameOf(it.Current()));
        return names;
    }
    Table table{Frm_Storage_Memory};
};

}  // namespace

TEST_F(TableOfThree, WalksInTheStoresOrderAndEndsDone) {
    Frm_Iterator<Test_Record> it(&table);
    EXPECT_EQ(3, it.GetCount());
    EXPECT_EQ((Strings{"A", "B", "C"}), Walk(it));
    EXPECT_TRUE(it.IsDone());
    it.Last();
    // Last stands on the final record, so the walk is not done yet. It takes one more step, here
    // by the postfix operator, to end it.
    EXPECT_FALSE(it.IsDone());
    EXPECT_EQ("C", NameOf(it.Current()));
    it++;
    EXPECT_TRUE(it.IsDone());
}

TEST_F(TableOfThree, ForEachCallsTheFunctionWithThePrototypeHoldingEachRecord) {
    Frm_Iterator<Test_Record> it(&table);
    Collector collect;
    // Collector derives from two function types, and the cast names the face that is passed on,
    // here the typed one.
    it.ForEach(static_cast<Gfc_Unary_Function<Test_Record, void>&>(collect));
    EXPECT_EQ((Strings{"A", "B", "C"}), collect.names);
    ASSERT_EQ(3u, collect.objects.size());
    EXPECT_EQ(collect.objects[0], collect.objects[2]);  // one object, three contents
    // The address handed to the function is the one GetCurrent returns, so a function that keeps
    // the pointer will later see other contents behind it.
    EXPECT_EQ(table.GetCurrent(), collect.objects[0]);
}

TEST_F(TableOfThree, TheUntypedFaceForwardsToTheTypedIterator) {
    // The caller owns the iterator that CreateIterator returns, and it is deleted here through its
    // untyped base.
    std::unique_ptr<Frm_Iterator_Base> it(table.CreateIterator());
    EXPECT_EQ(&table, it->GetContainer());
    EXPECT_EQ(3, it->GetCount());
    Strings names;
    for (it->First(); !it->IsDone(); it->Next()) names.push_back(NameOf(it->Current()));
    EXPECT_EQ((Strings{"A", "B", "C"}), names);
    Collector collect;
    // Passed through its untyped face, the collector is still accepted, since the object is also a
    // function on Test_Record. The next test shows what happens when it is not.
    it->ForEach(static_cast<Gfc_Unary_Function<Gfc_Contained, void>&>(collect));
    EXPECT_EQ((Strings{"A", "B", "C"}), collect.names);
}

TEST_F(TableOfThree, UntypedForEachRefusesAFunctionOfTheWrongRecordType) {
    std::unique_ptr<Frm_Iterator_Base> it(table.CreateIterator());
    UntypedOnly untyped;
    // UntypedOnly fits the parameter type but has no Test_Record face, so the check is on the
    // object's real type at run time. The count of zero shows that it comes before the first call.
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { it->ForEach(untyped); }));
    EXPECT_EQ(0, untyped.calls);
}

TEST_F(TableOfThree, CurrentBeforeAnyMoveIsTheTablesCurrentRecord) {
    Test_Record keyB("B");
    // Find leaves the cursor on B, and building the iterator does not move it. Current therefore
    // answers B without a call to First.
    table.Find(&keyB);
    Frm_Iterator<Test_Record> it(&table);
    EXPECT_FALSE(it.IsDone());
    EXPECT_EQ("B", NameOf(it.Current()));
}

TEST_F(TableOfThree, IteratorsShareTheTablesOneCursor) {
    Frm_Iterator<Test_Record> first(&table), second(&table);
    first.First();
    EXPECT_EQ("A", NameOf(first.Current()));
    // Moves the shared cursor back to A and then on to B, while the first iterator still counts
    // itself on its first record.
    second.First();
    second.Next();
    // The first iterator's record is the table's prototype, now holding B.
    EXPECT_EQ("B", NameOf(first.Current()));
    // And its next move goes on from where the other one left the cursor.
    first.Next();
    EXPECT_EQ("C", NameOf(first.Current()));
    // By its own count it stands on its second record, so it tries one more move, past the
    // store's end.
    EXPECT_FALSE(first.IsDone());
    // The first iterator has made two moves of three, but the cursor is already on C. The memory
    // store does not wrap, so its exception reaches the caller.
    EXPECT_TRUE(ThrowsOwn<Exc_Out_Of_Range>([&] { first.Next(); }));
}

TEST(RecordIterator, AnEmptyTableIsDoneAtOnceAndCallsNothing) {
    Table table(Frm_Storage_Memory);
    Frm_Iterator<Test_Record> it(&table);
    // The memory store's own GetFirst throws Exc_Empty_Container when it is empty. Through the
    // iterator the same case only ends the walk.
    it.First();
    EXPECT_TRUE(it.IsDone());
    it.Last();
    EXPECT_TRUE(it.IsDone());
    Collector collect;
    it.ForEach(static_cast<Gfc_Unary_Function<Test_Record, void>&>(collect));
    EXPECT_TRUE(collect.names.empty());
}

TEST(RecordIterator, LastOverOneRecordStandsOnIt) {
    Table table(Frm_Storage_Memory);
    Test_Record only("A");
    table.Insert(&only);
    Frm_Iterator<Test_Record> it(&table);
    it.Last();
    EXPECT_FALSE(it.IsDone());
    EXPECT_EQ("A", NameOf(it.Current()));
}

TEST(RecordIterator, WithoutATableItIsDoneAndCountsNothing) {
    Frm_Iterator<Test_Record> it(nullptr);
    EXPECT_EQ(nullptr, it.Current());
    EXPECT_EQ(0, it.GetCount());
    it.First();
    EXPECT_TRUE(it.IsDone());
    it.Last();
    EXPECT_TRUE(it.IsDone());
    EXPECT_EQ(nullptr, it.GetContainer());
}

TEST(RecordIterator, FailuresOfTheTablePassThrough) {
    // Neither the table nor the iterator objects to this storage value when built. The failure
    // comes with the first move, and the iterator lets it through.
    Table table(3);
    Frm_Iterator<Test_Record> it(&table);
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { it.First(); }));
}

TEST_F(TableOfThree, SkipIteratorsVisitOnlyWhatTheFilterAccepts) {
    for (const char* name : {"D", "E"}) {
        Test_Record record(name, name[0] == 'D' ? 4 : 5);
        table.Insert(&record);
    }
    // Values: A 1, B 2, C 3, D 4, E 5.
    EvenValues even;
    // The iterator is given only the addresses of the table and the filter, so both are declared
    // before it and outlive it.
    Frm_Skip_Iterator<Test_Record> it(&table, &even);
    EXPECT_EQ((Strings{"B", "D"}), Walk(it));
    // The last held record is E with 5, which the filter refuses, so Last has to go back to D with
    // 4.
    it.Last();
    EXPECT_EQ("D", NameOf(it.Current()));
    Collector collect;
    it.ForEach(static_cast<Gfc_Unary_Function<Test_Record, void>&>(collect));
    EXPECT_EQ((Strings{"B", "D"}), collect.names);
}

TEST_F(TableOfThree, ASkipIteratorThatFindsNothingIsDone) {
    class None : public Gfc_Unary_Function<Test_Record, bool> {
        bool operator()(Test_Record*) override { return false; }
    } none;
    Frm_Skip_Iterator<Test_Record> it(&table, &none);
    // With no record accepted, the search runs off the end and the walk is done, with no
    // exception. Last does the same from the other end.
    it.First();
    EXPECT_TRUE(it.IsDone());
    it.Last();
    EXPECT_TRUE(it.IsDone());
}

TEST_F(TableOfThree, ASkipIteratorWithoutAFilterRefusesToMove) {
    Frm_Skip_Iterator<Test_Record> it(&table, nullptr);
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { it.First(); }, [](Exc_Bad_Parameter& e) {
        std::vector<std::string> fields;
        Exc_Bad_Parameter::Fields(e, [&](const char*, const CString& value) { fields.push_back(std::string(value)); });
        // The operation reported is "next" although the caller used First, so the field does not
        // tell which public call was made.
        EXPECT_EQ((std::vector<std::string>{"Frm_Skip_Iterator", "next", "m_pFilter",
                                            "The skip iterator has a NULL filter."}),
                  fields);
    }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { it.Next(); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { it.Last(); }));
}
