// The typed record table: its store made on first use by storage kind, results through its
// one prototype, the checks of its untyped face, copies and assignment, and the whole-table
// stream operators.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/records/frmcont.h"
#include "classes/records/frmstore.h"
#include "classes/records/gfcmemco.h"
#include "classes/scoped_stream_mode.h"
#include "frm_test_records.h"
#include "gfc_test_support.h"

using kv_test::Other_Record;
using kv_test::ScopedStreamMode;
using kv_test::Test_Record;
using kv_test::ThrowsOwn;
using kv_test::Unrelated_Record;

namespace {

using Table = Frm_Container<Test_Record>;
using Strings = std::vector<std::string>;

// A table class as the system writes them: it fixes the kind and clones itself.
class Memory_Table : public Table {
public:
    Memory_Table() : Table(Frm_Storage_Memory) {}
    Memory_Table(const Memory_Table& other) = default;
    // With copyContents set, the copy constructor runs, so cloning a memory table that already has
    // a store throws Exc_Not_Implemented just as copying it does. Without it the result is a new,
    // empty table. The caller owns either one.
    Frm_Container_Base* Clone(bool copyContents) override {
        return copyContents ? new Memory_Table(*this) : new Memory_Table;
    }
};

// The loop copies each record because initializer_list elements are const and Insert takes a plain
// pointer. That copy dies at the end of its round, so the store has to keep one of its own.
void Fill(Table& table, std::initializer_list<Test_Record> records) {
    for (Test_Record record : records) table.Insert(&record);
}

// Gives the records in index order as text, a record A with value 1 becoming "A=1". Each one is
// turned into text before the next GetAt, because GetAt answers with the same object every time
// and overwrites it.
Strings Held(Table& table) {
    Strings held;
    for (int i = 0; i < table.GetCount(); ++i) {
        Test_Record* record = table.GetAt(i);
        held.push_back(std::string(record->name) + "=" + std::to_string(record->value));
    }
    return held;
}

// Every operation that needs the store, called through the untyped face.
std::vector<std::pair<const char*, std::function<void(Frm_Container_Base&)>>> StoreOperations() {
    // Static because the lambdas below use it without a capture and run after this function has
    // returned.
    static Test_Record key("A");
    // The names serve as failure messages. GetStreamFlag is reached through a cast down to Table,
    // so a table handed to these calls must really be one.
    return {
        {"GetAt", [](Frm_Container_Base& t) { t.GetAt(0); }},
        {"Insert", [](Frm_Container_Base& t) { t.Insert(&key); }},
        {"Remove", [](Frm_Container_Base& t) { t.Remove(&key); }},
        {"Update", [](Frm_Container_Base& t) { t.Update(&key); }},
        {"RemoveCurrent", [](Frm_Container_Base& t) { t.RemoveCurrent(); }},
        {"Find", [](Frm_Container_Base& t) { t.Find(&key); }},
        {"GetCurrent", [](Frm_Container_Base& t) { t.GetCurrent(); }},
        {"GetFirst", [](Frm_Container_Base& t) { t.GetFirst(); }},
        {"GetLast", [](Frm_Container_Base& t) { t.GetLast(); }},
        {"GetNext", [](Frm_Container_Base& t) { t.GetNext(); }},
        {"GetPrevious", [](Frm_Container_Base& t) { t.GetPrevious(); }},
        {"IndexOf", [](Frm_Container_Base& t) { t.IndexOf(&key); }},
        {"Contains", [](Frm_Container_Base& t) { t.Contains(&key); }},
        {"GetQualifier", [](Frm_Container_Base& t) { t.GetQualifier(); }},
        {"GetAuxName", [](Frm_Container_Base& t) { t.GetAuxName(); }},
        {"IsFirst", [](Frm_Container_Base& t) { t.IsFirst(); }},
        {"IsLast", [](Frm_Container_Base& t) { t.IsLast(); }},
        {"GetCount", [](Frm_Container_Base& t) { t.GetCount(); }},
        {"Refresh", [](Frm_Container_Base& t) { t.Refresh(); }},
        {"SetQualifier", [](Frm_Container_Base& t) { t.SetQualifier("Entry"); }},
        {"SetAuxName", [](Frm_Container_Base& t) { t.SetAuxName("Aux"); }},
        {"GetStreamFlag", [](Frm_Container_Base& t) { static_cast<Table&>(t).GetStreamFlag(); }},
    };
}

}  // namespace

// All operations run one after another on the same table, so a first failure that left something
// usable behind would show up as a later call that does not throw. The copy and the assignment
// must pass quietly, since the kind is checked only when a store is needed.
TEST(RecordTableKinds, AnUnknownKindFailsOnFirstUseAndOnEveryUseAfter) {
    for (int kind : {3, -1, 100}) {
        Table table(kind);
        Table copy(table);  // building and copying need no store
        copy = table;
        for (const auto& op : StoreOperations()) {
            // The second callback looks at the caught exception and requires its runtime class to
            // be Exc_Bad_Parameter itself.
            EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { op.second(table); }, [](Exc_Bad_Parameter& e) {
                EXPECT_EQ(RUNTIME_CLASS(Exc_Bad_Parameter), e.GetRuntimeClass());
            })) << "kind " << kind << ", " << op.first;
        }
    }
}

// A store of a medium as the Windows-bound half registers one: it keeps its records in
// memory and the names the table gives it.
class Test_Medium_Store : public Gfc_Memory_Container {
public:
    explicit Test_Medium_Store(Gfc_Contained* prototype) : Gfc_Memory_Container(prototype) { ++made; }
    // The built-in memory store refuses SetQualifier with Exc_Not_Implemented. These four
    // overrides keep the names in members instead, and the references they return stay valid only
    // as long as the store does.
    const CString& GetQualifier() override { return m_qualifier; }
    const CString& GetAuxName() override { return m_auxName; }
    const CString& SetQualifier(const CString& qualifier) override { return m_qualifier = qualifier; }
    const CString& SetAuxName(const CString& auxName) override { return m_auxName = auxName; }

    // Has the signature Frm_RegisterStore takes, so its address can be registered for a storage
    // kind.
    static Gfc_Container* Make(Gfc_Contained* prototype) { return new Test_Medium_Store(prototype); }
    // Counts every store built in the whole program, so a test sets it to 0 before the step it
    // wants to measure.
    static int made;

private:
    CString m_qualifier;
    CString m_auxName;
};
int Test_Medium_Store::made = 0;

TEST(RecordTableKinds, AMediumKindWithoutARegisteredStoreFailsOnEveryUseUntilOneIsRegistered) {
    // This program registers no store of a medium: its tables fail as a program's would that
    // forgot to.
    for (int kind : {Frm_Storage_Registry, Frm_Storage_Fixed_Len_File}) {
        SCOPED_TRACE(kind);
        // Used only while nothing is registered. The steps below build new tables, so each one
        // meets the registration in force at its own first use.
        Table table(kind);
        for (const auto& op : StoreOperations())
            EXPECT_TRUE(ThrowsOwn<Exc_Not_Implemented>([&] { op.second(table); })) << op.first;

        Frm_RegisterStore(kind, &Test_Medium_Store::Make);
        Test_Medium_Store::made = 0;
        Table registered(kind);
        registered.SetQualifier("Entry");
        Fill(registered, {Test_Record("A", 1)});
        EXPECT_EQ((Strings{"A=1"}), Held(registered));
        EXPECT_EQ(CString("Entry"), registered.GetQualifier());
        // SetQualifier, Insert, GetCount, GetAt and GetQualifier have all run by now, and one
        // store served them all.
        EXPECT_EQ(1, Test_Medium_Store::made);

        // A null function takes the registration back. It is shared by the whole program, so
        // leaving it in place would change what later tests see for this kind.
        Frm_RegisterStore(kind, nullptr);
        Table unregistered(kind);
        EXPECT_TRUE(ThrowsOwn<Exc_Not_Implemented>([&] { unregistered.GetCount(); }));
        EXPECT_EQ((Strings{"A=1"}), Held(registered)) << "a store made before stays";
    }
    // Registration checks the kind at once, unlike building a table, which accepts 3 or -1 and
    // fails at first use.
    for (int kind : {3, -1}) EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { Frm_RegisterStore(kind, &Test_Medium_Store::Make); }));
}

TEST(RecordTableKinds, MemoryTablesTakeARegisteredStoreAndTheirBuiltInOneAgainWhenItGoes) {
    Frm_RegisterStore(Frm_Storage_Memory, &Test_Medium_Store::Make);
    Test_Medium_Store::made = 0;
    Table replaced(Frm_Storage_Memory);
    // The first Insert makes the store, so this has to come before the registration is withdrawn
    // for the count to reach 1.
    Fill(replaced, {Test_Record("A", 1)});
    EXPECT_EQ(1, Test_Medium_Store::made);

    // A failed EXPECT above does not end the test, so this still runs and memory tables in later
    // tests get their built-in store back.
    Frm_RegisterStore(Frm_Storage_Memory, nullptr);
    Table builtIn(Frm_Storage_Memory);
    Fill(builtIn, {Test_Record("B", 2)});
    EXPECT_EQ((Strings{"B=2"}), Held(builtIn));
    EXPECT_EQ(1, Test_Medium_Store::made) << "the built-in store, not the one registered before";
}

TEST(RecordTableKinds, NewRecordAndCreateIteratorMakeNoStore) {
    // On a table of an unknown kind any store would fail: these two must not need one.
    Table table(3);
    // Taken after the table is built, so records made during its construction are not counted
    // among the two expected below.
    const int live = Test_Record::live;
    std::unique_ptr<Gfc_Contained> untyped(static_cast<Frm_Container_Base&>(table).NewRecord());
    std::unique_ptr<Test_Record> typed(table.NewRecord());
    EXPECT_EQ(live + 2, Test_Record::live);
    EXPECT_NE(untyped.get(), typed.get());
    EXPECT_EQ("", std::string(typed->name));
    std::unique_ptr<Frm_Iterator_Base> iterator(table.CreateIterator());
    EXPECT_EQ(&table, iterator->GetContainer());
    // Confirms that this table cannot get a store, which is what makes the calls above prove that
    // they asked for none.
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { table.GetCount(); }));
}

TEST(RecordTablePrototype, ResultsAreThePrototypeReplacedByTheNextCallWhileClonesBelongToTheCaller) {
    Table table(Frm_Storage_Memory);
    Fill(table, {Test_Record("A", 1), Test_Record("B", 2)});
    Test_Record keyA("A"), keyB("B");
    Test_Record* first = table.Find(&keyA);
    // The clone has to be taken before the second Find, which rewrites the object that first
    // points to. Afterwards first shows B with 2, while the clone still holds A with 1.
    std::unique_ptr<Gfc_Contained> kept(first->Clone(true));
    Test_Record* second = table.Find(&keyB);
    EXPECT_EQ(first, second);
    EXPECT_EQ("B", std::string(first->name));  // the first result now shows the second record
    EXPECT_EQ(2, first->value);
    const Test_Record& mine = static_cast<const Test_Record&>(*kept);
    EXPECT_EQ("A", std::string(mine.name));
    EXPECT_EQ(1, mine.value);
    // Every read answers with the same object, the untyped face too.
    Frm_Container_Base& untyped = table;
    EXPECT_EQ(static_cast<Gfc_Contained*>(first), untyped.GetAt(0));
    EXPECT_EQ(static_cast<Gfc_Contained*>(first), untyped.GetLast());
    EXPECT_EQ(first, table.GetFirst());
    EXPECT_EQ("A", std::string(first->name));
}

TEST(RecordTableForwarding, TypedOperationsReachTheMemoryStore) {
    Table table(Frm_Storage_Memory);
    Fill(table, {Test_Record("A", 1), Test_Record("B", 2), Test_Record("C", 3)});
    // The key carries 20 while the stored B holds 2, yet IndexOf and Contains still find it:
    // records are matched by name, not by value. Update then brings the 20 into the table.
    Test_Record keyB("B", 20), keyZ("Z");
    EXPECT_EQ(1, table.IndexOf(&keyB));
    EXPECT_EQ(-1, table.IndexOf(&keyZ));
    EXPECT_TRUE(table.Contains(&keyB));
    EXPECT_EQ(20, table.Update(&keyB)->value);  // Contains left the cursor on B
    Test_Record* next = table.GetNext();
    EXPECT_EQ("C", std::string(next->name));
    // Comparing the pointers is not the only purpose: GetFirst also moves the cursor to A, which
    // the IsFirst check depends on.
    EXPECT_EQ(next, table.GetFirst());  // both answers are the prototype
    EXPECT_TRUE(table.IsFirst());
    table.GetLast();
    EXPECT_TRUE(table.IsLast());
    // The cursor steps back from C to B, so RemoveCurrent takes out B. Removing A by key then
    // leaves only C=3.
    EXPECT_EQ("B", std::string(table.GetPrevious()->name));
    table.RemoveCurrent();
    Test_Record keyA("A");
    table.Remove(&keyA);
    table.Refresh();
    EXPECT_EQ((Strings{"C=3"}), Held(table));
    EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { table.Find(&keyZ); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Not_Implemented>([&] { table.SetQualifier("Entry"); }));
    table.Insert(&keyZ);
    // The first Insert of Z succeeded and the second is refused as a duplicate, so the count below
    // is 2, for C and Z.
    EXPECT_TRUE(ThrowsOwn<Exc_Exception>([&] { table.Insert(&keyZ); }));
    EXPECT_EQ(2, table.GetCount());
}

TEST(RecordTableUntyped, RecordsOfAnotherTypeAreRefusedAndChangeNothing) {
    Table table(Frm_Storage_Memory);
    Fill(table, {Test_Record("A", 1)});
    Frm_Container_Base& untyped = table;
    // It shares the name A with the stored record but has the value 5. If the type check let it
    // through, Update would leave A=5 and Remove an empty table, and the Held comparison would
    // catch both.
    Other_Record derived("A", 5);      // derives from the record type: not exactly it
    Unrelated_Record unrelated;
    const std::vector<std::pair<const char*, std::function<void(Gfc_Contained*)>>> calls = {
        {"Insert", [&](Gfc_Contained* r) { untyped.Insert(r); }},
        {"Remove", [&](Gfc_Contained* r) { untyped.Remove(r); }},
        {"Update", [&](Gfc_Contained* r) { untyped.Update(r); }},
        {"Find", [&](Gfc_Contained* r) { untyped.Find(r); }},
        {"IndexOf", [&](Gfc_Contained* r) { untyped.IndexOf(r); }},
        {"Contains", [&](Gfc_Contained* r) { untyped.Contains(r); }},
    };
    for (const auto& call : calls) {
        // The casts give both pointers the one type that a braced list needs.
        for (Gfc_Contained* record : {static_cast<Gfc_Contained*>(&derived), static_cast<Gfc_Contained*>(&unrelated)}) {
            EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { call.second(record); })) << call.first;
        }
        // Checked after each operation rather than once at the end, so a change is reported under
        // the name of the call that made it.
        EXPECT_EQ((Strings{"A=1"}), Held(table)) << call.first;
    }
    // A record of exactly the type goes through, and the answer is the prototype.
    Test_Record keyA("A", 7);
    Gfc_Contained* found = untyped.Find(&keyA);
    EXPECT_EQ(static_cast<Gfc_Contained*>(table.GetCurrent()), found);
    EXPECT_TRUE(untyped.Contains(&keyA));
    EXPECT_EQ(0, untyped.IndexOf(&keyA));
    // The key holds 7, so the stored A goes from 1 to 7, showing that the untyped Update writes
    // through to the same store.
    untyped.Update(&keyA);
    EXPECT_EQ((Strings{"A=7"}), Held(table));
}

TEST(RecordTableUntyped, ANullRecordFailsBeforeAnyStoreIsMade) {
    // Kind 3 would fail with Exc_Bad_Parameter if a store were asked for.
    Table table(3);
    Frm_Container_Base& untyped = table;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"Insert", [&] { untyped.Insert(nullptr); }},   {"Remove", [&] { untyped.Remove(nullptr); }},
        {"Update", [&] { untyped.Update(nullptr); }},   {"Find", [&] { untyped.Find(nullptr); }},
        {"IndexOf", [&] { untyped.IndexOf(nullptr); }}, {"Contains", [&] { untyped.Contains(nullptr); }},
    };
    // Exc_Null_Ptr rather than Exc_Bad_Parameter shows that the null check comes before the store
    // is asked for.
    for (const auto& call : calls) EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>(call.second)) << call.first;
    // The typed operations hand a null record to the store, which refuses it the same way.
    Table memory(Frm_Storage_Memory);
    // The cast makes the argument a Test_Record pointer, so the typed Insert is the one called.
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { memory.Insert(static_cast<Test_Record*>(nullptr)); }));
}

TEST(RecordTableCopies, ACopyOpensAStoreOfItsOwn) {
    Memory_Table table;
    Memory_Table fresh(table);  // copied before first use
    Fill(table, {Test_Record("A")});
    // The record went into table after the copy was made. A count of 0 shows that the two do not
    // share a store.
    EXPECT_EQ(0, fresh.GetCount());
    // A memory store has no qualifier to hand on, so a used memory table cannot be copied.
    EXPECT_TRUE(ThrowsOwn<Exc_Not_Implemented>([&] { Memory_Table copy(table); }));
    std::unique_ptr<Frm_Container_Base> clone(fresh.Clone(false));
    // Clone returns a base pointer, so the cast checks that the clone is still a Memory_Table and
    // not just a table of the same kind.
    EXPECT_NE(nullptr, dynamic_cast<Memory_Table*>(clone.get()));
    EXPECT_EQ(0, clone->GetCount());
}

TEST(RecordTableCopies, AssignmentDropsTheStoreAndTakesTheOthersKind) {
    Table table(Frm_Storage_Memory);
    Fill(table, {Test_Record("A")});
    // Assignment normally drops the store, so without a guard for this case the count would be 0
    // instead of 1.
    table = table;  // assigning to itself changes nothing
    EXPECT_EQ(1, table.GetCount());
    Table memory(Frm_Storage_Memory);
    table = memory;
    EXPECT_EQ(0, table.GetCount());  // a new, empty store
    Table unknown(3);
    // Taking over kind 3 raises nothing here. The failure comes with GetCount, the first call that
    // needs a store.
    table = unknown;
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { table.GetCount(); }));
}

TEST(RecordTableBase, DefaultsOfTheUntypedFace) {
    Table table(Frm_Storage_Memory);
    Frm_Container_Base& base = table;
    // Table does not override Clone, so the base version answers and refuses. A table class that
    // is to be cloned has to supply its own, as Memory_Table does.
    EXPECT_TRUE(ThrowsOwn<Exc_Not_Implemented>([&] { base.Clone(true); }));
    EXPECT_FALSE(base.IsShellContainer());
    EXPECT_EQ(FALSE, base.CanAcceptDrop(nullptr, 0));
    EXPECT_EQ(0, base.DoDrop(nullptr, 0, 0, 0, POINT{0, 0}));
    base.NotifyViews(base.DoDrop(nullptr, 0, 0, 0, POINT{0, 0}), nullptr);  // unchanged: nothing to do
}

TEST(RecordTableText, WholeTableWrittenWithTheTablesFlag) {
    Table table(Frm_Storage_Memory);
    struct Case {
        bool flag;
        const char* text;
    };
    {
        std::ostringstream os;
        ScopedStreamMode mode(os, Stm_Flag_Delimiters);
        os << table;
        // An empty table still writes its count and the closing mark, so a reader can tell it from
        // missing text.
        EXPECT_EQ("(0 ,)", os.str());
    }
    Fill(table, {Test_Record("R1"), Test_Record("R2")});
    // The text is the count followed by the records, each with its own separator. The table's flag
    // reaches every record as it is written, which adds the star to R1 and R2.
    for (const Case& c : {Case{false, "(2 ,R1 ,R2 ,)"}, Case{true, "(2 ,R1* ,R2* ,)"}}) {
        table.SetStreamFlag(c.flag);
        std::ostringstream os;
        ScopedStreamMode mode(os, Stm_Flag_Delimiters);
        os << table;
        EXPECT_EQ(c.text, os.str());
        // Holds in both rounds, so the record has the table's flag only while it is being written
        // and is set back to false afterwards.
        EXPECT_FALSE(table.GetCurrent()->GetStreamFlag());
        EXPECT_EQ(c.flag, table.GetStreamFlag());
    }
}

TEST(RecordTableText, ReadingMergesAndRoundTrips) {
    Table table(Frm_Storage_Memory);
    Fill(table, {Test_Record("A", 1), Test_Record("B", 2)});
    {
        // The leading 2 counts the records in the text, not those the table ends up with. B is
        // already held and goes from 2 to 5, C is new, and A is not mentioned and stays, giving
        // three records.
        std::istringstream is("(2 ,B=5 ,C=3 ,)");
        ScopedStreamMode mode(is, Stm_Flag_Delimiters);
        is >> table;
        EXPECT_FALSE(is.fail());
    }
    EXPECT_EQ((Strings{"A=1", "B=5", "C=3"}), Held(table));

    std::ostringstream os;
    ScopedStreamMode outMode(os, Stm_Flag_Delimiters);
    os << table;
    // Starts empty, so everything it holds at the end must have come from the text.
    Table copy(Frm_Storage_Memory);
    std::istringstream is(os.str());
    ScopedStreamMode inMode(is, Stm_Flag_Delimiters);
    is >> copy;
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(Held(table), Held(copy));
}

TEST(RecordTableText, ReadingStopsAtTheFirstDamagedRecord) {
    Table table(Frm_Storage_Memory);
    table.SetStreamFlag(true);
    // The count promises three records, but the second is damaged. A is stored before that point,
    // and C is never stored although its own text is sound.
    std::istringstream is("(3 ,A* ,# ,C ,)");
    ScopedStreamMode mode(is, Stm_Flag_Delimiters);
    const int live = Test_Record::live;
    is >> table;
    EXPECT_TRUE(is.fail());
    EXPECT_EQ((Strings{"A=0"}), Held(table));
    // The record notes the flag it saw during reading, and the stored copy carries that note. It
    // shows that the table's flag is set on the record before its text is read, not after.
    EXPECT_TRUE(table.GetAt(0)->flagWhileRead);
    EXPECT_EQ(live + 1, Test_Record::live);  // the held copy; the local record is gone
}

TEST(RecordTableText, AFailedStreamIsLeftAloneAndMakesNoStore) {
    Table unknown(3);  // any store would fail
    std::istringstream is("(1 ,A ,)");
    ScopedStreamMode inMode(is, Stm_Flag_Delimiters);
    // Set before reading, so the operator has to return without touching the table. Asking for a
    // store of kind 3 would throw and end the test here.
    is.setstate(std::ios_base::failbit);
    is >> unknown;
    std::ostringstream os;
    ScopedStreamMode outMode(os, Stm_Flag_Delimiters);
    os.setstate(std::ios_base::badbit);
    os << unknown;
    // The error state has to be cleared before the stream is used again, or the write below would
    // also produce nothing. The delimiter mode set above is still in force.
    os.clear();
    EXPECT_EQ("", os.str());
    // A table class is streamed through the same operators.
    Memory_Table table;
    Fill(table, {Test_Record("R1")});
    os << table;
    EXPECT_EQ("(1 ,R1 ,)", os.str());
}
