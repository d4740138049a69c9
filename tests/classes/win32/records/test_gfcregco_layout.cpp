// What a registry record table leaves in the registry: its key, counter and values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/win32/records/gfcregco.h"
#include "registry_scratch.h"
#include "registry_table_test.h"

#include "classes/base/exc_runtime.h"

using kv_test::HasNullAccessList;
using kv_test::KeyExists;
using kv_test::Named_Reg_Record;
using kv_test::Named_Reg_Table;
using kv_test::Reg_Record;
using kv_test::Reg_Table;
using kv_test::StoredText;
using kv_test::ThrowsDatabaseCode;
using kv_test::ValueCount;
using kv_test::ValueIs;
using kv_test::WriteRawValue;

namespace {

class RegistryTableLayout : public kv_test::RegistryTableTest {};

// The counter is stored with its terminating NUL, so the expected bytes need it too: Counter("3")
// is two bytes, '3' and NUL. The NUL is added as a one-character string because appending the
// literal "\0" would add nothing.
std::string Counter(const char* text) { return std::string(text) + std::string(1, '\0'); }

}  // namespace

TEST_F(RegistryTableLayout, AnEmptyTableMakesNoKeyUntilItsFirstInsert) {
    Reg_Table table(Frm_Storage_Registry);
    Reg_Record key("Alpha");
    EXPECT_EQ(0, table.GetCount());
    EXPECT_FALSE(table.Contains(&key));
    EXPECT_EQ(-1, table.IndexOf(&key));
    EXPECT_TRUE(ThrowsDatabaseCode([&] { table.GetFirst(); }, Exc_Db_Empty));
    // The lookups above, even the one that throws, must leave the registry as it was; creating the
    // key is left to Insert.
    EXPECT_FALSE(KeyExists(TablePath()));

    Reg_Record record("Alpha", 7);
    Reg_Record* stored = table.Insert(&record);
    EXPECT_EQ(CString("Alpha"), stored->name);
    // The record Insert returns carries the value name it was stored under, which is how a caller
    // learns the number that was given.
    EXPECT_EQ(CString("1"), stored->GetValueNameHint());
    ASSERT_TRUE(KeyExists(TablePath()));
    // One value is the record, the other is the counter in the key's default value.
    EXPECT_EQ(2u, ValueCount(TablePath()));
    EXPECT_TRUE(ValueIs(TablePath(), "", REG_SZ, Counter("1")));
    EXPECT_TRUE(ValueIs(TablePath(), "1", REG_BINARY, StoredText("Alpha", 7)));
    EXPECT_EQ(1, table.GetCount());
}

TEST_F(RegistryTableLayout, ValuesAreNamedByTheCounterOrByTheRecord) {
    Reg_Table numbered(Frm_Storage_Registry);
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        Reg_Record record(name);
        numbered.Insert(&record);
    }
    // The counter holds the last number given out, not the next one: three inserts leave "3", and
    // the next record would become "4".
    EXPECT_TRUE(ValueIs(TablePath(), "", REG_SZ, Counter("3")));
    EXPECT_TRUE(ValueIs(TablePath(), "1", REG_BINARY, StoredText("Alpha", 0)));
    EXPECT_TRUE(ValueIs(TablePath(), "2", REG_BINARY, StoredText("Beta", 0)));
    EXPECT_TRUE(ValueIs(TablePath(), "3", REG_BINARY, StoredText("Gamma", 0)));

    Named_Reg_Table named(Frm_Storage_Registry);
    named.SetQualifier("Named");
    Named_Reg_Record entry("Delta", 4);
    // The hint stays empty because the value name comes from the record itself, here "Delta", and
    // no number is drawn.
    EXPECT_EQ(CString(""), named.Insert(&entry)->GetValueNameHint());
    EXPECT_TRUE(ValueIs(TablePath("Named"), "Delta", REG_BINARY, StoredText("Delta", 4)));
    // The counter names nothing here, but the table still keeps one.
    EXPECT_TRUE(ValueIs(TablePath("Named"), "", REG_SZ, Counter("0")));
    // "Delta" and the default value with the counter.
    EXPECT_EQ(2u, ValueCount(TablePath("Named")));

    // Inserting a record under a name that exists replaces that value; the count stays.
    Named_Reg_Record again("Delta", 5);
    named.Insert(&again);
    EXPECT_TRUE(ValueIs(TablePath("Named"), "Delta", REG_BINARY, StoredText("Delta", 5)));
    EXPECT_EQ(1, named.GetCount());
}

TEST_F(RegistryTableLayout, ARemovedRecordsNameIsNotGivenAgain) {
    Reg_Table table(Frm_Storage_Registry);
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        Reg_Record record(name);
        table.Insert(&record);
    }
    Reg_Record beta("Beta");
    // The inserted records were loop locals and are gone by now, so the record to remove is found
    // by comparing it with this fresh one, not by its address.
    table.Remove(&beta);
    EXPECT_FALSE(kv_test::ReadRawValue(TablePath(), "2").exists);
    // Two records are left but the counter stays at 3. It cannot serve as a record count, and
    // lowering it would hand out a used name again.
    EXPECT_TRUE(ValueIs(TablePath(), "", REG_SZ, Counter("3")));
    EXPECT_EQ(2, table.GetCount());

    Reg_Record delta("Delta");
    table.Insert(&delta);
    // The gap at "2" is not filled while the counter can still go up: 3 becomes 4.
    EXPECT_TRUE(ValueIs(TablePath(), "4", REG_BINARY, StoredText("Delta", 0)));
    EXPECT_TRUE(ValueIs(TablePath(), "", REG_SZ, Counter("4")));
    EXPECT_EQ(3, table.GetCount());
}

TEST_F(RegistryTableLayout, EmptyingATableDeletesItsKeyAndCounter) {
    Reg_Table table(Frm_Storage_Registry);
    Reg_Record alpha("Alpha");
    Reg_Record beta("Beta");
    table.Insert(&alpha);
    table.Insert(&beta);
    table.Remove(&alpha);
    // "Beta" is still stored, so the first removal must not take the key along.
    EXPECT_TRUE(KeyExists(TablePath()));
    table.Remove(&beta);
    EXPECT_FALSE(KeyExists(TablePath()));
    EXPECT_EQ(0, table.GetCount());
    // Counting an emptied table must not bring its key back.
    EXPECT_FALSE(KeyExists(TablePath()));

    // A new key, a new counter: names start again at 1.
    table.Insert(&beta);
    EXPECT_TRUE(ValueIs(TablePath(), "", REG_SZ, Counter("1")));
    EXPECT_TRUE(ValueIs(TablePath(), "1", REG_BINARY, StoredText("Beta", 0)));
}

TEST_F(RegistryTableLayout, ATableKeyWithQualifiedTablesBelowItStays) {
    Reg_Table table(Frm_Storage_Registry);
    Reg_Table qualified(Frm_Storage_Registry);
    qualified.SetQualifier("Entry");
    Reg_Record alpha("Alpha");
    table.Insert(&alpha);
    qualified.Insert(&alpha);

    // This removes the table's last record, but the qualified table's key "Entry" lies below, and
    // the registry does not delete a key that has sub-keys.
    table.Remove(&alpha);
    EXPECT_TRUE(KeyExists(TablePath()));
    // The counter stays with the key, so numbering goes on from 1 here instead of starting again.
    EXPECT_TRUE(ValueIs(TablePath(), "", REG_SZ, Counter("1")));
    EXPECT_EQ(0, table.GetCount());
    EXPECT_EQ(1, qualified.GetCount());

    // The qualified table's own key goes when it is emptied; the one above stays.
    qualified.Remove(&alpha);
    EXPECT_FALSE(KeyExists(TablePath("Entry")));
    EXPECT_TRUE(KeyExists(TablePath()));
}

TEST_F(RegistryTableLayout, AQualifierSelectsASubKeyFromTheNextOperationOn) {
    Reg_Table table(Frm_Storage_Registry);
    Reg_Record alpha("Alpha");
    table.Insert(&alpha);

    // SetQualifier returns the qualifier now in force and creates nothing; the sub-key waits for
    // an insert, just like an unqualified table's key.
    EXPECT_EQ(CString("Smith"), table.SetQualifier("Smith"));
    EXPECT_EQ(CString("Smith"), table.GetQualifier());
    EXPECT_FALSE(KeyExists(TablePath("Smith")));
    // The qualified table is another table: empty until something is put into it.
    EXPECT_EQ(0, table.GetCount());
    EXPECT_FALSE(KeyExists(TablePath("Smith")));

    Reg_Record beta("Beta", 2);
    table.Insert(&beta);
    // The qualified key has a counter of its own, so "Beta" becomes "1" there although the key
    // above already uses that number.
    EXPECT_TRUE(ValueIs(TablePath("Smith"), "", REG_SZ, Counter("1")));
    EXPECT_TRUE(ValueIs(TablePath("Smith"), "1", REG_BINARY, StoredText("Beta", 2)));
    // The set leaves out the default value, which holds the counter in this key too.
    EXPECT_EQ(std::set<std::string>({"1"}), ValueNames());
    EXPECT_TRUE(ValueIs(TablePath(), "1", REG_BINARY, StoredText("Alpha", 0)));

    // A copy made before its first use takes the qualifier and sees the same table.
    Reg_Table copy(table);
    // The count comes from the qualified key; the key above also holds one record, so the name
    // checked next is what tells the two apart.
    EXPECT_EQ(1, copy.GetCount());
    EXPECT_EQ(CString("Beta"), copy.GetFirst()->name);
}

TEST_F(RegistryTableLayout, KeysTheTableCreatesGrantEveryUserAccess) {
    // Neither the table key nor the qualified key below it exists before the insert.
    Reg_Table table(Frm_Storage_Registry);
    // Set before the first insert, so that one insert has to create two levels and give both the
    // same access.
    table.SetQualifier("Entry");
    Reg_Record alpha("Alpha");
    table.Insert(&alpha);
    EXPECT_TRUE(HasNullAccessList(TablePath()));
    EXPECT_TRUE(HasNullAccessList(TablePath("Entry")));
}

TEST_F(RegistryTableLayout, ARecordTypeWithoutARegistrySideFailsBeforeTouchingTheRegistry) {
    Frm_Container<kv_test::Test_Record> table(Frm_Storage_Registry);
    kv_test::Test_Record record("Alpha");
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Cast>([&] { table.Insert(&record); }));
    // GetCount is given no record, so the failure comes from the record type of the container and
    // not from an argument.
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Cast>([&] { table.GetCount(); }));
}

namespace {

// One way a counter can be wrong, and what the next insert must make of it. The records around it
// are the same in all rows, so a row differs from the others only by its counter.
struct Damaged_Counter_Case {
    const char* label;
    // When false, no default value is written and the counter field is ignored.
    bool present;
    const char* counter;       // stored as REG_SZ with its NUL
    const char* firstNewName;  // the name the next insert takes
    const char* counterAfter;  // the counter after that insert
};

// The rows are tried against the names 1, 2, 7, Alpha and 12x. The highest number among them is 7,
// so a counter that cannot be used is recovered as 7 and the next insert takes 8. If 12x were read
// as 12, that insert would take 13. A usable counter of 1 is kept: 2 is in use, so 3 is taken.
const Damaged_Counter_Case kDamagedCounters[] = {
    {"text", true, "junk", "8", "8"},
    {"empty", true, "", "8", "8"},
    {"negative", true, "-3", "8", "8"},
    {"missing", false, "", "8", "8"},
    // A number below existing names is kept, but names in use are passed over.
    {"too low", true, "1", "3", "3"},
    // The last number names nothing more: recovered like any damaged counter.
    {"at the last number", true, "2147483647", "8", "8"},
    {"past the last number", true, "2147483648", "8", "8"},
};

}  // namespace

TEST_F(RegistryTableLayout, ADamagedCounterNeverLetsAnInsertOverwriteARecord) {
    for (const Damaged_Counter_Case& c : kDamagedCounters) {
        SCOPED_TRACE(c.label);
        // All rows use the same key. Without this the record and counter of the row before would
        // still be there, and the count below would be wrong.
        RegDeleteTreeA(HKEY_CURRENT_USER, TablePath());
        // Records under numbered names and under names that only look like numbers.
        for (const char* name : {"1", "2", "7", "Alpha", "12x"})
            ASSERT_TRUE(WriteRawValue(TablePath(), name, REG_BINARY, StoredText(name, 1)));
        if (c.present) {
            ASSERT_TRUE(WriteRawValue(TablePath(), "", REG_SZ, Counter(c.counter)));
        }

        Reg_Table table(Frm_Storage_Registry);
        // Names that are not numbers count as records too; the counter does not, whether present
        // or missing.
        EXPECT_EQ(5, table.GetCount());
        Reg_Record record("New");
        EXPECT_EQ(CString(c.firstNewName), table.Insert(&record)->GetValueNameHint());
        EXPECT_TRUE(ValueIs(TablePath(), c.firstNewName, REG_BINARY, StoredText("New", 0)));
        EXPECT_TRUE(ValueIs(TablePath(), "", REG_SZ, Counter(c.counterAfter)));
        // The old records were written with the value 1 and the new one has 0, so an overwritten
        // record shows up in its bytes.
        for (const char* name : {"1", "2", "7", "Alpha", "12x"})
            EXPECT_TRUE(ValueIs(TablePath(), name, REG_BINARY, StoredText(name, 1))) << name;
        EXPECT_EQ(6, table.GetCount());
    }
}

TEST_F(RegistryTableLayout, OpeningATableRepairsADamagedCounterAtOnce) {
    ASSERT_TRUE(WriteRawValue(TablePath(), "4", REG_BINARY, StoredText("Alpha", 0)));
    ASSERT_TRUE(WriteRawValue(TablePath(), "", REG_SZ, Counter("x")));
    Reg_Table table(Frm_Storage_Registry);
    // Counting is enough to open the table, and opening alone must write the counter back: the
    // highest numbered name is 4, so "x" becomes "4".
    EXPECT_EQ(1, table.GetCount());
    EXPECT_TRUE(ValueIs(TablePath(), "", REG_SZ, Counter("4")));
}

TEST_F(RegistryTableLayout, ATableWhoseLastNumberIsTakenGivesTheLowestFreeNumbers) {
    for (const char* name : {"1", "2", "5", "2147483647"})
        ASSERT_TRUE(WriteRawValue(TablePath(), name, REG_BINARY, StoredText(name, 1)));
    // The last number is also in use as a name, so recovering the counter from the highest name
    // would lead back to the same number. Only the gaps below it are left.
    ASSERT_TRUE(WriteRawValue(TablePath(), "", REG_SZ, Counter("2147483647")));
    Reg_Table table(Frm_Storage_Registry);
    // The gap between 2 and 5 is filled first, then the numbers after 5.
    for (const char* expected : {"3", "4", "6", "7"}) {
        SCOPED_TRACE(expected);
        Reg_Record record(expected);
        EXPECT_EQ(CString(expected), table.Insert(&record)->GetValueNameHint());
        EXPECT_TRUE(ValueIs(TablePath(), expected, REG_BINARY, StoredText(expected, 0)));
        EXPECT_TRUE(ValueIs(TablePath(), "", REG_SZ, Counter("2147483647"))) << "the counter never goes down";
    }
    for (const char* name : {"1", "2", "5", "2147483647"})
        EXPECT_TRUE(ValueIs(TablePath(), name, REG_BINARY, StoredText(name, 1))) << name;
    // Four records written at the start and four inserted.
    EXPECT_EQ(8, table.GetCount());
    // A gap a removal leaves is taken again.
    Reg_Record two("2");
    // With the counter at its end a freed number is used again, unlike in a table whose counter
    // can still rise.
    table.Remove(&two);
    Reg_Record again("again");
    EXPECT_EQ(CString("2"), table.Insert(&again)->GetValueNameHint());
}

// The search is a static function of its own, so it can be tried with small ranges and without a
// registry key. Numbers start at 1, which leaves 0 free to mean that none is left.
TEST(RegistryTableNumbers, TheLowestFreeNumberAndNoneWhenEveryNumberIsTaken) {
    const struct {
        std::vector<int> taken;
        // The highest number that may be given, itself included. It can be the largest int, so a
        // search that counts past it would overflow.
        int last;
        int expected;
    } cases[] = {
        {{}, 5, 1},
        {{2147483647}, 2147483647, 1},
        {{1, 2, 5}, 5, 3},
        {{5, 1, 2, 2, 3}, 5, 4},  // any order, repeats
        {{0, -7, 1, 9}, 5, 2},    // numbers out of the range do not count
        {{1, 2, 3, 4}, 5, 5},
        {{1, 2, 3, 4, 5}, 5, 0},  // every number taken: none left
        {{3, 1, 2}, 3, 0},
        {{1}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.taken) + " up to " + std::to_string(c.last));
        // For {1, 2, 5} up to 5 the first number missing is 3; {3, 1, 2} up to 3 fills the range
        // and gives 0.
        EXPECT_EQ(c.expected, Gfc_Registry_Container::LowestFreeNumber(c.taken, c.last));
    }
}
