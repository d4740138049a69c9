// The answering side's connect record and an entry whose name is that record's qualifier
// ("Answer Settings", in any letter case): storing, renaming and removing the entry leave the
// answering record as it was, and each reads back its own record.
#include <gtest/gtest.h>

#include <string>

#include "entries/aps_kestravon_entry_container.h"
#include "entry_test_support.h"
#include "icons/aps_entry_icon_container.h"
#include "settings/aps_call_settings.h"
#include "settings/aps_connect_settings.h"

namespace {

// The two hosts differ so that a record read from, or written to, the wrong place shows up as the
// wrong address.
constexpr const char kAnswerHost[] = "answering.example.org";
constexpr const char kEntryHost[] = "caller.example.org";
constexpr const char kOtherName[] = "KvTestCarl";

class AnswerSettingsBesideEntries : public kv_test::EntryScratchTest {
protected:
    // The base SetUp comes first because it prepares the clean registry and the scratch folders
    // that everything stored below relies on.
    void SetUp() override {
        EntryScratchTest::SetUp();
        Aps_Entry_Icon_Container icons;
        icons.seedBuiltInIcons();
        // The answering record as the program's first start leaves it.
        Aps_Call_Settings settings;
        // The mode and the address set here are the values ExpectAnswerRecordIntact looks for
        // after each step, so the two places must change together.
        settings.getAnswerConnection().setAnswerVia(Aps_Connect_Settings::ModemOnly);
        settings.getAnswerConnection().setAddress(kAnswerHost);
        Aps_Call_Settings_Container table;
        table.Insert(&settings);
    }

    static void InsertEntry(const char* name) {
        Aps_Kestravon_Entry entry(name, "", 2);
        entry.getConnectSettings().setConnectType(Aps_Connect_Settings::PermanentAddress);
        entry.getConnectSettings().setAddress(kEntryHost);
        Aps_Kestravon_Entry_Container table;
        table.Insert(&entry);
    }

    // Reads the record by two routes, the direct load and the call settings table, so that both
    // must agree. A failed ASSERT leaves only this helper; the calling test goes on.
    static void ExpectAnswerRecordIntact() {
        Aps_Connect_Settings answering;
        ASSERT_TRUE(Aps_LoadAnswerConnection(answering));
        // An entry's record written over the answering one could show up here as a calling side,
        // even before the address is compared.
        EXPECT_FALSE(answering.isCallingSide());
        EXPECT_EQ(Aps_Connect_Settings::ModemOnly, answering.getAnswerVia());
        EXPECT_STREQ(kAnswerHost, answering.getAddress());
        Aps_Call_Settings_Container calls;
        const Aps_Call_Settings* call = calls.GetFirst();
        ASSERT_NE(nullptr, call);
        EXPECT_STREQ(kAnswerHost, call->getAnswerConnection().getAddress());
    }

    // The entry must exist, as the result of the search is used unchecked. The address is copied
    // into a string because the table it came from ends with this call.
    static std::string EntryHostOf(const char* name) {
        Aps_Kestravon_Entry_Container table;
        return std::string(table.findByName(name)->getConnectSettings().getAddress());
    }
};

// Registry key names ignore letter case, so each of these spellings could meet the answering
// record's key.
const char* const kAnswerNames[] = {"Answer Settings", "answer settings", "ANSWER SETTINGS"};

TEST_F(AnswerSettingsBesideEntries, StoringTheEntryLeavesTheAnsweringRecordAndEachReadsItsOwn) {
    for (const char* name : kAnswerNames) {
        SCOPED_TRACE(name);
        InsertEntry(name);
        ExpectAnswerRecordIntact();
        EXPECT_EQ(kEntryHost, EntryHostOf(name));
        // Stored again (a second write updates the entry's record, not the answering one).
        Aps_Kestravon_Entry_Container table;
        // Works on a copy of the entry found, so the change reaches the stored record only through
        // Update.
        Aps_Kestravon_Entry changed(*table.findByName(name));
        changed.getConnectSettings().setAddress("second.example.org");
        table.Update(&changed);
        ExpectAnswerRecordIntact();
        EXPECT_EQ("second.example.org", EntryHostOf(name));
        // Storing the answering record leaves the entry's.
        Aps_Connect_Settings answering;
        ASSERT_TRUE(Aps_LoadAnswerConnection(answering));
        // The opposite direction: the answering record is written back unchanged, and the entry
        // must keep its second address.
        Aps_StoreAnswerConnection(answering);
        EXPECT_EQ("second.example.org", EntryHostOf(name));

        Aps_Kestravon_Entry_Container removing;
        Aps_Kestravon_Entry key(name, "", 2);
        // Removing the entry must not take the answering record with it. It also clears the name
        // for the next round, whose spelling differs only in case.
        removing.Remove(&key);
        ExpectAnswerRecordIntact();
    }
}

TEST_F(AnswerSettingsBesideEntries, RenamingToAndFromTheNameMovesOnlyTheEntrysRecord) {
    for (const char* name : kAnswerNames) {
        SCOPED_TRACE(name);
        InsertEntry(kOtherName);
        Aps_Kestravon_Entry_Container table;
        Aps_Kestravon_Entry renamed(*table.findByName(kOtherName));
        renamed.setName(name);
        // The old name is passed separately because the entry handed over already bears the new
        // one.
        table.renameEntry(kOtherName, &renamed);
        ExpectAnswerRecordIntact();
        EXPECT_EQ(kEntryHost, EntryHostOf(name));

        Aps_Kestravon_Entry back(*table.findByName(name));
        back.setName(kOtherName);
        // Renaming away gives up the shared name, so a removal of the old record that hit the
        // wrong one would lose the answering settings here.
        table.renameEntry(name, &back);
        ExpectAnswerRecordIntact();
        EXPECT_EQ(kEntryHost, EntryHostOf(kOtherName));
        Aps_Kestravon_Entry key(kOtherName, "", 2);
        // The next round inserts the same other name again, so it has to be free by then.
        table.Remove(&key);
    }
}

}  // namespace
