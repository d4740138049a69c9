// The phonebook entry as a record: its text form, the settings records it stores with itself,
// its list columns and order, its icon's state, the template, and the program started on it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/exc_database.h"
#include "classes/base/exc_runtime.h"
#include "entries/aps_kestravon_entry.h"
#include "classes/gui/aps_window_data.h"
#include "classes/gui/gui_explorer_bar_settings.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entry_test_support.h"
#include "support/throws_own.h"

namespace {

using kv_test::kLinedFlags;
using kv_test::kRegistryFlags;
using kv_test::ReadWith;
using kv_test::WrittenWith;

// A minimal entry for the tests below: no notes, icon 2, and every flag left at its default, which
// is why its written text ends in "1 ,0 ,0 ,2".
Aps_Kestravon_Entry Ann() { return Aps_Kestravon_Entry("Ann", "", 2); }

TEST(EntryRecord, TheTextFormOfAnEntry) {
    // The version comes first in angle brackets, then each string as its length, a 0 and its
    // characters, so "Ann" gives (3 ,0 ,Ann) and empty notes give (0 ,0 ,). The strings are name,
    // notes and current address; the plus flag leads the three flags and the icon id closes the
    // record.
    EXPECT_EQ("< 1 >((3 ,0 ,Ann) ,(0 ,0 ,) ,(0 ,0 ,) ,1 ,0 ,0 ,2)", WrittenWith(kRegistryFlags, Ann()));
    Aps_Kestravon_Entry full("Bob Lee", "met at work", 17);
    full.setCurrentAddress("10.0.0.7");
    full.setPlus(false);
    full.setConnected(true);
    full.setFillFromCaller(true);
    // The lengths count blanks too: "Bob Lee" is 7 and "met at work" is 11. The lined flags differ
    // in the result only by the newline after the closing bracket.
    EXPECT_EQ("< 1 >((7 ,0 ,Bob Lee) ,(11 ,0 ,met at work) ,(8 ,0 ,10.0.0.7) ,0 ,1 ,1 ,17)\n",
              WrittenWith(kLinedFlags, full));
}

class EntryInTheRegistry : public kv_test::EntryScratchTest {};

// The text of an entry holds none of its settings. Writing with the registry flags stores them in
// their own tables as a side effect, and reading looks them up again by the entry's name, so both
// halves need the same registry.
TEST_F(EntryInTheRegistry, ReadsBackWhatItWroteAndTakesItsSettingsRecords) {
    Aps_Kestravon_Entry entry("Bob Lee", "notes", 17);
    entry.setCurrentAddress("10.0.0.7");
    entry.getConnectSettings().setUniqueName("bob@example.com");
    entry.getSecurity().setKeyName("bob's key");
    entry.getDeliverySettings().fields().deliveryMode = Aps_Instant_Delivery_Settings::QueueForPickup;
    // The three flags away from their defaults (plus on, the other two off).
    entry.setPlus(false);
    entry.setConnected(true);
    entry.setFillFromCaller(true);
    const std::string text = WrittenWith(kRegistryFlags, entry);

    Aps_Kestravon_Entry read;
    ASSERT_TRUE(ReadWith(kRegistryFlags, text, read));
    EXPECT_STREQ("Bob Lee", read.getName());
    EXPECT_STREQ("notes", read.getNotes());
    EXPECT_STREQ("10.0.0.7", read.getCurrentAddress());
    EXPECT_EQ(17, read.getIconId());
    // The image index is not part of the text, so a freshly read entry has none yet, although its
    // icon id came back.
    EXPECT_EQ(-1, read.getImageIndex());
    EXPECT_FALSE(read.isPlus());
    EXPECT_TRUE(read.isConnected());
    EXPECT_TRUE(read.getFillFromCaller());
    // The settings records came from their tables, written with the entry.
    EXPECT_STREQ("bob@example.com", read.getUniqueName());
    EXPECT_STREQ("bob's key", read.getSecurity().getKeyName());
    EXPECT_EQ(Aps_Instant_Delivery_Settings::QueueForPickup, read.getDeliverySettings().fields().deliveryMode);
    // Nothing above set a name on the transfer settings or an icon on the delivery settings; both
    // take them from the entry that owns them.
    EXPECT_STREQ("Bob Lee", read.getXferSettings().getName());
    EXPECT_EQ(17, read.getDeliverySettings().getIconId());
}

// The second write finds the records of the first and must update them. The count is taken under
// each table's own key for "Ann", where a second insert would show as 2.
TEST_F(EntryInTheRegistry, WritingStoresEachSettingsRecordOnce) {
    const Aps_Kestravon_Entry entry = Ann();
    WrittenWith(kRegistryFlags, entry);
    WrittenWith(kRegistryFlags, entry);
    for (const char* table : {"\\Connect Settings Table", "\\File Transfer Settings Table", "\\Delivery Settings",
                              "\\Security Settings Table"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(1, kv_test::RecordCount(kv_test::TablePath(table, "Ann")));
    }
}

// The two kinds of unreadable text fail differently: another version throws, so that it can be
// told from damage, while damaged text just makes the read fail. In both cases the target entry
// still has its old name.
TEST_F(EntryInTheRegistry, AnotherVersionIsRefusedAndTheEntryKept) {
    Aps_Kestravon_Entry kept = Ann();
    // The text is sound apart from its version number, so the 2 alone causes the exception. The
    // native error names both the class and the version that was met.
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Database>(
        [&] { ReadWith(kRegistryFlags, "< 2 >((3 ,0 ,Eve) ,(0 ,0 ,) ,(0 ,0 ,) ,1 ,0 ,0 ,2)", kept); },
        [](Exc_Database& e) {
            EXPECT_EQ(Exc_Db_Unsupported_Schema, e.GetErrorCode());
            EXPECT_STREQ("Aps_Kestravon_Entry version 2", e.GetNativeError());
        }));
    EXPECT_STREQ("Ann", kept.getName());
    // In turn: no version in front, a plus flag of 2 where 0 or 1 is expected, an icon id that is
    // no number, and a text that stops after the second string. In the last three the name Eve is
    // intact and comes before the fault, so a reader that assigned fields as it went would already
    // have overwritten Ann.
    for (const char* damaged : {"((3 ,0 ,Eve) ,(0 ,0 ,) ,(0 ,0 ,) ,1 ,0 ,0 ,2)", "< 1 >((3 ,0 ,Eve) ,(0 ,0 ,) ,(0 ,0 ,) ,2 ,0 ,0 ,2)",
                                "< 1 >((3 ,0 ,Eve) ,(0 ,0 ,) ,(0 ,0 ,) ,1 ,0 ,0 ,x)", "< 1 >((3 ,0 ,Eve) ,(0 ,0 ,)"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(ReadWith(kRegistryFlags, damaged, kept));
        EXPECT_STREQ("Ann", kept.getName());
    }
}

// The value is put into the registry directly, past the container. Opening the container succeeds;
// the exception comes out of the lookup that has to read the record.
TEST_F(EntryInTheRegistry, AVersion2ValueInTheTableFailsItsRead) {
    kv_test::SetStringValue(HKEY_CURRENT_USER, kv_test::TablePath("\\Kestravon Entry Table"), "Eve",
                            "< 2 >((3 ,0 ,Eve) ,(0 ,0 ,) ,(0 ,0 ,) ,1 ,0 ,0 ,2)");
    Aps_Kestravon_Entry_Container table;
    EXPECT_TRUE(kv_test::ThrowsKindOf<Exc_Database>([&] { table.findByName("Eve"); }));
}

TEST(EntryRecord, ColumnsOfTheList) {
    Aps_Kestravon_Entry entry("Ann", "", 2);
    entry.getConnectSettings().setUniqueName("ann@example.com");
    // Both a set address and a learnt one are present from here on, so the address column has to
    // choose between them by the connect type.
    entry.getConnectSettings().setConnectType(Aps_Connect_Settings::PermanentAddress);
    entry.getConnectSettings().setAddress("192.168.1.9");
    entry.setCurrentAddress("10.1.1.1");
    EXPECT_STREQ("Ann", entry.getColumnText(Aps_Kestravon_Entry::NameColumn));
    EXPECT_STREQ("KV+", entry.getColumnText(Aps_Kestravon_Entry::TypeColumn));
    EXPECT_STREQ("ann@example.com", entry.getColumnText(Aps_Kestravon_Entry::UniqueNameColumn));
    // A permanent address is shown as it is set; a learnt address only for the directory types.
    EXPECT_STREQ("192.168.1.9", entry.getColumnText(Aps_Kestravon_Entry::AddressColumn));
    entry.getConnectSettings().setConnectType(Aps_Connect_Settings::DynamicAddress);
    EXPECT_STREQ("10.1.1.1", entry.getColumnText(Aps_Kestravon_Entry::AddressColumn));
    entry.setCurrentAddress("");
    // With the learnt address cleared, the column falls back to the text that the connect settings
    // make of their own address.
    EXPECT_EQ(entry.getConnectSettings().getAddressText(), entry.getColumnText(Aps_Kestravon_Entry::AddressColumn));
    EXPECT_STREQ("Yes", entry.getColumnText(Aps_Kestravon_Entry::AllowAnswerColumn));
    // The answer column is the reverse of this setting: calls are not refused by default, which
    // reads "Yes", and refusing them turns it into "No".
    entry.getSecurity().setRefusesCalls(true);
    entry.setPlus(false);
    EXPECT_STREQ("No", entry.getColumnText(Aps_Kestravon_Entry::AllowAnswerColumn));
    EXPECT_STREQ("KV", entry.getColumnText(Aps_Kestravon_Entry::TypeColumn));
    // Both arrays are indexed by column number, so their order is that of the column constants. A
    // new column needs an element in each, since the loop runs up to ColumnCount and would
    // otherwise read past their ends.
    const char* headings[] = {"Entry Name", "Type", "Unique Name", "Address and Phone", "Allow Answer"};
    const int widths[] = {12, 6, 10, 10, 10};
    for (int column = 0; column < Aps_Kestravon_Entry::ColumnCount; ++column) {
        EXPECT_STREQ(headings[column], Aps_Kestravon_Entry::getColumnHeading(column));
        EXPECT_EQ(widths[column], Aps_Kestravon_Entry::getColumnWidth(column));
    }
}

// The two entries differ in name, plus flag and refusal of calls, and agree in their empty unique
// names, so each case below has one known answer.
TEST(EntryRecord, OrderOfRowsByColumn) {
    Aps_Kestravon_Entry ann("ann", "", 1), bob("Bob", "", 1);
    ann.setPlus(true);
    bob.setPlus(false);
    bob.getSecurity().setRefusesCalls(true);
    struct Case {
        int column;
        int expected;  // sign of ann against bob
    };
    // Equal unique names give 0, and so does 9, which is no column: an unknown column leaves the
    // rows equal and does not throw.
    const Case cases[] = {
        {Aps_Kestravon_Entry::NameColumn, -1},      // case ignored: "ann" before "Bob"
        {Aps_Kestravon_Entry::TypeColumn, 1},       // KV+ after KV
        {Aps_Kestravon_Entry::AllowAnswerColumn, 1},  // "Yes" after "No"
        {Aps_Kestravon_Entry::UniqueNameColumn, 0},
        {9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const int order = ann.compareByColumn(bob, c.column);
        // Reduces the result to its sign, since the size of the number is not promised: -32
        // becomes 0 - 1 = -1, and 7 becomes 1 - 0 = 1.
        EXPECT_EQ(c.expected, (order > 0) - (order < 0));
    }
    // The plain comparison ignores letter case as the name column does, so "ANN" and "ann" count
    // as the same entry.
    EXPECT_EQ(0, Aps_Kestravon_Entry("ANN", "", 1).Compare(ann));
    // The other object may be of a different record type as far as the compiler is concerned; a
    // settings record in place of an entry is caught when the comparison runs.
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Cast>([&] { ann.compareByColumn(Aps_Security(), 0); },
                                                 [](Exc_Bad_Cast& e) { (void)e; }));
}

TEST(EntryRecord, TheIconsStateMask) {
    struct Case {
        bool plus, connected;
        const char* address;
        int mask;
    };
    // The mask is a sum: 2 with plus or 1 without, then 4 if connected, or else 8 if a current
    // address is known. Plus with an address gives 2 + 8 = 10; plus, connected and with an address
    // stays at 2 + 4 = 6, because the connection outranks the address.
    const Case cases[] = {
        {true, false, "", 2}, {false, false, "", 1}, {true, true, "", 6}, {true, true, "1.2.3.4", 6},
        {false, false, "1.2.3.4", 9}, {true, false, "1.2.3.4", 10},
    };
    for (const Case& c : cases) {
        Aps_Kestravon_Entry entry = Ann();
        entry.setPlus(c.plus);
        entry.setConnected(c.connected);
        entry.setCurrentAddress(c.address);
        EXPECT_EQ(c.mask, entry.getStateMask()) << c.plus << c.connected << c.address;
    }
}

TEST(EntryRecord, TheProgramsArgumentsForEachCommand) {
    // The index is the command code. The quotes enclose the /e switch together with the name, so
    // that a name with a blank stays one argument; code 0 adds no further switch.
    const char* expected[] = {"\"/eAnn Lee\"", "\"/eAnn Lee\" /i", "\"/eAnn Lee\" /h", "\"/eAnn Lee\" /s",
                              "\"/eAnn Lee\" /p", "\"/eAnn Lee\" /v"};
    for (int code = 0; code <= 5; ++code) EXPECT_STREQ(expected[code], Aps_EntryProgramArguments("Ann Lee", code));
    // The path of an entry file can stand where the name does and is passed on with its
    // backslashes unchanged.
    EXPECT_STREQ("\"/eC:\\x\\Ann.kvl\" /v", Aps_EntryProgramArguments("C:\\x\\Ann.kvl", 5));
}

TEST(EntryRecord, TheDeleteQuestions) {
    // The flag chooses the wording: for several selected entries the name is still passed, but the
    // question leaves it out.
    EXPECT_STREQ("Are you sure you want to delete Ann ?", Aps_Kestravon_Entry::deleteQuestion("Ann", false));
    EXPECT_STREQ("Are you sure you want to delete the selected Kestravon entries?",
                 Aps_Kestravon_Entry::deleteQuestion("Ann", true));
}

// The template is an entry under a fixed name in a "New Entry" key below the entry table, apart
// from the real entries. Saving stores its settings too, and loading returns all of it except the
// name.
TEST_F(EntryInTheRegistry, TheTemplateKeepsTheDefaultsWithoutAName) {
    Aps_Kestravon_Entry defaults;
    defaults.setNotes("default notes");
    defaults.getSecurity().setAuthenticationMethod(Aps_Security::SimplePassword);
    defaults.saveAsNewEntryDefaults();
    EXPECT_NE("<missing>", kv_test::RegistryValue(kv_test::TablePath("\\Kestravon Entry Table", "New Entry"),
                                                  Aps_Template_Entry_Name));
    // No entry files and no entries folders for the template.
    EXPECT_FALSE(kv_test::PathExists(DesktopEntries()));

    // The name is set first so that the check below proves that loading clears it.
    Aps_Kestravon_Entry fresh("Old", "", 1);
    fresh.loadNewEntryDefaults();
    EXPECT_TRUE(fresh.getName().IsEmpty());
    EXPECT_STREQ("default notes", fresh.getNotes());
    EXPECT_EQ(Aps_Security::SimplePassword, fresh.getSecurity().getAuthenticationMethod());

    // Saved again, the template is updated, not added.
    defaults.setNotes("changed");
    defaults.saveAsNewEntryDefaults();
    // Because the template's name is fixed, the second save meets the first record, and the count
    // stays at 1.
    EXPECT_EQ(1, kv_test::RecordCount(kv_test::TablePath("\\Kestravon Entry Table", "New Entry")));
}

TEST_F(EntryInTheRegistry, WithoutATemplateTheDefaultsAreANewEntrys) {
    // Every field starts out filled, so the empty results show that loading resets the entry and
    // does not merely leave it alone when there is no template.
    Aps_Kestravon_Entry fresh("Old", "old notes", 5);
    fresh.loadNewEntryDefaults();
    EXPECT_TRUE(fresh.getName().IsEmpty());
    EXPECT_TRUE(fresh.getNotes().IsEmpty());
    EXPECT_EQ(0, fresh.getIconId());
}

// A backup streams the entries with their settings tables; read into an empty phonebook it makes
// them, read into one that has them it updates them.
TEST_F(EntryInTheRegistry, ABackupOfTwoEntriesRestoresAsInsertsThenAsUpdates) {
    std::string backup;
    {
        Aps_Kestravon_Entry_Container table;
        Aps_Kestravon_Entry ann = Ann();
        ann.getConnectSettings().setUniqueName("ann@example.com");
        Aps_Kestravon_Entry bob("Bob", "b", 3);
        bob.getSecurity().setKeyName("bob key");
        table.Insert(&ann);
        table.Insert(&bob);
        // Bob's window placement and explorer-bar place travel with him.
        Aps_Window_Data_Container windows;
        // The qualifier selects the table of one entry, so it has to be set before anything is
        // inserted.
        windows.SetQualifier("Bob");
        WINDOWPLACEMENT placement = {};
        // Windows requires the structure's length to be filled in before a placement is used.
        placement.length = sizeof placement;
        placement.showCmd = SW_SHOWNORMAL;
        placement.rcNormalPosition = {10, 20, 300, 400};
        Aps_Window_Data window(placement);
        windows.Insert(&window);
        Gui_Explorer_Bar_Settings_Container places;
        places.SetQualifier("Bob");
        Gui_Explorer_Bar_Settings place;
        place.setFolder("C:\\Bob's files");
        places.Insert(&place);
        table.SetStreamFlag(true);
        std::ostringstream os;
        kv_test::ScopedStreamMode mode(os, kRegistryFlags);
        os << table;
        backup = os.str();
    }
    // The table's text opens with the number of entries, here 2, followed by the first entry in
    // the same versioned form that a single one has.
    EXPECT_EQ(0u, backup.find("(2 ,< 1 >(("));
    // Here the settings have to be in the text itself, since the registry they came from is
    // deleted before the restore.
    EXPECT_NE(std::string::npos, backup.find("bob key"));
    kv_test::DeleteTestBaseKey();

    // The first round starts from the emptied registry. The second reads the same backup over the
    // results of the first, which are deliberately not cleared in between.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "into an empty phonebook" : "into one that has them");
        Aps_Kestravon_Entry_Container table;
        table.SetStreamFlag(true);
        std::istringstream is(backup);
        kv_test::ScopedStreamMode mode(is, kRegistryFlags);
        is >> table;
        ASSERT_FALSE(is.fail());
        EXPECT_EQ(2, table.GetCount());
        // A second container checks what was stored, independently of the one that did the
        // reading.
        Aps_Kestravon_Entry_Container check;
        EXPECT_STREQ("ann@example.com", check.findByName("ann")->getUniqueName());
        EXPECT_STREQ("bob key", check.findByName("Bob")->getSecurity().getKeyName());
        // In the second round a count of 1 shows that the security record was updated and not
        // added again.
        EXPECT_EQ(1, kv_test::RecordCount(kv_test::TablePath("\\Security Settings Table", "Bob")));
        Aps_Window_Data_Container windows;
        windows.SetQualifier("Bob");
        // Asserted, not just expected, because the next check dereferences the first record.
        ASSERT_EQ(1, windows.GetCount());
        EXPECT_EQ(300, windows.GetFirst()->GetPlacement().rcNormalPosition.right);
        Gui_Explorer_Bar_Settings_Container places;
        places.SetQualifier("Bob");
        ASSERT_EQ(1, places.GetCount());
        EXPECT_STREQ("C:\\Bob's files", places.GetFirst()->getFolder());
    }
}

}  // namespace
