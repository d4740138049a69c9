// The entry commands as the phonebook's list and the entry files' menu use them: their
// registration, the state and text of their items per entry, the program start each asks for,
// the disconnect of an entry's window, the deliveries log over the entries' receive folders,
// and the properties and rename of an entry in the phonebook.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classes/base/exc_application.h"
#include "commands/cmd_deliveries_log.h"
#include "commands/cmd_entry_disconnect.h"
#include "commands/cmd_entry_executor.h"
#include "commands/cmd_entry_online_status.h"
#include "commands/cmd_entry_property.h"
#include "commands/cmd_entry_sheet.h"
#include "commands/cmd_registration.h"
#include "command_test_support.h"
#include "entries/aps_entry_windows.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entries/entry_test_support.h"
#include "entries/recording_window.h"
#include "support/message_box_recorder.h"
#include "support/wait.h"

namespace {

using kv_test::Entry_Selection;
using kv_test::Recorded_Starts;
using kv_test::Recording_Cmd_UI;
using kv_test::Recording_Window;

// Builds an entry by value, so the caller's local owns it. The commands are handed only its
// address through setItem, so that local has to outlive every use the command makes of it.
Aps_Kestravon_Entry CommandEntryNamed(const char* name, bool connected = false) {
    Aps_Kestravon_Entry entry(name, CString(), 0);
    entry.setConnected(connected);
    return entry;
}

// The registered prototype of the id, cloned as a dispatch clones it.
std::unique_ptr<Gui_Contained_Command> RegisteredEntryCommand(UINT id) {
    // Registering on every call lets each test run alone and in any order. The tests call this
    // once per table row, so repeated registration has to leave the table usable.
    Commands_Register();
    // The result of Find is owned and deleted here, so it has to be an object of its own and not
    // the prototype in the table. An id that is not found gives an empty pointer, which the
    // callers' ASSERT_TRUE(command) stops at before using it.
    return std::unique_ptr<Gui_Contained_Command>(Gui_Contained_Command_Table::Find(id, true));
}

class EntryCommandsTest : public kv_test::EntryScratchTest {};

// ---- Enabled state and item text ----------------------------------------------------------------

struct Entry_Command_State_Case {
    const char* what;
    UINT id;
    // The flag stored in the entry. It is set independently of windowOpen, so a row can describe a
    // connected entry that has no window.
    bool connected;
    bool windowOpen;
    bool enabled;
};

// The three Open rows separate the two inputs: an open window disables Open, while the connected
// flag alone leaves it enabled. Pickup and the delivery wizard are expected only for an idle
// entry, Disconnect only for a connected one.
TEST_F(EntryCommandsTest, EachCommandIsEnabledForAnEntryAsItsStateAllows) {
    const Entry_Command_State_Case cases[] = {
        {"Open, no window", Cmd_Ext_Open::kId, false, false, true},
        {"Open, its window open", Cmd_Ext_Open::kId, false, true, false},
        {"Open, connected", Cmd_Ext_Open::kId, true, false, true},
        {"Chat, connected", Cmd_Ext_Chat::kId, true, true, true},
        {"Send Note, connected", Cmd_Ext_Send_Note::kId, true, true, true},
        {"Pickup, idle", Cmd_Ext_Pickup_Queued_Files::kId, false, false, true},
        {"Pickup, connected", Cmd_Ext_Pickup_Queued_Files::kId, true, true, false},
        {"Delivery wizard, idle", Cmd_Ext_Instant_Delivery::kId, false, false, true},
        {"Delivery wizard, connected", Cmd_Ext_Instant_Delivery::kId, true, true, false},
        {"Disconnect, idle", Cmd_Ext_Disconnect::kId, false, false, false},
        {"Disconnect, connected", Cmd_Ext_Disconnect::kId, true, true, true},
        {"Deliveries log", Cmd_Deliveries_Log::kId, true, true, true},
        {"Online status", Cmd_Entry_Online_Status::kId, false, false, true},
        {"Properties, its window open", Cmd_Entry_Property::kId, true, true, true},
    };
    for (const Entry_Command_State_Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that the window is gone before the next row. If it lived on,
        // a later row with windowOpen false would still find Ann's window.
        std::unique_ptr<Recording_Window> window;
        if (c.windowOpen) window = std::make_unique<Recording_Window>("Kestravon_Entry:Ann");
        std::unique_ptr<Gui_Contained_Command> command = RegisteredEntryCommand(c.id);
        ASSERT_TRUE(command);
        Aps_Kestravon_Entry entry = CommandEntryNamed("Ann", c.connected);
        command->setItem(&entry);
        Recording_Cmd_UI item;
        EXPECT_EQ(c.enabled, command->isEnabled(&item));
        // The recording item starts enabled and changes only through Enable, so a row that expects
        // false also proves that the command greyed the menu item, not just that it returned
        // false.
        EXPECT_EQ(c.enabled, item.enabled);
    }
}

TEST_F(EntryCommandsTest, RenameIsDisabledWhileTheEntrysWindowIsOpen) {
    // Both states run in one test, so the expected value is simply the opposite of windowOpen:
    // with no window both the result and the item are enabled, with Ann's window both are
    // disabled.
    for (bool windowOpen : {false, true}) {
        SCOPED_TRACE(windowOpen ? "window open" : "no window");
        std::unique_ptr<Recording_Window> window;
        if (windowOpen) window = std::make_unique<Recording_Window>("Kestravon_Entry:Ann");
        Cmd_Entry_Rename rename;
        Aps_Kestravon_Entry entry = CommandEntryNamed("Ann");
        rename.setItem(&entry);
        Recording_Cmd_UI item;
        EXPECT_EQ(!windowOpen, rename.isEnabled(&item));
        EXPECT_EQ(!windowOpen, item.enabled);
    }
}

struct Entry_Command_Text_Case {
    const char* what;
    UINT id;
    const char* entryName;  // null: no entry
    const char* currentAddress;
    const char* connectAddress;
    // Compared character by character. The ampersand marks the access key and the part after the
    // tab is the shortcut shown in the menu, so a change to either breaks the row.
    const char* text;
};

// The online status item shows an address as its text. The entry's current address wins over the
// one in its connect settings, and "Unknown" is expected when neither gives one or there is no
// entry at all.
TEST_F(EntryCommandsTest, ItemTextsNameTheEntryAndItsAddress) {
    const Entry_Command_Text_Case cases[] = {
        {"Open one entry", Cmd_Ext_Open::kId, "Ann", "", "", "&Open Ann\tCtrl+O"},
        {"Open without an entry", Cmd_Ext_Open::kId, nullptr, "", "", "&Open\tCtrl+O"},
        {"Chat", Cmd_Ext_Chat::kId, "Ann", "", "", "&Chat"},
        {"address: none stored", Cmd_Entry_Online_Status::kId, "Ann", "", "", "Unknown"},
        {"address: the connect settings'", Cmd_Entry_Online_Status::kId, "Ann", "", "ann.example.org", "ann.example.org"},
        {"address: its own first", Cmd_Entry_Online_Status::kId, "Ann", "192.0.2.4", "ann.example.org", "192.0.2.4"},
        {"address: without an entry", Cmd_Entry_Online_Status::kId, nullptr, "", "", "Unknown"},
    };
    for (const Entry_Command_Text_Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Gui_Contained_Command> command = RegisteredEntryCommand(c.id);
        ASSERT_TRUE(command);
        // A row without an entry name still builds an entry, so that the setters below have an
        // object to work on. It is then not handed to the command, which is what makes the row one
        // without an entry.
        Aps_Kestravon_Entry entry = CommandEntryNamed(c.entryName ? c.entryName : "Ann");
        entry.setCurrentAddress(c.currentAddress);
        entry.getConnectSettings().setAddress(c.connectAddress);
        if (c.entryName) command->setItem(&entry);
        Recording_Cmd_UI item;
        // Called for its side effect: the command writes its text into the item while it works out
        // its enabled state. The return value is of no interest here.
        command->isEnabled(&item);
        EXPECT_EQ(c.text, item.text);
    }
}

// ---- Starting the program ---------------------------------------------------------------------

struct Entry_Command_Start_Case {
    UINT id;
    // The recorder joins program and arguments with one blank, so this is the whole expected line.
    // The quotes enclose switch and name together, which keeps a name containing blanks in one
    // argument.
    const char* started;
};

TEST_F(EntryCommandsTest, EachExecutorStartsTheProgramWithItsSwitch) {
    const Entry_Command_Start_Case cases[] = {
        {Cmd_Ext_Open::kId, "kvplus.exe \"/eAnn\""},
        {Cmd_Ext_Instant_Delivery::kId, "kvplus.exe \"/eAnn\" /i"},
        {Cmd_Ext_Chat::kId, "kvplus.exe \"/eAnn\" /h"},
        {Cmd_Ext_Send_Note::kId, "kvplus.exe \"/eAnn\" /s"},
        {Cmd_Ext_Pickup_Queued_Files::kId, "kvplus.exe \"/eAnn\" /p"},
    };
    for (const Entry_Command_Start_Case& c : cases) {
        SCOPED_TRACE(c.started);
        Recorded_Starts recorded;
        std::unique_ptr<Gui_Contained_Command> command = RegisteredEntryCommand(c.id);
        ASSERT_TRUE(command);
        Aps_Kestravon_Entry entry = CommandEntryNamed("Ann");
        command->setItem(&entry);
        command->execute();
        // Comparing with a list of exactly one start also fails if the command starts the program
        // twice or not at all.
        EXPECT_EQ(std::vector<std::string>{c.started}, recorded.starts);
    }
}

TEST_F(EntryCommandsTest, OpenStartsTheProgramOnEverySelectedEntry) {
    Recorded_Starts recorded;
    std::unique_ptr<Gui_Contained_Command> open = RegisteredEntryCommand(Cmd_Ext_Open::kId);
    Entry_Selection selection({CommandEntryNamed("Ann"), CommandEntryNamed("Bob")});
    // The command gets the address of the selection, which has to stay alive until execute has
    // returned. With an iterator set, no single item is needed.
    open->setIterator(&selection);
    // There is no menu item to update here, so isEnabled has to cope with a null pointer and only
    // return the state.
    ASSERT_TRUE(open->isEnabled(nullptr));
    open->execute();
    // The order counts as well: the starts have to follow the selection, Ann before Bob.
    EXPECT_EQ((std::vector<std::string>{"kvplus.exe \"/eAnn\"", "kvplus.exe \"/eBob\""}), recorded.starts);
}

// An entry whose name breaks the entries' rule for names (an old or damaged record, an entry
// built by hand) is not put on the program's command line nor looked up as a window class: a
// quote would end the entry's text and add switches of its own, and a name of any length would
// be copied whole.
TEST_F(EntryCommandsTest, AnEntryWhoseNameBreaksTheRuleStartsNothing) {
    // Owns the characters that the names array points to, so it has to be declared before the
    // array and outlive the loop.
    const std::string tooLong(300, 'x');
    // Put unchecked into the quoted argument, the first name would give "/eAnn" /d", where the
    // quote after Ann closes the argument and /d stands as a switch of its own.
    const char* const names[] = {"Ann\" /d", tooLong.c_str(), "{C3C35E60-237D-11d1-B9D6-444553540000}", ""};
    for (const char* name : names) {
        SCOPED_TRACE(std::string(name).substr(0, 40));
        for (UINT id : {Cmd_Ext_Open::kId, Cmd_Ext_Chat::kId, Cmd_Ext_Send_Note::kId, Cmd_Ext_Pickup_Queued_Files::kId,
                        Cmd_Ext_Instant_Delivery::kId, Cmd_Ext_Disconnect::kId}) {
            SCOPED_TRACE(id);
            Recorded_Starts recorded;
            std::unique_ptr<Gui_Contained_Command> command = RegisteredEntryCommand(id);
            // Each command gets the entry state in which it would otherwise be enabled: connected
            // for Disconnect, idle for the others. With the wrong state it would be disabled
            // anyway and the test would say nothing about the name.
            Aps_Kestravon_Entry entry = CommandEntryNamed("Ann", id == Cmd_Ext_Disconnect::kId);
            entry.setName(name);
            command->setItem(&entry);
            Recording_Cmd_UI item;
            EXPECT_FALSE(command->isEnabled(&item));
            EXPECT_FALSE(item.enabled);
            // Runs the command although it has just reported itself disabled. The name has to be
            // refused in the execution too, since a caller may reach executeOn without asking
            // isEnabled first.
            EXPECT_FALSE(command->executeOn(&entry));
            EXPECT_TRUE(recorded.starts.empty());
        }
    }
}

// ---- Disconnect ---------------------------------------------------------------------------------

TEST_F(EntryCommandsTest, DisconnectWithoutTheEntrysWindowFails) {
    // The entry's connected flag is not enough for a disconnect: with no window to post to,
    // executeOn has to report failure through its return value.
    std::unique_ptr<Gui_Contained_Command> disconnect = RegisteredEntryCommand(Cmd_Ext_Disconnect::kId);
    Aps_Kestravon_Entry entry = CommandEntryNamed("Ann", true);
    EXPECT_FALSE(disconnect->executeOn(&entry));
}

TEST_F(EntryCommandsTest, DisconnectPostsTheEntrysWindowItsMessage) {
    Recording_Window ann("Kestravon_Entry:Ann");
    Recording_Window bob("Kestravon_Entry:Bob");
    std::unique_ptr<Gui_Contained_Command> disconnect = RegisteredEntryCommand(Cmd_Ext_Disconnect::kId);
    Aps_Kestravon_Entry entry = CommandEntryNamed("Ann", true);
    EXPECT_TRUE(disconnect->executeOn(&entry));
    // The message is posted, not sent, so executeOn may return before the window has received it.
    // Waiting for the first message avoids a check that depends on timing.
    ASSERT_TRUE(kv_test::WaitUntil([&] { return !ann.PrivateMessages().empty(); }));
    const auto messages = ann.PrivateMessages();
    ASSERT_EQ(1u, messages.size());
    // The number lies above WM_USER (0x400), where a window class defines its own messages. The
    // command and the entry's window have to agree on it, so it cannot be changed on one side
    // alone.
    EXPECT_EQ(0x503u, messages[0].message);
    EXPECT_EQ(0u, messages[0].wParam);
    EXPECT_EQ(0, messages[0].lParam);
    EXPECT_TRUE(bob.PrivateMessages().empty()) << "only the entry's own window";
}

// ---- Deliveries log ---------------------------------------------------------------------------

struct Deliveries_Log_Case {
    const char* what;
    // One entry is built per element, with that element as its receive folder. Repeated folders
    // are meant and stand for entries that share one.
    std::vector<const char*> folders;
    const char* started;
};

// A folder shared by all the selected entries follows the -d switch; otherwise the switch stands
// bare. In the last row the folders are In, Other, In: a difference once found has to stick,
// because comparing only the first and last entry would wrongly give C:\In.
TEST_F(EntryCommandsTest, DeliveriesLogOpensOnTheOneReceiveFolderOfTheEntries) {
    const Deliveries_Log_Case cases[] = {
        {"one entry", {"C:\\In"}, "kvplus.exe \"-dC:\\In\""},
        {"two of one folder", {"C:\\In", "C:\\In"}, "kvplus.exe \"-dC:\\In\""},
        {"two folders", {"C:\\In", "D:\\Other"}, "kvplus.exe \"-d\""},
        {"the second differs, the third agrees with the first", {"C:\\In", "D:\\Other", "C:\\In"}, "kvplus.exe \"-d\""},
    };
    for (const Deliveries_Log_Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Aps_Kestravon_Entry> entries;
        for (const char* folder : c.folders) {
            // The name uses the count before the insertion, giving Entry0, Entry1 and so on. The
            // names differ in every row, so only the folders decide the outcome.
            entries.push_back(CommandEntryNamed(("Entry" + std::to_string(entries.size())).c_str()));
            entries.back().getXferSettings().m_receiveFolder = folder;
        }
        // The selection takes its vector by value and works on its own copies, so the folders have
        // to be set before this line.
        Entry_Selection selection(entries);
        Recorded_Starts recorded;
        std::unique_ptr<Gui_Contained_Command> log = RegisteredEntryCommand(Cmd_Deliveries_Log::kId);
        log->setIterator(&selection);
        ASSERT_TRUE(log->isEnabled(nullptr));
        log->execute();
        EXPECT_EQ(std::vector<std::string>{c.started}, recorded.starts);
    }
}

// ---- Properties and rename ----------------------------------------------------------------------

class EntryCommandRename : public EntryCommandsTest {
protected:
    // Each entry gets notes that identify it, so a test can tell after a rename whose record is
    // stored under a name. The container here is gone when the method ends; the tests read through
    // new ones, so Insert has to reach the shared store.
    void SetUp() override {
        EntryCommandsTest::SetUp();
        kv_test::InstallMessageBoxRecorder();
        Aps_Kestravon_Entry ann("Ann", "Ann's notes", 0), bob("Bob", "Bob's notes", 0);
        Aps_Kestravon_Entry_Container entries;
        entries.Insert(&ann);
        entries.Insert(&bob);
    }
    void TearDown() override {
        // The preset answer and the recorded boxes outlast a single test. Setting the answer back
        // and emptying the list keeps an IDNO or IDYES, or a leftover box, from reaching the next
        // test.
        kv_test::SetMessageBoxAnswer(IDOK);
        kv_test::TakeRecordedBoxes();
        EntryCommandsTest::TearDown();
    }

    // The sheet, as a user who types the name and presses OK.
    static Cmd_Entry_Sheet_Runner TypesName(const char* name) {
        // The lambda keeps only the pointer, so the name has to live as long as the hook is in
        // place. The callers pass string literals, which do.
        return [name](Aps_Kestravon_Entry& entry, CString&) {
            entry.setName(name);
            return static_cast<INT_PTR>(IDOK);
        };
    }
    // What the phonebook holds now, read afresh (a table object keeps what it read).
    static CString NotesOf(const char* name) { return Aps_Kestravon_Entry_Container().findByName(name)->getNotes(); }
    static bool Holds(const char* name) { return Aps_Kestravon_Entry_Container().containsName(name); }
    static int EntryCount() { return Aps_Kestravon_Entry_Container().GetCount(); }
    // Returns a copy, because the temporary container is destroyed at the end of the statement.
    // The name must be present, as the result of findByName is dereferenced without a check.
    static Aps_Kestravon_Entry Stored(const char* name) { return *Aps_Kestravon_Entry_Container().findByName(name); }
};

TEST_F(EntryCommandRename, ToAnotherEntrysNameAsksAndNoChangesNothing) {
    Osc_Hook_Scope sheet(Cmd_EntrySheetRunnerHook(), TypesName("Bob"));
    kv_test::SetMessageBoxAnswer(IDNO);
    Cmd_Entry_Rename rename;
    Aps_Kestravon_Entry ann = Stored("Ann");
    EXPECT_TRUE(rename.executeOn(static_cast<Gfc_Contained*>(&ann))) << "only a cancelled sheet fails";
    const auto boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Entry with this name already exists. Overwrite this entry?", boxes[0].text);
    // The mask drops the icon and default button bits, so only the choice of buttons is compared.
    EXPECT_EQ(static_cast<unsigned>(MB_YESNO), boxes[0].type & MB_TYPEMASK);
    EXPECT_EQ(2, EntryCount());
    EXPECT_EQ(CString("Ann's notes"), NotesOf("Ann"));
    EXPECT_EQ(CString("Bob's notes"), NotesOf("Bob"));
}

TEST_F(EntryCommandRename, ToAnotherEntrysNameWithYesReplacesThatEntry) {
    Osc_Hook_Scope sheet(Cmd_EntrySheetRunnerHook(), TypesName("Bob"));
    kv_test::SetMessageBoxAnswer(IDYES);
    Cmd_Entry_Rename rename;
    Aps_Kestravon_Entry ann = Stored("Ann");
    EXPECT_TRUE(rename.executeOn(static_cast<Gfc_Contained*>(&ann)));
    // Two entries become one: Ann's record now stands under Bob's name, Bob's former record is
    // gone, and the notes checked below show which of the two survived.
    EXPECT_EQ(1, EntryCount());
    EXPECT_FALSE(Holds("Ann"));
    EXPECT_EQ(CString("Ann's notes"), NotesOf("Bob"));
}

TEST_F(EntryCommandRename, OpensTheSheetInRenameModeAndACancelFails) {
    int modeSeen = 0;
    Osc_Hook_Scope sheet(Cmd_EntrySheetRunnerHook(), [&](Aps_Kestravon_Entry& entry, CString&) {
        modeSeen = entry.getDialogMode();
        // Changes the name before cancelling, so the checks at the end prove that an edit made in
        // a cancelled sheet does not reach the phonebook.
        entry.setName("Carl");
        return static_cast<INT_PTR>(IDCANCEL);
    });
    Aps_Kestravon_Entry ann = Stored("Ann");
    Cmd_Entry_Rename rename;
    EXPECT_FALSE(rename.executeOn(static_cast<Gfc_Contained*>(&ann)));
    EXPECT_EQ(Aps_Kestravon_Entry::Rename, modeSeen);
    Cmd_Entry_Property properties;
    // The same hook serves both commands, so this run overwrites modeSeen. It shows that the mode
    // is set per command before the sheet opens.
    properties.executeOn(static_cast<Gfc_Contained*>(&ann));
    EXPECT_EQ(Aps_Kestravon_Entry::Properties, modeSeen);
    EXPECT_TRUE(Holds("Ann"));
    EXPECT_FALSE(Holds("Carl"));
}

struct Rename_In_Use_Case {
    const char* window;
    const char* message;
};

// The sheet always answers Carl, so Ann's window blocks the old name and Carl's the new one. Both
// runs go through the properties command, which shows that a name changed there is subject to the
// same refusal as a rename.
TEST_F(EntryCommandRename, IsRefusedWhileAWindowOfEitherNameIsOpen) {
    const Rename_In_Use_Case cases[] = {
        {"Kestravon_Entry:Ann", "Cannot rename entry Ann to Carl, entry Ann is currently in use."},
        {"Kestravon_Entry:Carl", "Cannot rename entry Ann to Carl, entry Carl is currently in use."},
    };
    Osc_Hook_Scope sheet(Cmd_EntrySheetRunnerHook(), TypesName("Carl"));
    for (const Rename_In_Use_Case& c : cases) {
        SCOPED_TRACE(c.window);
        Recording_Window window(c.window);
        Cmd_Entry_Property properties;
        // Read again in each round, so that the name the sheet typed in the first round cannot
        // carry over into the second.
        Aps_Kestravon_Entry ann = Stored("Ann");
        // Stays empty if nothing is thrown, so a missing refusal fails the comparison below
        // instead of passing unnoticed.
        CString message;
        try {
            properties.executeOn(static_cast<Gfc_Contained*>(&ann));
        } catch (Exc_Application* e) {
            char text[512] = "";
            e->GetErrorMessage(text, sizeof text);
            message = text;
            // MFC exceptions are thrown as pointers, and the handler that ends one has to release
            // it with Delete. The text is copied out first, since the object is gone afterwards.
            e->Delete();
        }
        EXPECT_EQ(CString(c.message), message);
        EXPECT_TRUE(Holds("Ann"));
        EXPECT_FALSE(Holds("Carl"));
    }
}

TEST_F(EntryCommandRename, PropertiesWithTheNameUnchangedUpdateTheEntry) {
    Osc_Hook_Scope sheet(Cmd_EntrySheetRunnerHook(), [](Aps_Kestravon_Entry& entry, CString&) {
        entry.setNotes("new notes");
        return static_cast<INT_PTR>(IDOK);
    });
    Cmd_Entry_Property properties;
    Aps_Kestravon_Entry ann = Stored("Ann");
    EXPECT_TRUE(properties.executeOn(static_cast<Gfc_Contained*>(&ann)));
    // An entry that keeps its own name is not a clash with itself, so the overwrite question must
    // not appear.
    EXPECT_TRUE(kv_test::TakeRecordedBoxes().empty());
    EXPECT_EQ(CString("new notes"), NotesOf("Ann"));
    EXPECT_EQ(2, EntryCount());
}

// ---- Copies -----------------------------------------------------------------------------------

TEST_F(EntryCommandsTest, AClonedCommandKeepsItsEntryOnlyWhenCopied) {
    Commands_Register();
    Aps_Kestravon_Entry entry = CommandEntryNamed("Ann");
    for (UINT id : {Cmd_Ext_Open::kId, Cmd_Ext_Disconnect::kId, Cmd_Deliveries_Log::kId, Cmd_Entry_Property::kId}) {
        SCOPED_TRACE(id);
        std::unique_ptr<Gui_Contained_Command> command = RegisteredEntryCommand(id);
        command->setItem(&entry);
        std::unique_ptr<Gui_Contained_Command> copy(command->clone(true)), fresh(command->clone(false));
        // The copy holds the same address, not an entry of its own, so the entry has to outlive
        // the copies as well.
        EXPECT_EQ(&entry, copy->getItem());
        EXPECT_EQ(nullptr, fresh->getItem());
        // typeid on the dereferenced pointer gives the dynamic type. A command class that inherits
        // clone from its base without overriding it would return the base type and fail here.
        EXPECT_EQ(typeid(*command), typeid(*copy));
        EXPECT_EQ(typeid(*command), typeid(*fresh));
    }
}

}  // namespace
