// Reading, finding and moving through a fixed-length record file, and the failures of each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "classes/base/exc_runtime.h"
#include "classes/records/frmcont.h"
#include "classes/gfc_test_support.h"
#include "filfixco_test_support.h"

using kv_test::Fixed_Record;
using kv_test::ThrowsFileDatabase;

namespace {

// Checks how a record store on a fixed-length file keeps its cursor, looks up keys and reports
// failures. The fixture gives each test a new store bound to one prototype record, and Fill lays
// out live and free slots from a string of letters. Records read through the store come back in
// that prototype, so a later read replaces what an earlier pointer shows. The cursor holds a slot
// number, which differs from a record's index once a slot before it is free. Some tests open a
// second store on the same file to show which calls notice outside changes.
class FilFixcoCursor : public kv_test::Fixed_Store_Test {
protected:
    void SetUp() override {
        Fixed_Store_Test::SetUp();
        m_store.reset(new Fil_Fixed_Len_Container(&m_prototype));
    }
    // Inserts a record per letter, in slot order, value 1, 2, ...; then frees the slots of the
    // letters '.'.
    void Fill(const char* names) {
        int value = 0;
        for (const char* name = names; *name; ++name) {
            CString text(*name);
            // The name is built before value goes up, so it carries the slot index: in ".AB.C."
            // the dots become x0 and x3 and x5, while their values are 1, 4 and 6.
            if (*name == '.') text.Format("x%d", value);
            Fixed_Record record(text, ++value);
            m_store->Insert(&record);
        }
        // Removal waits until the whole string is inserted. An insert takes a freed slot again, so
        // freeing a dot early would let the next letter move into its place and spoil the layout.
        for (const char* name = names; *name; ++name) {
            if (*name != '.') continue;
            CString text;
            // The offset in the string equals the number the first pass put in the name, so the
            // key matches exactly that placeholder.
            text.Format("x%d", static_cast<int>(name - names));
            Fixed_Record key(text);
            m_store->Remove(&key);
        }
    }
    // Returns a copy of the name, which stays valid when the next read overwrites the prototype
    // behind the pointer.
    CString Name(Gfc_Contained* record) const { return Gfc_Reference_Cast<Fixed_Record>(*record).name; }

    // Declared before the store, so it is destroyed after it; the store keeps handing out this
    // object's address.
    Fixed_Record m_prototype;
    std::unique_ptr<Fil_Fixed_Len_Container> m_store;
};

}  // namespace

TEST_F(FilFixcoCursor, InsertLeavesNoCurrentRecord) {
    Fixed_Record a("A", 1), b("B", 2);
    m_store->Insert(&a);
    m_store->Insert(&b);
    EXPECT_EQ(-1, m_store->GetCursor());
    // With records present but no cursor, the code is the one for an invalid record, not the one
    // for an empty store.
    EXPECT_TRUE(ThrowsFileDatabase([&] { m_store->GetCurrent(); }, Exc_Db_Invalid_Record));
    // GetNext after an insert gives the first live record.
    EXPECT_EQ("A", Name(m_store->GetNext()));
    EXPECT_EQ(0, m_store->GetCursor());
}

TEST_F(FilFixcoCursor, EveryOperationOnAnEmptyStore) {
    const struct {
        const char* name;
        std::function<void(Fil_Fixed_Len_Container&)> call;
    } calls[] = {
        {"GetAt", [](Fil_Fixed_Len_Container& s) { s.GetAt(0); }},
        {"GetCurrent", [](Fil_Fixed_Len_Container& s) { s.GetCurrent(); }},
        {"GetFirst", [](Fil_Fixed_Len_Container& s) { s.GetFirst(); }},
        {"GetLast", [](Fil_Fixed_Len_Container& s) { s.GetLast(); }},
        {"GetNext", [](Fil_Fixed_Len_Container& s) { s.GetNext(); }},
        {"GetPrevious", [](Fil_Fixed_Len_Container& s) { s.GetPrevious(); }},
        {"RemoveCurrent", [](Fil_Fixed_Len_Container& s) { s.RemoveCurrent(); }},
        {"Update", [](Fil_Fixed_Len_Container& s) {
             Fixed_Record r("A");
             s.Update(&r);
         }},
    };
    // An empty store is reported ahead of a bad index or a missing cursor, so these calls share
    // one code.
    for (const auto& c : calls) EXPECT_TRUE(ThrowsFileDatabase([&] { c.call(*m_store); }, Exc_Db_Empty)) << c.name;
    Fixed_Record key("A");
    // Lookups by key treat emptiness as an ordinary miss: Find and Remove throw not-found,
    // Contains gives false and IndexOf gives -1.
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Object_Not_Found>([&] { m_store->Find(&key); }));
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Object_Not_Found>([&] { m_store->Remove(&key); }));
    EXPECT_FALSE(m_store->Contains(&key));
    EXPECT_EQ(-1, m_store->IndexOf(&key));
    // None of the calls above, Update and Remove included, may create the file as a side effect.
    EXPECT_FALSE(kv_test::FileExists(FilePath()));
}

TEST_F(FilFixcoCursor, GetAtCountsLiveRecordsInSlotOrder) {
    Fill("ABC");
    EXPECT_EQ("B", Name(m_store->GetAt(1)));  // no free slot: slot = index
    EXPECT_EQ(1, m_store->GetCursor());
    EXPECT_TRUE(ThrowsFileDatabase([&] { m_store->GetAt(3); }, Exc_Db_No_Entry));
    EXPECT_TRUE(ThrowsFileDatabase([&] { m_store->GetAt(-1); }, Exc_Db_No_Entry));

    Fixed_Record keyA("A");
    m_store->Remove(&keyA);
    EXPECT_EQ("B", Name(m_store->GetAt(0)));
    EXPECT_EQ("C", Name(m_store->GetAt(1)));
    // Index 1 is slot 2 here, because slot 0 is free and the cursor reports the slot.
    EXPECT_EQ(2, m_store->GetCursor());
    // Slot 2 is live, yet index 2 is refused: the limit is the count of live records, now two.
    EXPECT_TRUE(ThrowsFileDatabase([&] { m_store->GetAt(2); }, Exc_Db_No_Entry));
}

TEST_F(FilFixcoCursor, MovesSkipFreeSlotsAndStopAtTheEnds) {
    Fill(".AB.C.");  // live: A in 1, B in 2, C in 4; slots 0, 3 and 5 free
    EXPECT_EQ("A", Name(m_store->GetFirst()));
    EXPECT_EQ(1, m_store->GetCursor());
    EXPECT_TRUE(m_store->IsFirst());  // no live slot before it
    EXPECT_EQ("B", Name(m_store->GetNext()));
    EXPECT_EQ("C", Name(m_store->GetNext()));
    EXPECT_EQ(4, m_store->GetCursor());
    EXPECT_TRUE(m_store->IsLast());
    EXPECT_TRUE(ThrowsFileDatabase([&] { m_store->GetNext(); }, Exc_Db_Past_End));
    // The failed move passed over free slot 5 and found nothing, so the cursor must still be on C.
    EXPECT_EQ(4, m_store->GetCursor());

    EXPECT_EQ("C", Name(m_store->GetLast()));  // the highest slots are free
    EXPECT_EQ(4, m_store->GetCursor());
    EXPECT_EQ("B", Name(m_store->GetPrevious()));
    EXPECT_EQ("A", Name(m_store->GetPrevious()));
    // Slot 0 is free: the first record is A all the same, and a step back from it is past the
    // beginning, not a damaged slot; the cursor stays on A.
    EXPECT_TRUE(m_store->IsFirst());
    EXPECT_TRUE(ThrowsFileDatabase([&] { m_store->GetPrevious(); }, Exc_Db_Past_Beginning));
    EXPECT_EQ(1, m_store->GetCursor());
    EXPECT_EQ("A", Name(m_store->GetCurrent()));
}

TEST_F(FilFixcoCursor, FindUsesTheKeysPositionThenScans) {
    Fill("ABC");
    // The record is copied out because GetFirst below reads A into the prototype. Its position is
    // a byte offset: a 50-byte header area plus 2 slots of 300 gives 650.
    Fixed_Record key = Gfc_Reference_Cast<Fixed_Record>(*m_store->GetAt(2));  // C, knows slot 2
    EXPECT_EQ(650, key.GetPosition());
    // Moves the cursor to slot 0, so the 2 expected below can come only from Find.
    m_store->GetFirst();
    EXPECT_EQ(3, Gfc_Reference_Cast<Fixed_Record>(*m_store->Find(&key)).value);
    EXPECT_EQ(2, m_store->GetCursor());

    // A key whose slot now holds another record: Contains says no without a scan, Find
    // scans and finds the record elsewhere.
    Fixed_Record stale("B");
    stale.SetPosition(650);
    EXPECT_FALSE(m_store->Contains(&stale));
    // A failed Contains also drops the cursor, which was on slot 2 until then.
    EXPECT_EQ(-1, m_store->GetCursor());
    EXPECT_EQ("B", Name(m_store->Find(&stale)));
    EXPECT_EQ(1, m_store->GetCursor());
    // A position between slots is never a record's.
    stale.SetPosition(351);
    // B really is in slot 1, which starts at 350. Rounding 351 down to that slot would wrongly
    // give a match.
    EXPECT_FALSE(m_store->Contains(&stale));

    Fixed_Record missing("Z");
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Object_Not_Found>([&] { m_store->Find(&missing); }));
    EXPECT_EQ(-1, m_store->IndexOf(&missing));
    EXPECT_EQ(2, m_store->IndexOf(&key));
    // IndexOf moves the cursor to the record it finds, just as Find does.
    EXPECT_EQ(2, m_store->GetCursor());
}

TEST_F(FilFixcoCursor, TheReturnedPrototypeIsAValidKey) {
    Fill("AB");
    Gfc_Contained* found = m_store->GetFirst();
    EXPECT_EQ(found, &m_prototype);
    // The prototype as its own key: reading into it must not change what is looked for.
    m_store->GetAt(1);
    EXPECT_EQ("B", Name(m_store->Find(found)));
    EXPECT_TRUE(m_store->Contains(found));
    EXPECT_EQ(1, m_store->IndexOf(found));
}

TEST_F(FilFixcoCursor, UpdateOverwritesTheRecordAtTheCursor) {
    Fill("ABC");
    Fixed_Record key("B");
    m_store->Find(&key);
    Fixed_Record changed("B", 42);
    EXPECT_EQ(42, Gfc_Reference_Cast<Fixed_Record>(*m_store->Update(&changed)).value);
    // The record keeps its slot and position, 50 + 300 = 350; the leading -2 is the status of a
    // live slot.
    EXPECT_EQ("-2 ,(B ,42 ,(350))", kv_test::SlotOf(Bytes(), 1, 300));
    EXPECT_EQ(3, m_store->GetCount());

    // A shorter text clears what the longer one left in the slot.
    Fixed_Record longer("B", 123456789);
    m_store->Update(&longer);
    Fixed_Record shorter("B", 5);
    m_store->Update(&shorter);
    EXPECT_EQ("-2 ,(B ,5 ,(350))", kv_test::SlotOf(Bytes(), 1, 300));
}

TEST_F(FilFixcoCursor, UpdateAndRemoveOfARecordAnotherStoreRemovedChangeNothing) {
    Fill("AB");
    Fixed_Record key("A");
    m_store->Find(&key);

    Fixed_Record otherPrototype;
    Fil_Fixed_Len_Container other(&otherPrototype);
    other.Remove(&key);
    // Taken after the other store's removal, so the comparison below covers just the two refused
    // calls.
    const std::string before = Bytes();

    Fixed_Record changed("A", 9);
    // The cursor still points at slot 0, but the slot has been freed in the file. Writing there
    // would bring a removed record back outside the count and the free chain.
    EXPECT_TRUE(ThrowsFileDatabase([&] { m_store->Update(&changed); }, Exc_Db_Modified));
    EXPECT_TRUE(ThrowsFileDatabase([&] { m_store->RemoveCurrent(); }, Exc_Db_Modified));
    EXPECT_EQ(before, Bytes());
    EXPECT_EQ(1, m_store->GetCount());
}

TEST_F(FilFixcoCursor, RemoveOfAnAbsentKeyRemovesNothing) {
    Fill("AB");
    const std::string before = Bytes();
    Fixed_Record missing("Z");
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Object_Not_Found>([&] { m_store->Remove(&missing); }));
    EXPECT_EQ(before, Bytes());
}

TEST_F(FilFixcoCursor, RemoveCurrentStepsBackFromTheLastRecord) {
    Fill("ABC");
    m_store->GetLast();
    m_store->RemoveCurrent();
    // No live record follows slot 2, so the cursor falls back to B in slot 1.
    EXPECT_EQ(1, m_store->GetCursor());
    EXPECT_EQ("B", Name(m_store->GetCurrent()));
    m_store->GetFirst();
    m_store->RemoveCurrent();
    EXPECT_EQ(0, m_store->GetCursor());  // a live record follows: the cursor stays
    EXPECT_EQ(1, m_store->GetCount());
}

TEST_F(FilFixcoCursor, AnotherStoresInsertIsSeenByCountAndContains) {
    Fill("A");
    Fixed_Record otherPrototype;
    Fil_Fixed_Len_Container other(&otherPrototype);
    Fixed_Record b("B", 2);
    other.Insert(&b);
    EXPECT_EQ(2, m_store->GetCount());
    Fixed_Record key("B");
    // The key has no position set, so Contains searches the slots; a key with a position is
    // checked against that slot alone.
    EXPECT_TRUE(m_store->Contains(&key));
    EXPECT_EQ(1, m_store->GetCursor());
}

TEST_F(FilFixcoCursor, RefreshReadsTheHeaderAgain) {
    Fill("AB");
    Fixed_Record otherPrototype;
    Fil_Fixed_Len_Container other(&otherPrototype);
    Fixed_Record c("C", 3);
    other.Insert(&c);
    // GetAt reads no header; after Refresh it sees the third record.
    EXPECT_TRUE(ThrowsFileDatabase([&] { m_store->GetAt(2); }, Exc_Db_No_Entry));
    m_store->Refresh();
    EXPECT_EQ("C", Name(m_store->GetAt(2)));
}

TEST_F(FilFixcoCursor, AuxNameAndWholeStoreTextAreInert) {
    Fill("A");
    EXPECT_STREQ("x", m_store->SetAuxName("x"));
    EXPECT_STREQ("x", m_store->GetAuxName());
    std::ostringstream os;
    m_store->Write(os);
    EXPECT_EQ("", os.str());
    std::istringstream is("(1 ,(B ,2 ,(-1)) ,)");
    m_store->Read(is);
    // Nothing is consumed and the stream has not failed, as tellg would then give -1. The record B
    // in the text is not added.
    EXPECT_EQ(0, is.tellg());
    EXPECT_EQ(1, m_store->GetCount());
}

TEST_F(FilFixcoCursor, ARecordTypeWithoutTheFileSideIsRefused) {
    struct Plain : Gfc_Contained {
        std::istream& Read(std::istream& is) override { return is; }
        std::ostream& Write(std::ostream& os) const override { return os; }
        int Compare(const Gfc_Contained&) const override { return 0; }
        Gfc_Contained* Clone(bool) const override { return new Plain; }
        void Assign(const Gfc_Contained&) override {}
    } plain;
    // Plain has the record interface but not the one for files, so the cast fails while the store
    // is being constructed.
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Cast>([&] { Fil_Fixed_Len_Container store(&plain); }));
}

TEST_F(FilFixcoCursor, ATableOfKindTwoKeepsItsRecordsInTheFile) {
    Frm_Container<Fixed_Record> table(Frm_Storage_Fixed_Len_File);
    table.SetQualifier("Robin");
    Fixed_Record a("A", 1);
    table.Insert(&a);
    EXPECT_TRUE(kv_test::FileExists(m_folder.Path() + "\\Deliveries_Robin.Dat"));

    Frm_Container<Fixed_Record> copy(table);
    // The copy takes over the storage kind and the qualifier, so it opens the same file and sees A
    // without an insert of its own.
    EXPECT_EQ(1, copy.GetCount());
    Fixed_Record key("A");
    EXPECT_EQ(1, copy.Find(&key)->value);
    // Slot 0 starts right after the 50-byte header area.
    EXPECT_EQ(50, copy.Find(&key)->GetPosition());
}
