// Registry record tables that share one key, and where records lie among a key's values.
#include <gtest/gtest.h>

#include "classes/win32/records/gfcregco.h"
#include "registry_scratch.h"
#include "registry_table_test.h"

using kv_test::Reg_Record;
using kv_test::Reg_Table;

namespace {

class RegistryTableSharing : public kv_test::RegistryTableTest {};

}  // namespace

TEST_F(RegistryTableSharing, ANewTableSeesAnotherTablesInsertALiveOneOnlyAfterRefresh) {
    Reg_Table writer(Frm_Storage_Registry);
    Reg_Record alpha("Alpha", 1);
    writer.Insert(&alpha);
    Reg_Table live(Frm_Storage_Registry);
    ASSERT_EQ(1, live.GetCount());

    Reg_Record beta("Beta", 2);
    writer.Insert(&beta);
    Reg_Table later(Frm_Storage_Registry);
    EXPECT_EQ(2, later.GetCount());
    Reg_Record betaKey("Beta");
    EXPECT_EQ(2, later.Find(&betaKey)->value);

    EXPECT_EQ(1, live.GetCount());
    live.Refresh();
    EXPECT_EQ(2, live.GetCount());
    EXPECT_EQ(2, live.Find(&betaKey)->value);
}

TEST_F(RegistryTableSharing, ATableWhoseKeyIsMissingLooksAgainAtEveryOperation) {
    Reg_Table reader(Frm_Storage_Registry);
    EXPECT_EQ(0, reader.GetCount());
    Reg_Table writer(Frm_Storage_Registry);
    Reg_Record alpha("Alpha", 1);
    writer.Insert(&alpha);
    EXPECT_EQ(1, reader.GetCount());
}

TEST_F(RegistryTableSharing, ARecordIsNotRemovedWithTheKeyWhileAnotherTableStillHoldsOne) {
    // Both tables count one record; the second insert is unknown to the first table until it
    // refreshes, and removing its own record must not take the other with the key.
    Reg_Table first(Frm_Storage_Registry);
    Reg_Record alpha("Alpha");
    first.Insert(&alpha);
    Reg_Table second(Frm_Storage_Registry);
    Reg_Record beta("Beta");
    second.Insert(&beta);

    first.Remove(&alpha);
    EXPECT_TRUE(kv_test::KeyExists(TablePath()));
    EXPECT_TRUE(kv_test::ReadRawValue(TablePath(), "2").exists);
    first.Refresh();
    EXPECT_EQ(1, first.GetCount());
}

namespace {

struct Value_Index_Case {
    int position;
    int counterIndex;
    int valueIndex;
};

// Where a record lies among the values when the counter is enumerated first (the usual case),
// somewhere among the records (a key whose counter was written after some records), last, or
// not at all.
const Value_Index_Case kValueIndexes[] = {
    {1, 0, 1}, {2, 0, 2}, {5, 0, 5},
    {1, 2, 0}, {2, 2, 1}, {3, 2, 3}, {4, 2, 4},
    {1, 3, 0}, {3, 3, 2},
    {1, -1, 0}, {3, -1, 2},
};

}  // namespace

TEST(RegistryTableValueIndex, RecordsAroundTheCounterMapToTheirEnumerationIndex) {
    for (const Value_Index_Case& c : kValueIndexes)
        EXPECT_EQ(c.valueIndex, Gfc_Registry_Container::ValueIndexOf(c.position, c.counterIndex))
            << "position " << c.position << ", counter at " << c.counterIndex;
}
