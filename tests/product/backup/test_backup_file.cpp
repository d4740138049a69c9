// The backup file byte for byte: the expected text is written out from the file's layout and
// the records' text forms, not taken from the writer.
#include <gtest/gtest.h>

#include <string>

#include "backup/backup_test_support.h"
#include "classes/gui/gui_explorer_bar_settings.h"
#include "entries/aps_kestravon_entry_container.h"
#include "icons/aps_entry_icon_container.h"
#include "program/aps_system_configuration.h"
#include "settings/aps_call_settings.h"

namespace kv_test {
namespace {

// Spells out a whole backup file as nested text and holds the backup command to it byte for byte.
// MakePhonebook stores the data that the constants describe, so a change to either side needs the
// same change to the other. The tests then run Backup and compare the file with kExpectedFile,
// while the last one starts from that text and restores it first. A string is written with its
// length in front, as in (3 ,0 ,Ann), and a table with its record count. The constants are built
// in the order they are defined, so kEmpty and kNone must stay above their users.
const std::string kEmpty = "(0 ,0 ,)";
// A table of one record, and an empty table.
std::string One(const std::string& record) { return "(1 ," + record + " ,)"; }
const std::string kNone = "(0 ,)";

// The entries' settings as a new entry has them (the receive folder given).
const std::string kConnect = "< 1 >(1 ,2 ,2 ,0 ,1 ,1)< 1 >23 ," + kEmpty + "< 1 >" + kEmpty +
                             " ,(17 ,0 ,ils.morvenhal.com)< 1 >1 ,1 ," + kEmpty + " ," + kEmpty + " ," + kEmpty +
                             " ," + kEmpty + " ,0 ,1 ,0";
// The length is counted from the folder: C:\In gives (5 ,0 ,C:\In).
std::string Transfer(const std::string& folder) {
    return "< 1 > ,((0 ,2880) ,0 ,10) ,< 1 >(1 ,1 ,1 ,0 ,0 ,1 ,4 ,2 ,(" + std::to_string(folder.size()) + " ,0 ," +
           folder + ") ,0 ,0 ,1 ,2 ,(0 ,0 ,) ,0 ,1) ,4)";
}
// Shared by both entries, as MakePhonebook sets no delivery option on either.
const std::string kDelivery =
    "< 1 >(1 ,0 ,0 ,1 ,0 ,0 ,0 ,0 ,1 ,0 ,1 ,0 ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,< 1 >(0 ,0 ,30 ,0 ,0) ,)";
// With "bob key" the third string becomes (7 ,0 ,bob key); with no name it is the empty string's
// form.
std::string Security(const std::string& keyName) {
    const std::string key = keyName.empty() ? kEmpty : "(" + std::to_string(keyName.size()) + " ,0 ," + keyName + ")";
    return "< 2 >(0 ,0 ,) ,(0 ,0 ,) ," + key + " ,0 ,0 ,1 ,0 ,1 ,0 ,(0 ,) ,(0 ,) ,1)";
}

// The entry's own fields come first and end with the number given to its constructor, 2 here. Six
// tables follow in one pair of parentheses: connection, transfer, delivery, security and two that
// are empty for Ann.
const std::string kAnn = "< 1 >((3 ,0 ,Ann) ,(0 ,0 ,) ,(0 ,0 ,) ,1 ,0 ,0 ,2)"
                         "(" + One(kConnect) + " ," + One(Transfer("C:\\In")) + " ," + One(kDelivery) + " ," +
                         One(Security("")) + " ," + kNone + " ," + kNone + ")";
// Bob differs in his notes, folder, key name and number 17, and his sixth table holds the one
// place stored for him: C:\Bob's files, 14 characters.
const std::string kBob = "< 1 >((3 ,0 ,Bob) ,(11 ,0 ,met at work) ,(0 ,0 ,) ,1 ,0 ,0 ,17)"
                         "(" + One(kConnect) + " ," + One(Transfer("C:\\Bob")) + " ," + One(kDelivery) + " ," +
                         One(Security("bob key")) + " ," + kNone + " ," + One("< 1 >(0 ,(14 ,0 ,C:\\Bob's files) ,)") +
                         ")";

// The program's options: the threshold, then its four tables.
const std::string kCallSettings =
    "< 1 >(5 ,)(" +
    One("< 1 >(0 ,2 ,2 ,0 ,1 ,1)< 1 >23 ," + kEmpty + "< 1 >" + kEmpty + " ,(17 ,0 ,ils.morvenhal.com)< 1 >1 ,1 ," +
        kEmpty + " ," + kEmpty + " ," + kEmpty + " ," + kEmpty + " ,0 ,1 ,0") +
    " ," + One("< 1 >(1 ,1 ,1 ,0 ,30 ,15)") + " ," + One("< 1 >(1 ,1 ,1 ,1 ,1 ,1 ,)") + " ," +
    One("< 1 >((0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,"
        "(0 ,0 ,) ,)") +
    ")";

// The header string is 28 characters long. After it come the table of two entries, the call
// settings, the icons, the configuration and an empty table, then the closing parenthesis and a
// line end.
const std::string kExpectedFile = "((28 ,0 ,Kestravon Backup Version 1.0) ,(2 ," + kAnn + " ," + kBob + " ,) ," +
                                  One(kCallSettings) + " ," + One("< 1 >(5 ,0 ,1619 ,(0 ,0 ,))") + " ," +
                                  One("< 1 >((6 ,0 ,C:\\Kv\\) ,(03/05/2001 09:07:03))") + " ," + kNone + ")\r\n";

// Two entries with their settings, the program's options, one icon and the configuration.
void MakePhonebook() {
    Aps_Kestravon_Entry_Container phonebook;
    Aps_Kestravon_Entry ann("Ann", "", 2);
    // Set outright so that the expected text can name the folder; the other transfer settings keep
    // a new entry's values.
    ann.getXferSettings().m_receiveFolder = "C:\\In";
    phonebook.Insert(&ann);
    Aps_Kestravon_Entry bob("Bob", "met at work", 17);
    bob.getXferSettings().m_receiveFolder = "C:\\Bob";
    bob.getSecurity().setKeyName("bob key");
    phonebook.Insert(&bob);
    Gui_Explorer_Bar_Settings_Container places;
    // The qualifier ties the places to Bob and has to be set before the insert, as the record is
    // expected inside his entry.
    places.SetQualifier("Bob");
    Gui_Explorer_Bar_Settings place;
    place.setFolder("C:\\Bob's files");
    places.Insert(&place);

    Aps_Call_Settings_Container options;
    Aps_Call_Settings settings;
    // Appears as the 5 at the start of kCallSettings.
    settings.setSkifflineThreshold(5);
    options.Insert(&settings);
    Aps_Entry_Icon_Container icons;
    Aps_Entry_Icon icon(5, 1619L);
    icons.Insert(&icon);
    Aps_System_Configuration_Container configurations;
    Aps_KV_System_Configuration configuration;
    configuration.setProgramDir("C:\\Kv\\");
    // A fixed time, written month first with leading zeros: 03/05/2001 09:07:03 is the fifth of
    // March.
    configuration.setSplashTime(COleDateTime(2001, 3, 5, 9, 7, 3));
    configurations.Insert(&configuration);
}

using BackupFile = BackupTest;

TEST_F(BackupFile, TwoEntriesWithTheirSettingsAreTheLayoutByteForByte) {
    ASSERT_NO_FATAL_FAILURE(MakePhonebook());
    Backup();
    ASSERT_EQ(1u, User().dialogs.size());
    EXPECT_EQ(Backup_Dialog::SaveAs, User().dialogs[0]);
    EXPECT_EQ(kExpectedFile, FileText(BackupPath()));
    EXPECT_TRUE(User().boxes.empty());
}

TEST_F(BackupFile, ABackupReplacesAnOlderFileWhole) {
    // 5000 bytes are more than the backup needs, so a writer that did not cut the old file would
    // leave a tail of x.
    WriteFileText(BackupPath(), std::string(5000, 'x'));
    ASSERT_NO_FATAL_FAILURE(MakePhonebook());
    Backup();
    EXPECT_EQ(kExpectedFile, FileText(BackupPath()));
}

TEST_F(BackupFile, CancelWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(MakePhonebook());
    User().cancels = true;
    Backup();
    EXPECT_FALSE(PathExists(BackupPath()));
}

// What the file holds is read back: a restore of the file into an empty registry writes the
// same file again.
TEST_F(BackupFile, AFileRestoredIntoAnEmptyPhonebookBacksUpTheSame) {
    // MakePhonebook is not called here: everything the second backup writes has to come from this
    // text.
    WriteFileText(BackupPath(), kExpectedFile);
    Restore();
    EXPECT_TRUE(User().boxes.empty());
    ::DeleteFileA(BackupPath().c_str());
    // The file restored from is deleted by now, so the text compared can only be what this backup
    // wrote.
    Backup();
    EXPECT_EQ(kExpectedFile, FileText(BackupPath()));
}

}  // namespace
}  // namespace kv_test
