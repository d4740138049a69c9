// The cursor of a registry record table: walks, look-ups, updates and removals, and the
// database error codes at its ends. The registry decides the order of the records (sorted by
// name here, creation order elsewhere), so no test relies on which record comes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/scoped_stream_mode.h"
#include "registry_scratch.h"
#include "registry_table_test.h"

using kv_test::Named_Reg_Record;
using kv_test::Named_Reg_Table;
using kv_test::Reg_Record;
using kv_test::Reg_Table;
using kv_test::StoredText;
using kv_test::ThrowsDatabaseCode;
using kv_test::ThrowsOwn;
using kv_test::ValueIs;

namespace {

class RegistryTableCursor : public kv_test::RegistryTableTest {
protected:
    // Inserts records named R1 .. Rn with values 1 .. n.
    void Fill(Reg_Table& table, int count) {
        for (int i = 1; i <= count; ++i) {
            std::string name = "R" + std::to_string(i);
            Reg_Record record(name.c_str(), i);
            table.Insert(&record);
        }
    }
    static std::vector<std::string> Sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> Names(int count) {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i) names.push_back("R" + std::to_string(i));
        return Sorted(names);
    }
};

}  // namespace

TEST_F(RegistryTableCursor, WalksBothWaysMeetEveryRecordOnceAndStopAtTheEnds) {
    Reg_Table table(Frm_Storage_Registry);
    // Twelve records: "10" to "12" are enumerated between "1" and "2" where names are sorted.
    Fill(table, 12);
    ASSERT_EQ(12, table.GetCount());

    std::vector<std::string> forward = Walk(table);
    EXPECT_EQ(Names(12), Sorted(forward));
    EXPECT_TRUE(table.IsLast());
    EXPECT_TRUE(ThrowsDatabaseCode([&] { table.GetNext(); }, Exc_Db_Past_End));
    EXPECT_TRUE(table.IsLast());
    EXPECT_EQ(forward.back(), std::string(table.GetCurrent()->name));

    std::vector<std::string> backward{std::string(table.GetLast()->name)};
    while (!table.IsFirst()) backward.push_back(std::string(table.GetPrevious()->name));
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
    EXPECT_TRUE(ThrowsDatabaseCode([&] { table.GetPrevious(); }, Exc_Db_Past_Beginning));
    EXPECT_TRUE(table.IsFirst());
    EXPECT_EQ(forward.front(), std::string(table.GetCurrent()->name));

    // Positions agree with the walk.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(forward[i], std::string(table.GetAt(i)->name));
        Reg_Record key(forward[i].c_str());
        EXPECT_EQ(i, table.IndexOf(&key));
    }
    EXPECT_TRUE(ThrowsDatabaseCode([&] { table.GetAt(12); }, Exc_Db_No_Entry));
    EXPECT_TRUE(ThrowsDatabaseCode([&] { table.GetAt(-1); }, Exc_Db_No_Entry));

    // An iterator over the table walks it the same way.
    std::unique_ptr<Frm_Iterator_Base> iterator(table.CreateIterator());
    std::vector<std::string> iterated;
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
        iterated.push_back(std::string(static_cast<Reg_Record*>(iterator->Current())->name));
    EXPECT_EQ(forward, iterated);
}

namespace {

// A record type that looks for an optional field after its own text, as records that grew
// fields over time do.
class Peeking_Reg_Record : public Reg_Record {
public:
    using Reg_Record::Reg_Record;
    std::istream& Read(std::istream& is) override {
        if (Reg_Record::Read(is)) is.peek();
        return is;
    }
    Gfc_Contained* Clone(bool copyContents) const override {
        return copyContents ? new Peeking_Reg_Record(*this) : new Peeking_Reg_Record;
    }
};

}  // namespace

TEST_F(RegistryTableCursor, RecordsStoredWithoutTheirNulWalkLikeAnyOthers) {
    // Written by another program: no NUL after the text, so reading a record ends its value.
    const char* const names[] = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i) {
        std::string text = StoredText(names[i], i);
        text.pop_back();
        ASSERT_TRUE(kv_test::WriteRawValue(TablePath(), std::to_string(i + 1).c_str(), REG_BINARY, text));
    }
    ASSERT_TRUE(kv_test::WriteRawValue(TablePath(), "", REG_SZ, std::string("3\0", 2)));

    Frm_Container<Peeking_Reg_Record> table(Frm_Storage_Registry);
    std::vector<std::string> walked{std::string(table.GetFirst()->name)};
    walked.push_back(std::string(table.GetNext()->name));
    walked.push_back(std::string(table.GetNext()->name));
    EXPECT_EQ(std::vector<std::string>({"Alpha", "Beta", "Gamma"}), Sorted(walked));
    EXPECT_TRUE(ThrowsDatabaseCode([&] { table.GetNext(); }, Exc_Db_Past_End));
}

TEST_F(RegistryTableCursor, AWalkReportsADamagedRecordAndGoesOnPastIt) {
    // Values "1" to "3", the middle one damaged; in creation order and sorted by name alike
    // the damaged record lies between the other two.
    ASSERT_TRUE(kv_test::WriteRawValue(TablePath(), "1", REG_BINARY, StoredText("Alpha", 1)));
    ASSERT_TRUE(kv_test::WriteRawValue(TablePath(), "2", REG_BINARY, std::string("((4 ,0 ,Bet", 11)));
    ASSERT_TRUE(kv_test::WriteRawValue(TablePath(), "3", REG_BINARY, StoredText("Gamma", 3)));
    ASSERT_TRUE(kv_test::WriteRawValue(TablePath(), "", REG_SZ, std::string("3\0", 2)));

    Reg_Table table(Frm_Storage_Registry);
    EXPECT_EQ(CString("Alpha"), table.GetFirst()->name);
    EXPECT_TRUE(ThrowsDatabaseCode([&] { table.GetNext(); }, Exc_Db_Invalid_Record));
    EXPECT_FALSE(table.IsFirst()) << "the cursor stands on the damaged record";
    EXPECT_EQ(CString("Gamma"), table.GetNext()->name);
    EXPECT_TRUE(ThrowsDatabaseCode([&] { table.GetNext(); }, Exc_Db_Past_End));
    // Backwards the same way.
    EXPECT_TRUE(ThrowsDatabaseCode([&] { table.GetPrevious(); }, Exc_Db_Invalid_Record));
    EXPECT_EQ(CString("Alpha"), table.GetPrevious()->name);
    EXPECT_TRUE(table.IsFirst());
    EXPECT_TRUE(ValueIs(TablePath(), "2", REG_BINARY, std::string("((4 ,0 ,Bet", 11)));
}

TEST_F(RegistryTableCursor, AnEmptyTableAnswersEveryCursorOperationWithTheEmptyCode) {
    Reg_Table table(Frm_Storage_Registry);
    Reg_Record record("Alpha");
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"GetCurrent", [&] { table.GetCurrent(); }},
        {"GetFirst", [&] { table.GetFirst(); }},
        {"GetLast", [&] { table.GetLast(); }},
        {"GetNext", [&] { table.GetNext(); }},
        {"GetPrevious", [&] { table.GetPrevious(); }},
        {"GetAt", [&] { table.GetAt(0); }},
        {"Update", [&] { table.Update(&record); }},
        {"RemoveCurrent", [&] { table.RemoveCurrent(); }},
    };
    // Once before the key ever existed, once after it went with its last record.
    for (int round = 0; round < 2; ++round) {
        for (const auto& operation : operations)
            EXPECT_TRUE(ThrowsDatabaseCode(operation.second, Exc_Db_Empty)) << operation.first << ", round " << round;
        EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { table.Find(&record); }));
        EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { table.Remove(&record); }));
        table.Insert(&record);
        table.RemoveCurrent();
    }
    EXPECT_FALSE(kv_test::KeyExists(TablePath()));
}

TEST_F(RegistryTableCursor, TheInsertedRecordIsTheCurrentOne) {
    Reg_Table table(Frm_Storage_Registry);
    Fill(table, 3);
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        Reg_Record record(name, 5);
        table.Insert(&record);
        // Known only by name until it is looked for among the values.
        EXPECT_FALSE(table.IsFirst());
        EXPECT_FALSE(table.IsLast());
        Reg_Record* current = table.GetCurrent();
        EXPECT_EQ(CString(name), current->name);
        EXPECT_EQ(5, current->value);
    }
}

TEST_F(RegistryTableCursor, RemovingTheCurrentRecordMovesOnOrBackFromTheLast) {
    Reg_Table table(Frm_Storage_Registry);
    Fill(table, 4);
    std::vector<std::string> order = Walk(table);

    table.GetAt(1);
    table.RemoveCurrent();
    EXPECT_EQ(order[2], std::string(table.GetCurrent()->name));
    EXPECT_EQ(3, table.GetCount());

    table.GetLast();
    table.RemoveCurrent();
    EXPECT_TRUE(table.IsLast());
    EXPECT_EQ(order[2], std::string(table.GetCurrent()->name));
    EXPECT_EQ(std::vector<std::string>({order[0], order[2]}), Walk(table));

    // Right after opening the cursor stands on the first record, and that is what goes.
    table.Refresh();
    table.RemoveCurrent();
    EXPECT_EQ(std::vector<std::string>({order[2]}), Walk(table));
    EXPECT_TRUE(ValueIs(TablePath(), "", REG_SZ, std::string("4\0", 2)));
}

TEST_F(RegistryTableCursor, UpdateRewritesTheRecordAtTheCursorUnderItsName) {
    Reg_Table table(Frm_Storage_Registry);
    Fill(table, 3);
    Reg_Record key("R2");
    EXPECT_EQ(CString("R2"), table.Find(&key)->name);
    Reg_Record changed("R2", 42);
    EXPECT_EQ(42, table.Update(&changed)->value);
    EXPECT_TRUE(ValueIs(TablePath(), "2", REG_BINARY, StoredText("R2", 42)));
    EXPECT_EQ(3, table.GetCount());

    // Right after opening the cursor stands on the first record: an update goes there and
    // never over the counter.
    table.Refresh();
    const std::string first = Walk(table).front();
    table.Refresh();
    Reg_Record replacement(first.c_str(), 9);
    table.Update(&replacement);
    EXPECT_TRUE(ValueIs(TablePath(), "", REG_SZ, std::string("3\0", 2)));
    Reg_Record firstKey(first.c_str());
    EXPECT_EQ(9, table.Find(&firstKey)->value);
    EXPECT_EQ(3, table.GetCount());
}

TEST_F(RegistryTableCursor, ARecordThatNamesItsValueIsReadByThatNameAndThenPlaced) {
    Named_Reg_Table table(Frm_Storage_Registry);
    Named_Reg_Record alpha("Alpha", 1);
    Named_Reg_Record gamma("Gamma", 1);
    table.Insert(&alpha);
    // Another program wrote this one; value names are one name whatever their case.
    ASSERT_TRUE(kv_test::WriteRawValue(TablePath(), "BETA", REG_BINARY, StoredText("Beta", 1)));
    table.Insert(&gamma);
    table.Refresh();
    Named_Reg_Record key("Beta");
    EXPECT_TRUE(table.Contains(&key));
    Named_Reg_Record* found = table.Find(&key);
    EXPECT_EQ(CString("Beta"), found->name);
    EXPECT_FALSE(table.IsFirst());
    EXPECT_FALSE(table.IsLast());
    // The next move first finds where "Beta" lies among the values.
    EXPECT_EQ(CString("Gamma"), table.GetNext()->name);
    EXPECT_EQ(CString("Beta"), table.GetPrevious()->name);

    Named_Reg_Record missing("Delta");
    EXPECT_FALSE(table.Contains(&missing));
    EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { table.Find(&missing); }));
    EXPECT_EQ(-1, table.IndexOf(&missing));

    table.Remove(&key);
    EXPECT_FALSE(kv_test::ReadRawValue(TablePath(), "BETA").exists);
    EXPECT_EQ(2, table.GetCount());
}

TEST_F(RegistryTableCursor, AStaleHintSendsFindToAScanButContainsReadsOnlyTheHintedValue) {
    Reg_Table table(Frm_Storage_Registry);
    Reg_Record alpha("Alpha", 1);
    Reg_Record beta("Beta", 2);
    table.Insert(&alpha);
    Reg_Record staleKey(*table.GetCurrent());  // "Alpha", hint "1"
    ASSERT_EQ(CString("1"), staleKey.GetValueNameHint());
    table.Insert(&beta);
    // Alpha moves to another value behind the table's back; "1" now holds Beta.
    ASSERT_TRUE(kv_test::WriteRawValue(TablePath(), "5", REG_BINARY, StoredText("Alpha", 1)));
    ASSERT_TRUE(kv_test::WriteRawValue(TablePath(), "1", REG_BINARY, StoredText("Beta", 2)));
    RegDeleteKeyValueA(HKEY_CURRENT_USER, TablePath(), "2");
    table.Refresh();

    EXPECT_EQ(1, table.Find(&staleKey)->value);
    EXPECT_FALSE(table.Contains(&staleKey));
    EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { table.Remove(&staleKey); }));
    EXPECT_TRUE(ValueIs(TablePath(), "5", REG_BINARY, StoredText("Alpha", 1)));

    // Without a hint the record is found by a scan, wherever it lies.
    Reg_Record plainKey("Alpha");
    EXPECT_TRUE(table.Contains(&plainKey));
    table.Remove(&plainKey);
    EXPECT_FALSE(kv_test::ReadRawValue(TablePath(), "5").exists);
}

TEST_F(RegistryTableCursor, TheTablesOwnRecordServesAsAKey) {
    // Every read of a look-up lands in the table's record: a look-up given that record must
    // still compare with what it held when called.
    Reg_Table table(Frm_Storage_Registry);
    Fill(table, 4);
    std::vector<std::string> order = Walk(table);
    Reg_Record* record = table.GetLast();
    record->SetValueNameHint(CString());  // so that the look-ups scan
    EXPECT_EQ(3, table.IndexOf(record));
    EXPECT_EQ(order[2], std::string(table.Find(table.GetAt(2))->name));
    EXPECT_TRUE(table.Contains(table.GetAt(1)));
    EXPECT_EQ(order[1], std::string(table.GetCurrent()->name));
}

TEST_F(RegistryTableCursor, AWholeTableStreamsOutAndMergesIntoAnotherTable) {
    Reg_Table source(Frm_Storage_Registry);
    Fill(source, 3);
    Reg_Table target(Frm_Storage_Registry);
    target.SetQualifier("Copy");
    Reg_Record existing("R2", 99);
    Reg_Record own("Own", 7);
    target.Insert(&existing);
    target.Insert(&own);

    std::stringstream text;
    kv_test::ScopedStreamMode mode(text, Stm_Flag_Delimiters);
    text << source;
    // Values "1" to "3" come in this order whether the registry sorts names or keeps creation
    // order.
    EXPECT_EQ("(3 ,((2 ,0 ,R1) ,1) ,((2 ,0 ,R2) ,2) ,((2 ,0 ,R3) ,3) ,)", text.str());
    text >> target;
    EXPECT_FALSE(text.fail());

    EXPECT_EQ(4, target.GetCount());
    for (int i = 1; i <= 3; ++i) {
        std::string name = "R" + std::to_string(i);
        Reg_Record key(name.c_str());
        EXPECT_EQ(i, target.Find(&key)->value) << name;
    }
    Reg_Record ownKey("Own");
    EXPECT_EQ(7, target.Find(&ownKey)->value);
}
