// The phonebook over the registry, with the shell's folders in a scratch folder: the entries
// folders and entry files follow inserts, updates and removals; open windows hear of changes;
// a removal clears everything that belonged to the entry; refused names change nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/win32/services/bse_shell_link.h"
#include "entries/aps_entry_file.h"
#include "entries/aps_entry_windows.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entry_test_support.h"
#include "icons/aps_entry_icon_container.h"
#include "recording_window.h"
#include "settings/aps_cover_note.h"
#include "support/message_box_recorder.h"
#include "support/throws_own.h"
#include "support/wait.h"

namespace {

using kv_test::FileText;
using kv_test::PathExists;

// Entry names of these tests: their window classes are found by every process of the prefix.
const char kName[] = "KvTestAnn";
// The bystander: tests that remove or rename the first entry use this one to show that its
// neighbour's data stays, or as a name that is already taken.
const char kOther[] = "KvTestBob";

class EntryTable : public kv_test::EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        // The icon table is filled before a test makes entries, because they refer to icons by id
        // and one test expects a real icon handle to reach an open window.
        Aps_Entry_Icon_Container icons;
        icons.seedBuiltInIcons();
    }
    void TearDown() override {
        // The RunOnce values are removed by name. Deleting one that is not there just returns an
        // error code, which is ignored, so tests that made none need no special case.
        for (const char* name : {kName, kOther}) ::RegDeleteKeyValueA(HKEY_CURRENT_USER, kv_test::kRunOnceKey, name);
        EntryScratchTest::TearDown();
    }

    static std::string EntryFile(const std::string& folder, const char* name = kName) {
        return folder + "\\" + name + ".kvl";
    }
    // The restart command the program leaves under RunOnce for the entry, as another program
    // would read it.
    static std::string RestartCommandText(const char* name) {
        // For KvTestAnn the argument is "/eKvTestAnn" in quotes. The closing quote directly after
        // the name is what tells it from a longer name such as KvTestAnnie.
        return std::string("\"C:\\Kv\\kvplus.exe\" \"/e") + name + "\"";
    }
    static void MakeShortcut(const std::string& path, const std::string& target) {
        Bse_Shell_Link link;
        // A failed assertion returns from this helper alone, not from the test that called it; the
        // test is still marked as failed.
        ASSERT_TRUE(link.create(path.c_str(), target.c_str(), "", "", SW_SHOWNORMAL, "", 0));
        ASSERT_TRUE(PathExists(path));
    }
    static std::string EntryFileText(const char* name, int iconId) {
        // The length is counted from the name, so KvTestAnn with icon 2 gives "((9 ,0 ,KvTestAnn)
        // ,2)". There is no version in front, unlike in the stored record.
        return "((" + std::to_string(strlen(name)) + " ,0 ," + name + ") ," + std::to_string(iconId) + ")";
    }
};

// Starts with no entries folders at all: one insert stores the record, makes the folders and puts
// the same small file into each of the three.
TEST_F(EntryTable, TheFirstEntryMakesTheEntriesFoldersAndItsFiles) {
    Aps_Kestravon_Entry_Container table;
    Aps_Kestravon_Entry entry(kName, "", 2);
    table.Insert(&entry);

    EXPECT_EQ("< 1 >((9 ,0 ,KvTestAnn) ,(0 ,0 ,) ,(0 ,0 ,) ,1 ,0 ,0 ,2)",
              kv_test::RegistryValue(kv_test::TablePath("\\Kestravon Entry Table"), kName));
    EXPECT_TRUE(PathExists(Folder("\\Start Menu\\Programs\\Kestravon")));
    for (const std::string& folder : {DesktopEntries(), SendToEntries(), StartMenuEntries()}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(EntryFileText(kName, 2), FileText(EntryFile(folder)));
    }
    // Never on the desktop itself.
    EXPECT_FALSE(PathExists(EntryFile(Folder("\\Desktop"))));
}

TEST_F(EntryTable, AnEntryFileIsExactlyNameAndIcon) {
    EXPECT_STREQ("((3 ,0 ,Ann) ,2)", Aps_Entry_File::Text("Ann", 2));
    const std::string folder = Folder("\\Data");
    // The last argument says whether a file that is not there may be made. The returned path is
    // the same either way, so it does not tell whether a file was written.
    EXPECT_STREQ((folder + "\\Ann.kvl").c_str(), Aps_Entry_File::Write(folder.c_str(), "Ann", 2, true));
    EXPECT_EQ("((3 ,0 ,Ann) ,2)", FileText(folder + "\\Ann.kvl"));
    // Not made without asking; the template never has one.
    EXPECT_STREQ((folder + "\\Bob.kvl").c_str(), Aps_Entry_File::Write(folder.c_str(), "Bob", 2, false));
    EXPECT_FALSE(PathExists(folder + "\\Bob.kvl"));
    // For the template even a request to make the file is turned down, and the empty path shows
    // it.
    EXPECT_TRUE(Aps_Entry_File::Write(folder.c_str(), Aps_Template_Entry_Name, 2, true).IsEmpty());
}

TEST_F(EntryTable, TheTemplateMakesNoFoldersAndNoFiles) {
    Aps_Kestravon_Entry_Container table;
    // The qualifier directs the insert to the template's own table. The count of 1 below shows
    // that the record is stored and that just the folders and files are left out.
    table.SetQualifier(Aps_Kestravon_Entry::kTemplateQualifier);
    Aps_Kestravon_Entry entry(Aps_Template_Entry_Name, "", 2);
    table.Insert(&entry);
    EXPECT_EQ(1, table.GetCount());
    EXPECT_FALSE(PathExists(DesktopEntries()));
    EXPECT_FALSE(PathExists(SendToEntries()));
}

TEST_F(EntryTable, ARefusedNameIsNotStoredAndMakesNothing) {
    // A name becomes part of file names and registry keys. So a reserved device name, a path
    // separator, an empty name, a parent folder, a colon, a control character and a braced GUID
    // are all refused.
    for (const char* name : {"con", "a\\b", "", "..", "Ann:1", "tab\there", "{C3C35E60-237D-11d1-B9D6-444553540000}"}) {
        SCOPED_TRACE(name);
        Aps_Kestravon_Entry_Container table;
        Aps_Kestravon_Entry entry(name, "", 2);
        EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Parameter>([&] { table.Insert(&entry); }));
        EXPECT_EQ(0, table.GetCount());
    }
    EXPECT_FALSE(PathExists(DesktopEntries()));
    // The settings tables are clean as well, so the name is checked before the first write and
    // nothing has to be undone.
    EXPECT_EQ(0, kv_test::RecordCount(kv_test::TablePath("\\Connect Settings Table", "con")));
}

// A new entry whose name is taken (in any letter case) is stored under the first numbered
// name that is free; the entries of the taken names are not touched.
TEST_F(EntryTable, InsertUnderAFreeNameNeverReplacesAStoredEntry) {
    Aps_Kestravon_Entry_Container table;
    Aps_Kestravon_Entry first(kName, "first notes", 2);
    table.Insert(&first);
    // The stored text is kept from before the other inserts, to be compared whole with what is
    // there afterwards.
    const std::string stored = kv_test::RegistryValue(kv_test::TablePath("\\Kestravon Entry Table"), kName);
    const std::string free = std::string(kName) + " (3)";
    Aps_Kestravon_Entry second("kvtestann", "", 3);
    // The given spelling is kept and just the number is added: "kvtestann" collides with
    // "KvTestAnn", and numbering starts at 2.
    EXPECT_EQ("kvtestann (2)", std::string(table.insertUnderFreeName(&second)));
    Aps_Kestravon_Entry third(kName, "", 4);
    // The number 2 is taken by "kvtestann (2)", which differs in letter case alone, so the search
    // goes on to 3.
    EXPECT_EQ(free, std::string(table.insertUnderFreeName(&third)));
    EXPECT_EQ(stored, kv_test::RegistryValue(kv_test::TablePath("\\Kestravon Entry Table"), kName));
    EXPECT_EQ(3, table.GetCount());
    EXPECT_EQ(4, table.findByName(free.c_str())->getIconId());
    // TearDown knows just the two fixed names, so the entries under numbered names are removed
    // here together with their RunOnce values.
    for (const std::string& name : {std::string("kvtestann (2)"), free}) {
        table.removeByName(name.c_str());
        ::RegDeleteKeyValueA(HKEY_CURRENT_USER, kv_test::kRunOnceKey, name.c_str());
    }
}

TEST_F(EntryTable, AFolderThatCannotBeMadeIsReportedAndTheEntryStillStored) {
    // A file where the SendTo entries folder should go: that folder cannot be made.
    kv_test::WriteFileText(SendToEntries(), "in the way");
    // Empties the recorder of boxes from before, so that the count below belongs to this insert.
    kv_test::TakeRecordedBoxes();
    Aps_Kestravon_Entry_Container table;
    Aps_Kestravon_Entry entry(kName, "", 2);
    table.Insert(&entry);
    EXPECT_EQ(1, table.GetCount());
    // One message for the one folder that failed; the insert itself does not throw.
    EXPECT_EQ(1u, kv_test::TakeRecordedBoxes().size());
    // The folders are made in the order Desktop, SendTo, Start Menu, and the first failure ends
    // the sequence. Files are still written to the folders that exist.
    EXPECT_TRUE(PathExists(DesktopEntries()));                       // made before the failure
    EXPECT_FALSE(PathExists(Folder("\\Start Menu\\Programs\\Kestravon")));  // not tried after it
    EXPECT_EQ(EntryFileText(kName, 2), FileText(EntryFile(DesktopEntries())));
}

// The notes appear in neither the entry file nor an open entry's window, so an update that changes
// nothing else has just the phonebook to tell.
TEST_F(EntryTable, ChangingOnlyTheNotesNudgesThePhonebookAndTouchesNoFile) {
    Aps_Kestravon_Entry_Container table;
    Aps_Kestravon_Entry entry(kName, "", 2);
    table.Insert(&entry);
    ::DeleteFileA(EntryFile(SendToEntries()).c_str());
    // Together with the file deleted above, this covers both ways of touching files: rewriting one
    // that exists and making again one that is gone.
    const std::string before = FileText(EntryFile(DesktopEntries()));

    // The program finds its windows by class name, so a window registered under the phonebook's
    // class receives what the real one would.
    kv_test::Recording_Window phonebook(Aps_Phonebook_Window_Class);
    kv_test::Recording_Window entryWindow(std::string(Aps_Entry_Window_Class_Prefix) + kName);
    entry.setNotes("new notes");
    table.Update(&entry);
    // The command arrives on its own time after the update returns, so the test waits for it
    // before it looks at the list.
    EXPECT_TRUE(kv_test::WaitUntil([&] { return !phonebook.Commands().empty(); }));
    // Comparing the whole list checks that there was exactly one command, not merely that one
    // came.
    EXPECT_EQ(std::vector<int>{40011}, phonebook.Commands());
    EXPECT_TRUE(entryWindow.Commands().empty());
    EXPECT_EQ(0, entryWindow.IconsReceived());
    EXPECT_EQ(before, FileText(EntryFile(DesktopEntries())));
    EXPECT_FALSE(PathExists(EntryFile(SendToEntries())));
    EXPECT_STREQ("new notes", table.findByName(kName)->getNotes());
}

// The icon id is part of the entry file, so unlike a change of notes this update has to reach the
// files. It rewrites those it finds and makes none.
TEST_F(EntryTable, ChangingTheIconRewritesTheFilesThatExistAndTellsTheOpenWindow) {
    Aps_Kestravon_Entry_Container table;
    Aps_Kestravon_Entry entry(kName, "", 2);
    table.Insert(&entry);
    ::DeleteFileA(EntryFile(SendToEntries()).c_str());
    // An insert puts no file on the desktop itself, but one that is there must follow the entry
    // like the others.
    kv_test::WriteFileText(EntryFile(Folder("\\Desktop")), EntryFileText(kName, 2));  // one the user put there

    kv_test::Recording_Window entryWindow(std::string(Aps_Entry_Window_Class_Prefix) + kName);
    kv_test::Recording_Window phonebook(Aps_Phonebook_Window_Class);
    entry.setIconId(5);
    table.Update(&entry);

    for (const std::string& folder : {DesktopEntries(), StartMenuEntries(), Folder("\\Desktop")})
        EXPECT_EQ(EntryFileText(kName, 5), FileText(EntryFile(folder))) << folder;
    EXPECT_FALSE(PathExists(EntryFile(SendToEntries())));  // the user removed it: not made again
    EXPECT_TRUE(kv_test::WaitUntil([&] { return !entryWindow.Commands().empty(); }));
    EXPECT_EQ(std::vector<int>{40011}, entryWindow.Commands());
    // Besides the command, the open window is sent the new icon once, as a usable handle, so it
    // can change its picture.
    EXPECT_EQ(1, entryWindow.IconsReceived());
    EXPECT_NE(nullptr, entryWindow.LastIcon());
    EXPECT_TRUE(kv_test::WaitUntil([&] { return !phonebook.Commands().empty(); }));
}

// A phonebook window that belongs to the calling thread is left out when the phonebook is
// notified, which the function reports by returning false.
TEST_F(EntryTable, ThePhonebookOfTheCallingThreadIsNotNudged) {
    // The phonebook's own window, on this thread.
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &::DefWindowProcA;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = Aps_Phonebook_Window_Class;
    ::RegisterClassA(&windowClass);
    // The window is created on the test's own thread and not shown; its class name is all that
    // makes it the phonebook.
    HWND own = ::CreateWindowExA(0, Aps_Phonebook_Window_Class, "", 0, 0, 0, 10, 10, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
    ASSERT_NE(nullptr, own);
    EXPECT_FALSE(Aps_NotifyPhonebookWindow());
    MSG message;
    // The filter admits just WM_COMMAND, so other messages that creating the window may have
    // queued cannot disturb the check.
    EXPECT_FALSE(::PeekMessageA(&message, own, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    ::DestroyWindow(own);
    ::UnregisterClassA(Aps_Phonebook_Window_Class, windowClass.hInstance);
}

// Everything that belongs to an entry outside its record, made by hand as the program's parts
// would make it, and its removal: only the removed entry's is gone.
TEST_F(EntryTable, RemovingAnEntryRemovesItsFilesAndAllItsData) {
    Aps_Kestravon_Entry_Container table;
    Aps_Kestravon_Entry ann(kName, "", 2), bob(kOther, "", 3);
    table.Insert(&ann);
    table.Insert(&bob);
    kv_test::WriteFileText(EntryFile(Folder("\\Desktop")), EntryFileText(kName, 2));

    const CString base = kv_test::kTestBaseKey;
    // One thing that belongs to an entry: what to call it in a failure message, how to make it for
    // a given name, and how to see whether it is there. A new kind of entry data needs one more
    // element in the list below.
    struct Piece {
        const char* what;
        std::function<void(const char*)> make;
        std::function<bool(const char*)> exists;
    };
    // Turns the path of a table into a function from entry name to full key. The inner lambda
    // copies what it uses, because it outlives the call that got the path.
    const auto key = [&](const char* path) { return [=](const char* name) { return CString(base) + path + name; }; };
    // A key with any value in it will do, since the check asks whether the whole key is there and
    // not what it holds.
    const auto keyPiece = [&](const char* what, std::function<CString(const char*)> path) {
        return Piece{what, [=](const char* name) { kv_test::SetStringValue(HKEY_CURRENT_USER, path(name), "1", "x"); },
                     [=](const char* name) { return kv_test::KeyExists(HKEY_CURRENT_USER, path(name)); }};
    };
    // The settings records the entry stored with itself when it was inserted.
    const auto settingsPiece = [&](const char* what, std::function<CString(const char*)> path) {
        return Piece{what, [](const char*) {}, [=](const char* name) { return kv_test::KeyExists(HKEY_CURRENT_USER, path(name)); }};
    };
    // The same for a file: its content does not matter, just that it exists under a path built
    // from the name.
    const auto filePiece = [&](const char* what, std::function<std::string(const char*)> path) {
        return Piece{what, [=](const char* name) { kv_test::WriteFileText(path(name), "x"); },
                     [=](const char* name) { return PathExists(path(name)); }};
    };
    const std::vector<Piece> pieces = {
        settingsPiece("connect settings", key("\\Connect Settings Table\\")),
        settingsPiece("transfer settings", key("\\File Transfer Settings Table\\")),
        settingsPiece("delivery settings", key("\\Delivery Settings\\")),
        settingsPiece("security settings", key("\\Security Settings Table\\")),
        keyPiece("chat settings", key("\\Chat Settings\\")),
        keyPiece("window placement", key("\\Window Data\\")),
        keyPiece("explorer bar", key("\\Explorer Bar Settings\\")),
        keyPiece("queued-file settings", key("\\Queued File Settings\\")),
        keyPiece("last delivery's notice", key("\\FX Notification\\")),
        keyPiece("stored task requests", key("\\Tasks\\")),
        keyPiece("drive list settings",
                 [&](const char* name) { return base + "\\Desktop Configuration\\" + name + " Gui_Explorer_Drive ListCtrl Settings"; }),
        keyPiece("file list settings",
                 [&](const char* name) { return base + "\\Desktop Configuration\\" + name + " Gui_Explorer_File ListCtrl Settings"; }),
        filePiece("send queue", [&](const char* name) { return Folder("\\Data\\SndQ_") + name + ".Dat"; }),
        filePiece("pending note", [&](const char* name) { return Folder("\\Data\\Note_For_") + name + ".Dat"; }),
        Piece{"recent shortcut",
              [&](const char* name) {
                  // The shortcut leads to the entry's own file. That target, not the shortcut's
                  // name alone, marks it as belonging to the entry.
                  MakeShortcut(Folder("\\Recent\\") + name + ".lnk", EntryFile(DesktopEntries(), name));
              },
              [&](const char* name) { return PathExists(Folder("\\Recent\\") + name + ".lnk"); }},
        Piece{"restart at log-on",
              [](const char* name) {
                  // The value is named after the entry and its command starts the program on that
                  // entry; both are needed for it to count as the entry's own.
                  kv_test::SetStringValue(HKEY_CURRENT_USER, kv_test::kRunOnceKey, name, RestartCommandText(name).c_str());
              },
              [](const char* name) { return kv_test::RegistryValue(kv_test::kRunOnceKey, name) != "<missing>"; }},
    };
    // Every piece is made for both names, so that the checks after the removal have something to
    // lose on each side.
    for (const Piece& piece : pieces)
        for (const char* name : {kName, kOther}) piece.make(name);

    table.removeByName(kName);

    EXPECT_FALSE(table.containsName(kName));
    // Each piece is checked in both directions: gone for the removed entry, still there for the
    // other. Deleting a whole table would pass the first check and fail the second.
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.what);
        EXPECT_FALSE(piece.exists(kName));
        EXPECT_TRUE(piece.exists(kOther));
    }
    for (const std::string& folder : {DesktopEntries(), SendToEntries(), StartMenuEntries(), Folder("\\Desktop")}) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(PathExists(EntryFile(folder)));
    }
    EXPECT_TRUE(PathExists(EntryFile(DesktopEntries(), kOther)));
}

// A RunOnce value and a Recent shortcut that merely have the entry's name are another program's:
// removing or renaming the entry leaves them where they are.
TEST_F(EntryTable, ValuesAndShortcutsOfOtherProgramsWithTheNameStay) {
    const std::string document = Folder("\\Data\\") + kName + ".doc";
    kv_test::WriteFileText(document, "a letter");
    // All three are stored under the entry's name, so the name of the value cannot decide. The
    // last has the entry's name at the start of a longer one, so finding the name somewhere in the
    // command is not enough either.
    const struct {
        const char* what;
        std::string command;
    } commands[] = {
        {"another program", "C:\\Other\\setup.exe /quiet"},
        {"the program for another entry", RestartCommandText(kOther)},
        {"a name that only begins alike", RestartCommandText("KvTestAnnie")},
    };
    // Three commands, each with a removal and with a renaming, make six passes. Every pass inserts
    // the entry anew and ends with it gone.
    for (const bool rename : {false, true}) {
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(c.what) + (rename ? ", renamed" : ", removed"));
            Aps_Kestravon_Entry_Container table;
            Aps_Kestravon_Entry ann(kName, "", 2);
            table.Insert(&ann);
            // Written after the insert and just before the removal or renaming, so that this
            // command is the one they find.
            kv_test::SetStringValue(HKEY_CURRENT_USER, kv_test::kRunOnceKey, kName, c.command.c_str());
            const std::string shortcut = Folder("\\Recent\\") + kName + ".lnk";
            MakeShortcut(shortcut, document);

            if (rename) {
                Aps_Kestravon_Entry bob(ann);
                bob.setName(kOther);
                table.renameEntry(kName, &bob);
                // Removing the entry under its new name clears the table for the next pass.
                table.removeByName(kOther);
            } else {
                table.removeByName(kName);
            }

            // The value is still under the old name with its command unchanged, so it was neither
            // deleted nor moved nor rewritten.
            EXPECT_EQ(c.command, kv_test::RegistryValue(kv_test::kRunOnceKey, kName));
            EXPECT_TRUE(PathExists(shortcut));
            ::DeleteFileA(shortcut.c_str());
        }
    }
}

// Removal by name is covered above; these are the two other ways to remove an entry, and each has
// to take the files along.
TEST_F(EntryTable, RemoveCurrentAndRemoveTakeTheEntrysFilesToo) {
    Aps_Kestravon_Entry_Container table;
    Aps_Kestravon_Entry ann(kName, "", 2), bob(kOther, "", 3);
    table.Insert(&ann);
    table.Insert(&bob);
    // This is more than a check: a successful search also leaves the cursor on the entry found,
    // which is the one that RemoveCurrent then removes.
    ASSERT_TRUE(table.containsName(kOther));
    table.RemoveCurrent();
    EXPECT_FALSE(PathExists(EntryFile(DesktopEntries(), kOther)));
    // Here the entry to remove is given as an object instead of by the cursor.
    table.Remove(&ann);
    EXPECT_FALSE(PathExists(EntryFile(DesktopEntries())));
    EXPECT_EQ(0, table.GetCount());
}

// A name no path may be built from (a record stored before the rule) removes only its record:
// an empty name must not take whole tables with it.
TEST_F(EntryTable, AnUnsafeOldNameRemovesOnlyItsRecord) {
    Aps_Kestravon_Entry_Container table;
    Aps_Kestravon_Entry bob(kOther, "", 3);
    table.Insert(&bob);
    // Written directly, because an insert would refuse this name. The name is four characters
    // long, two dots, a backslash and an x, which matches the 4 in its text.
    kv_test::SetStringValue(HKEY_CURRENT_USER, kv_test::TablePath("\\Kestravon Entry Table"), "..\\x",
                            "< 1 >((4 ,0 ,..\\x) ,(0 ,0 ,) ,(0 ,0 ,) ,1 ,0 ,0 ,2)");
    Aps_Kestravon_Entry_Container again;
    // In a file path the two dots would lead out of the folder that the name is appended to, so
    // the clean-up of files and keys is left out for such a name and just the value goes.
    again.removeByName("..\\x");
    EXPECT_EQ(1, again.GetCount());
    // The neighbour's settings and files are what a path built from a bad name could have reached.
    EXPECT_EQ(1, kv_test::RecordCount(kv_test::TablePath("\\Connect Settings Table", kOther)));
    EXPECT_TRUE(PathExists(EntryFile(DesktopEntries(), kOther)));
}

// An entry file is a pointer: loading it reads the name, then fetches the entry from the table. An
// unknown name or damaged text is reported through the result, and the file stays on the disk.
TEST_F(EntryTable, AnEntryFileNamesItsEntryAndIsNeverDeletedForBeingUnknown) {
    Aps_Kestravon_Entry_Container table;
    Aps_Kestravon_Entry ann(kName, "notes", 2);
    table.Insert(&ann);
    Aps_Kestravon_Entry loaded;
    EXPECT_EQ(Aps_Entry_File::Load_Result::Loaded,
              Aps_Entry_File::Load(EntryFile(DesktopEntries()).c_str(), table, loaded));
    // The file holds a name and an icon id and no notes, so these can only have come from the
    // stored record.
    EXPECT_STREQ("notes", loaded.getNotes());

    const std::string stale = Folder("\\Desktop\\Gone.kvl");
    kv_test::WriteFileText(stale, "((4 ,0 ,Gone) ,2)");
    // The text itself is sound; the result differs from Damaged because the table has no entry
    // called Gone.
    EXPECT_EQ(Aps_Entry_File::Load_Result::UnknownEntry, Aps_Entry_File::Load(stale.c_str(), table, loaded));
    EXPECT_TRUE(PathExists(stale));

    struct Case {
        const char* text;
        Aps_Entry_File::Read_Result expected;
    };
    // After the sound text come a missing last bracket, a missing first one, a name with a
    // backslash whose length of 4 is correct, an empty name, a length far beyond the text, and an
    // empty file. So correct brackets and lengths are not enough: the name must also be an allowed
    // one.
    const Case cases[] = {
        {"((3 ,0 ,Ann) ,2)", Aps_Entry_File::Read_Result::Read},
        {"((3 ,0 ,Ann) ,2", Aps_Entry_File::Read_Result::Damaged},
        {"(3 ,0 ,Ann) ,2)", Aps_Entry_File::Read_Result::Damaged},
        {"((4 ,0 ,a\\bc) ,2)", Aps_Entry_File::Read_Result::Damaged},
        {"((0 ,0 ,) ,2)", Aps_Entry_File::Read_Result::Damaged},
        {"((99999999 ,0 ,Ann) ,2)", Aps_Entry_File::Read_Result::Damaged},
        {"", Aps_Entry_File::Read_Result::Damaged},
    };
    const std::string path = Folder("\\Data\\case.kvl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        kv_test::WriteFileText(path, c.text);
        // A marker value: after a failed read the caller's name must still be this, so a name is
        // handed over once the whole text has proved sound.
        CString name = "unchanged";
        int iconId = -5;
        EXPECT_EQ(c.expected, Aps_Entry_File::Read(path.c_str(), name, iconId));
        if (c.expected != Aps_Entry_File::Read_Result::Read) {
            EXPECT_STREQ("unchanged", name);
        }
        // Checked for every case, since reading must not delete a file, however damaged it is.
        EXPECT_TRUE(PathExists(path));
    }
    CString name;
    int iconId = 0;
    // A file that is not there has a result of its own and is not mistaken for a damaged one.
    EXPECT_EQ(Aps_Entry_File::Read_Result::CannotOpen, Aps_Entry_File::Read(Folder("\\none.kvl").c_str(), name, iconId));
}

}  // namespace

namespace {

// The file name as the folder holds it (its letter case), or empty.
std::string StoredFileName(const std::string& path) {
    // The search matches without regard to letter case but returns the name as it is stored, which
    // a plain test for existence cannot show.
    WIN32_FIND_DATAA found = {};
    HANDLE search = ::FindFirstFileA(path.c_str(), &found);
    // Returns before the handle is closed, because a failed search gives no handle to close.
    if (search == INVALID_HANDLE_VALUE) return std::string();
    ::FindClose(search);
    return found.cFileName;
}

const char kNewName[] = "KvTestCarl";

// Adds the new name to the clean-up of the table tests, as a renaming may leave a RunOnce value
// under it.
class EntryRename : public EntryTable {
protected:
    void TearDown() override {
        ::RegDeleteKeyValueA(HKEY_CURRENT_USER, kv_test::kRunOnceKey, kNewName);
        // The base class comes last, after this class has removed its own value.
        EntryTable::TearDown();
    }
};

// Before the renaming, one of each kind of thing tied to the name is set up: record, settings,
// files, queue, tasks, restart command and delivery tables. Afterwards each is looked for under
// both names.
TEST_F(EntryRename, TheRecordItsDataAndItsFilesTakeTheNewName) {
    Aps_Kestravon_Entry_Container table;
    Aps_Kestravon_Entry ann(kName, "notes", 2);
    ann.getConnectSettings().setUniqueName("ann@example.com");
    table.Insert(&ann);
    ::DeleteFileA(EntryFile(SendToEntries()).c_str());                                 // the user removed one
    kv_test::WriteFileText(EntryFile(Folder("\\Desktop")), EntryFileText(kName, 2));  // and put one on the desktop
    kv_test::WriteFileText(Folder("\\Data\\SndQ_") + kName + ".Dat", "queued files");
    const CString base = kv_test::kTestBaseKey;
    kv_test::SetStringValue(HKEY_CURRENT_USER, base + "\\Tasks\\" + kName, "17", "5 ,task");
    kv_test::SetStringValue(HKEY_CURRENT_USER, kv_test::kRunOnceKey, kName, RestartCommandText(kName).c_str());
    // The entry's own tables that only the program's deliveries write.
    const char* const ownTables[] = {"\\Queued File Settings", "\\FX Notification"};
    // Inside this loop "table" is the path of a registry table and hides the container of the same
    // name.
    for (const char* table : ownTables)
        kv_test::SetStringValue(HKEY_CURRENT_USER, kv_test::TablePath(table, kName), "1", "< 1 >(1 ,0)");

    // The new entry starts as a copy, so the notes and settings come along and the name is the one
    // difference. The old name is passed separately, because the copy no longer knows it.
    Aps_Kestravon_Entry carl(ann);
    carl.setName(kNewName);
    table.renameEntry(kName, &carl);

    EXPECT_FALSE(table.containsName(kName));
    // Asserted because the two checks after it use the cursor, which this search leaves on the
    // renamed entry.
    ASSERT_TRUE(table.containsName(kNewName));
    EXPECT_STREQ("notes", table.GetCurrent()->getNotes());
    EXPECT_STREQ("ann@example.com", table.GetCurrent()->getUniqueName());
    // These three folders had a file before, so each has one now under the new name, and the name
    // inside the file has changed with it.
    for (const std::string& folder : {DesktopEntries(), StartMenuEntries(), Folder("\\Desktop")}) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(PathExists(EntryFile(folder)));
        EXPECT_EQ(EntryFileText(kNewName, 2), FileText(EntryFile(folder, kNewName)));
    }
    EXPECT_FALSE(PathExists(EntryFile(SendToEntries(), kNewName)));  // none there before: none made
    EXPECT_EQ("queued files", FileText(Folder("\\Data\\SndQ_") + kNewName + ".Dat"));
    EXPECT_FALSE(PathExists(Folder("\\Data\\SndQ_") + kName + ".Dat"));
    // The stored tasks move with their value names and texts unchanged; just the key they are in
    // takes the new name.
    EXPECT_EQ("5 ,task", kv_test::RegistryValue(base + "\\Tasks\\" + kNewName, "17"));
    EXPECT_FALSE(kv_test::KeyExists(HKEY_CURRENT_USER, base + "\\Tasks\\" + kName));
    // Here moving the value is not enough: the command inside names the entry too, so it has to be
    // rewritten or the next log-on would start the program on an entry that is gone.
    EXPECT_EQ(RestartCommandText(kNewName), kv_test::RegistryValue(kv_test::kRunOnceKey, kNewName));
    EXPECT_EQ("<missing>", kv_test::RegistryValue(kv_test::kRunOnceKey, kName));
    for (const char* table : ownTables) {
        SCOPED_TRACE(table);
        EXPECT_EQ("< 1 >(1 ,0)", kv_test::RegistryValue(kv_test::TablePath(table, kNewName), "1"));
        EXPECT_FALSE(kv_test::KeyExists(HKEY_CURRENT_USER, kv_test::TablePath(table, kName)));
    }
    // The settings records are under the new name once, and the old name's keys are gone
    // altogether, not just emptied.
    for (const char* settings : {"\\Connect Settings Table", "\\Security Settings Table"}) {
        SCOPED_TRACE(settings);
        EXPECT_EQ(1, kv_test::RecordCount(kv_test::TablePath(settings, kNewName)));
        EXPECT_FALSE(kv_test::KeyExists(HKEY_CURRENT_USER, kv_test::TablePath(settings, kName)));
    }
}

// The entry at the cursor, updated under a new name: the table stored the new record under the
// old name's value, where neither name found it, and left the files under the old name.
TEST_F(EntryRename, UpdatingTheEntryAtTheCursorUnderANewNameRenamesIt) {
    Aps_Kestravon_Entry_Container table;
    Aps_Kestravon_Entry ann(kName, "notes", 2), bob(kOther, "", 3);
    table.Insert(&ann);
    table.Insert(&bob);
    kv_test::WriteFileText(Folder("\\Data\\SndQ_") + kName + ".Dat", "queued files");

    // The lookup moves the cursor back from Bob, who was inserted last, to the first entry. The
    // update compares its entry's name with the one at the cursor, so a different position would
    // rename a different entry.
    Aps_Kestravon_Entry carl(*table.findByName(kName));
    carl.setName(kNewName);
    carl.setNotes("renamed");
    table.Update(&carl);

    // Still two entries: the update neither added a third nor overwrote Bob, whose notes are
    // checked below.
    EXPECT_EQ(2, table.GetCount());
    EXPECT_FALSE(table.containsName(kName));
    ASSERT_TRUE(table.containsName(kNewName));
    EXPECT_STREQ("renamed", table.findByName(kNewName)->getNotes());
    EXPECT_STREQ("", table.findByName(kOther)->getNotes());
    // Counts the values in the registry itself, where a record left behind under the old name
    // would show as a third.
    EXPECT_EQ(2, kv_test::RecordCount(kv_test::TablePath("\\Kestravon Entry Table")));
    // No file was deleted beforehand, so this time all three folders must have the renamed file.
    for (const std::string& folder : {DesktopEntries(), SendToEntries(), StartMenuEntries()}) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(PathExists(EntryFile(folder)));
        EXPECT_EQ(EntryFileText(kNewName, 2), FileText(EntryFile(folder, kNewName)));
    }
    EXPECT_EQ("queued files", FileText(Folder("\\Data\\SndQ_") + kNewName + ".Dat"));

    // A refused new name changes nothing.
    Aps_Kestravon_Entry refused(*table.findByName(kNewName));
    refused.setName("con");
    // A renaming through the update obeys the same rule for names as an insert does, and it is
    // refused before anything is moved.
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Parameter>([&] { table.Update(&refused); }));
    EXPECT_TRUE(table.containsName(kNewName));
    EXPECT_EQ(2, table.GetCount());
}

TEST_F(EntryRename, ANewNameThatIsTakenOrRefusedChangesNothing) {
    Aps_Kestravon_Entry_Container table;
    Aps_Kestravon_Entry ann(kName, "", 2), bob(kOther, "", 3);
    table.Insert(&ann);
    table.Insert(&bob);
    // A taken name, the same in another letter case, a reserved device name, one with a slash and
    // an empty one. All are refused with the same exception, whether taken or not allowed.
    for (const char* name : {kOther, "KVTESTBOB", "con", "a/b", ""}) {
        SCOPED_TRACE(name);
        // A fresh copy for each pass, made from the entry that still has its old name.
        Aps_Kestravon_Entry renamed(ann);
        renamed.setName(name);
        EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Parameter>([&] { table.renameEntry(kName, &renamed); }));
        EXPECT_TRUE(table.containsName(kName));
        EXPECT_EQ(2, table.GetCount());
        // The desktop file still has its old name and text, so the refusal came before the files
        // were renamed.
        EXPECT_EQ(EntryFileText(kName, 2), FileText(EntryFile(DesktopEntries())));
    }
    Aps_Kestravon_Entry renamed(ann);
    renamed.setName(kNewName);
    // The new name is free and allowed, so the old name, which no entry has, is the one thing left
    // to object to; that gives a different exception.
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Object_Not_Found>([&] { table.renameEntry("KvTestNobody", &renamed); }));
}

// Without regard to case the old and new names are the same. So the new name must not count as
// taken, and the data must not be deleted as the old entry's after it has moved, since both names
// lead to the same files and keys.
TEST_F(EntryRename, AChangeOfLetterCaseRenamesTheFilesAndKeepsTheData) {
    Aps_Kestravon_Entry_Container table;
    Aps_Kestravon_Entry ann(kName, "", 2);
    table.Insert(&ann);
    kv_test::WriteFileText(Folder("\\Data\\SndQ_") + kName + ".Dat", "queued files");
    Aps_Kestravon_Entry upper(ann);
    upper.setName("KVTESTANN");
    table.renameEntry(kName, &upper);
    EXPECT_EQ(1, table.GetCount());
    EXPECT_STREQ("KVTESTANN", table.GetFirst()->getName());
    // Windows finds the file under either spelling, so the stored spelling has to be read from the
    // folder to prove the renaming.
    EXPECT_EQ("KVTESTANN.kvl", StoredFileName(EntryFile(DesktopEntries(), "KVTESTANN")));
    EXPECT_EQ(EntryFileText("KVTESTANN", 2), FileText(EntryFile(DesktopEntries(), "KVTESTANN")));
    // The queue is looked for under the old spelling, which finds it whichever case it now has;
    // what matters is that its content survived.
    EXPECT_EQ("queued files", FileText(Folder("\\Data\\SndQ_") + kName + ".Dat"));
    // Registry keys ignore letter case as well, so one record here means that the settings were
    // neither lost nor doubled.
    EXPECT_EQ(1, kv_test::RecordCount(kv_test::TablePath("\\Connect Settings Table", kName)));
}

}  // namespace
