// An entry's "queued for pickup" state: read from and written to the first record of the
// entry's own queued-file settings, without touching the other flag or another entry's record.
#include <gtest/gtest.h>

#include "product_test_support.h"
#include "settings/aps_queued_file_settings.h"

namespace {

using QueuedForPickup = kv_test::ProductRegistryTest;

// Reads through a table of its own, so it sees what was stored. A missing record is reported but
// does not stop the test, and default settings come back; ASSERT_TRUE cannot be used in a function
// that returns a value.
Aps_Queued_File_Settings StoredFor(const CString& entry) {
    Aps_Queued_File_Settings_Container table;
    table.SetQualifier(entry);
    Aps_Queued_File_Settings settings;
    EXPECT_TRUE(Aps_LoadFirst(table, settings)) << "no record for " << static_cast<const char*>(entry);
    return settings;
}

}  // namespace

TEST_F(QueuedForPickup, AnEntryWithoutSettingsIsNotQueued) {
    EXPECT_FALSE(Aps_IsQueuedForPickup("Ann"));
}

TEST_F(QueuedForPickup, SettingAndClearingKeepsTheOtherFlagAndTheOtherEntries) {
    Aps_Queued_File_Settings bob;
    bob.setPickupRequested(true);
    {
        // The block ends this table's life before the functions under test work on Bob's record.
        Aps_Queued_File_Settings_Container table;
        table.SetQualifier("Bob");
        Aps_StoreAsFirst(table, bob);
    }
    Aps_SetQueuedForPickup("Ann", true);
    Aps_SetQueuedForPickup("Bob", true);
    EXPECT_TRUE(Aps_IsQueuedForPickup("Ann"));
    EXPECT_TRUE(Aps_IsQueuedForPickup("Bob"));
    // Ann had no record before, so the call had to create one, with the other flag off.
    EXPECT_FALSE(StoredFor("Ann").isPickupRequested());
    EXPECT_TRUE(StoredFor("Bob").isPickupRequested()) << "the other flag is kept";

    Aps_SetQueuedForPickup("Ann", false);
    EXPECT_FALSE(Aps_IsQueuedForPickup("Ann"));
    EXPECT_TRUE(Aps_IsQueuedForPickup("Bob")) << "another entry's state is its own";
    Aps_Queued_File_Settings_Container ann;
    ann.SetQualifier("Ann");
    // Ann's state was set twice, to true and then to false, and still there is one record.
    EXPECT_EQ(1, ann.GetCount()) << "the record is written over, not added to";
}
