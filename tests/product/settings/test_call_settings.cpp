// The options record and the four records it keeps in tables of their own, in the registry
// under Wine: what a write stores, what a read loads, and the backup form with the tables
// inline.
#include <gtest/gtest.h>

#include "classes/base/exc_database.h"
#include "product_test_support.h"
#include "settings/aps_call_settings.h"
#include "support/throws_own.h"

using namespace kv_test;

namespace {

// The records under test reach their tables through the registry and not through arguments, so
// what one object stores is visible to the next one in the same test.
class CallSettingsTest : public ProductRegistryTest {
protected:
    // The records in each of the five tables.
    std::vector<int> Counts() const {
        // The order matters to the expected lists: options, answer connection, answer security,
        // display, user. The connection's path also takes the answer qualifier, which is part of
        // where that table is kept.
        return {RecordCount(TablePath(Aps_Call_Settings::kTableName)),
                RecordCount(TablePath(Aps_Connect_Settings::kTableName, Aps_Connect_Settings::kAnswerSettingsQualifier)),
                RecordCount(TablePath(Aps_Answer_Security::kTableName)),
                RecordCount(TablePath(Aps_Display_Settings::kTableName)),
                RecordCount(TablePath(Aps_User_Info::kTableName))};
    }

    // Changes one value in the options and one in each of the four embedded records, so a part
    // that was not stored or loaded shows up as a default. The threshold goes from 3 to 7 and the
    // inactivity limit from 15 to 45.
    static Aps_Call_Settings Changed() {
        Aps_Call_Settings settings;
        settings.setSkifflineThreshold(7);
        settings.getAnswerConnection().setAnswerVia(Aps_Connect_Settings::ModemOnly);
        settings.getAnswerSecurity().setInactivityLimit(45);
        settings.getDisplaySettings().setGlimmer(false);
        settings.getUserInfo().setUniqueName("me@example.org");
        return settings;
    }
};

// The frame of one empty string: length 0, then 0, then no characters. The expected texts repeat
// it for each empty field.
const std::string kEmptyCallSettings = "(0 ,0 ,)";
// A default connection on the answering side. The leading 0 in the brackets marks that side, and
// the closing 0 is the count of line devices.
const std::string kAnswerConnect = "< 1 >(0 ,2 ,2 ,0 ,1 ,1)< 1 >23 ," + kEmptyCallSettings + "< 1 >" + kEmptyCallSettings +
                                   " ,(17 ,0 ,ils.morvenhal.com)< 1 >1 ,1 ," + kEmptyCallSettings + " ," + kEmptyCallSettings + " ," + kEmptyCallSettings +
                                   " ," + kEmptyCallSettings + " ,0 ,1 ,0";

}  // namespace

// The second write changes values in two of the five tables, and the counts must still be 1
// everywhere.
TEST_F(CallSettingsTest, WritingStoresOneRecordInEachTableAndWritingAgainAddsNone) {
    Aps_Call_Settings_Container table;
    Aps_Call_Settings settings = Changed();
    table.Insert(&settings);
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1}), Counts());

    settings.setSkifflineThreshold(9);
    settings.getAnswerSecurity().setInactivityLimit(50);
    // Goes to the stored record first, so that Update has a record to replace.
    table.GetFirst();
    table.Update(&settings);
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1}), Counts());

    // A new container makes the values come from the registry and not from the object written
    // above. 9 and 50 stem from the second write, the others from the first.
    Aps_Call_Settings_Container reread;
    const Aps_Call_Settings* read = reread.GetFirst();
    EXPECT_EQ(9, read->getSkifflineThreshold());
    EXPECT_EQ(50, read->getAnswerSecurity().getInactivityLimit());
    EXPECT_EQ(Aps_Connect_Settings::ModemOnly, read->getAnswerConnection().getAnswerVia());
    EXPECT_FALSE(read->getDisplaySettings().showsGlimmer());
    EXPECT_EQ(CString("me@example.org"), read->getUniqueName());
    EXPECT_FALSE(read->answersWithSkiffline());
}

// The text carries the threshold alone. The four embedded records would come from their tables,
// and with these empty they keep the values set at construction.
TEST_F(CallSettingsTest, ReadingWithEmptyTablesKeepsTheEmbeddedDefaults) {
    Aps_Call_Settings settings;
    ASSERT_TRUE(ReadWith(kRegistryFlags, "< 1 >(5 ,)", settings));
    EXPECT_EQ(5, settings.getSkifflineThreshold());
    const Aps_Answer_Security& security = settings.getAnswerSecurity();
    EXPECT_TRUE(security.admitsNewCallers());
    EXPECT_TRUE(security.acceptsWithoutConfirming());
    EXPECT_TRUE(security.disconnectsWhenInactive());
    EXPECT_FALSE(security.limitsConnectionLength());
    EXPECT_EQ(30, security.getConnectionLengthLimit());
    EXPECT_EQ(15, security.getInactivityLimit());
    EXPECT_TRUE(settings.answersWithSkiffline());
    EXPECT_FALSE(settings.getAnswerConnection().isCallingSide());
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0}), Counts()) << "reading stores nothing";
}

TEST_F(CallSettingsTest, TheBackupFormCarriesTheFourTablesInline) {
    Aps_Call_Settings settings;
    // This flag switches the write to the form with the four tables inline. The reading objects
    // below set it too, since the text alone does not select the form.
    settings.SetStreamFlag(true);
    const std::string text = WrittenWith(kRegistryFlags, settings);
    // Each inline table is a count followed by its records, as in "(1 ,record ,)". No record was
    // inserted before, yet each count is 1: the embedded defaults are written.
    EXPECT_EQ("< 1 >(3 ,)((1 ," + kAnswerConnect + " ,) ,(1 ,< 1 >(1 ,1 ,1 ,0 ,30 ,15) ,) ,(1 ,< 1 >(1 ,1 ,1 ,1 ,1 ,1 ,) ,) ,"
              "(1 ,< 1 >(" + kEmptyCallSettings + " ," + kEmptyCallSettings + " ," + kEmptyCallSettings + " ," + kEmptyCallSettings + " ," + kEmptyCallSettings + " ," + kEmptyCallSettings +
              " ," + kEmptyCallSettings + " ," + kEmptyCallSettings + " ," + kEmptyCallSettings + " ," + kEmptyCallSettings + " ," + kEmptyCallSettings + " ,) ,))",
              text);

    // Restored into an empty registry: the tables come back from the text.
    const std::string changed = [] {
        Aps_Call_Settings source = Changed();
        source.SetStreamFlag(true);
        return WrittenWith(kRegistryFlags, source);
    }();
    // Clears the registry after the text is made, so the counts below can come from the read
    // alone.
    DeleteTestBaseKey();
    Aps_Call_Settings restored;
    restored.SetStreamFlag(true);
    ASSERT_TRUE(ReadWith(kRegistryFlags, changed, restored));
    // The options table stays at 0: reading fills the options object itself and stores just the
    // four records that belong to it.
    EXPECT_EQ((std::vector<int>{0, 1, 1, 1, 1}), Counts());
    EXPECT_EQ(7, restored.getSkifflineThreshold());
    EXPECT_EQ(45, restored.getAnswerSecurity().getInactivityLimit());
    EXPECT_EQ(CString("me@example.org"), restored.getUniqueName());
    EXPECT_FALSE(restored.getDisplaySettings().showsGlimmer());

    // Restored over tables that hold records: they are updated, not added to.
    Aps_Call_Settings again;
    // The text used here is the one with the defaults, so the inactivity limit must go back from
    // 45 to 15 while the counts stay at 1.
    again.SetStreamFlag(true);
    ASSERT_TRUE(ReadWith(kRegistryFlags, text, again));
    EXPECT_EQ((std::vector<int>{0, 1, 1, 1, 1}), Counts());
    EXPECT_EQ(15, again.getAnswerSecurity().getInactivityLimit());
}

// Tries the versions on both sides of the known one, 0 and 2.
TEST_F(CallSettingsTest, AnotherVersionLoadsNothing) {
    Aps_Call_Settings_Container table;
    Aps_Call_Settings settings = Changed();
    // Fills the tables with values that differ from the defaults. A read that touched them before
    // refusing the version would show 45 as the inactivity limit.
    table.Insert(&settings);
    for (const char* text : {"< 0 >(5 ,)", "< 2 >(5 ,)"}) {
        SCOPED_TRACE(text);
        Aps_Call_Settings read;
        EXPECT_TRUE(ThrowsDatabaseCode<Exc_Database>([&] { ReadWith(kRegistryFlags, text, read); },
                                                     Exc_Db_Unsupported_Schema));
        // 3 is the default, so neither the 5 in the text nor the 7 in the table has reached the
        // record.
        EXPECT_EQ(3, read.getSkifflineThreshold());
        EXPECT_EQ(15, read.getAnswerSecurity().getInactivityLimit()) << "nothing was loaded from the tables";
    }
}
