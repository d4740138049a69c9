// The record stores of the system's media as a program registers them: tables of the
// registry and fixed-length file kinds get their stores, which take only records that have
// their medium's side.
#include <gtest/gtest.h>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/frm_test_records.h"
#include "classes/records/frmcont.h"
#include "classes/records/frmstore.h"
#include "support/throws_own.h"

using kv_test::Test_Record;
using kv_test::ThrowsOwn;

TEST(SystemStores, ATableOfARecordTypeWithoutTheStoresSideFailsOnEveryUse) {
    // The test record has neither the registry side nor the file side of a record.
    for (int kind : {Frm_Storage_Registry, Frm_Storage_Fixed_Len_File}) {
        Frm_Container<Test_Record> table(kind);
        Test_Record record("A");
        EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { table.Insert(&record); })) << kind;
        EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { table.GetCount(); })) << kind;
    }
}
