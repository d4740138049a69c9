// The program's own commands: those that start the program by its registered path (enabled
// only while that path names a file), the entries folder, the Edit menu's selection on the
// focused window, and copies made of each as a dispatch makes them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/gui/gui_edit_menu_interface.h"
#include "commands/cmd_edit_selection.h"
#include "commands/cmd_entries_folder.h"
#include "commands/cmd_registered_app.h"
#include "commands/cmd_registration.h"
#include "command_test_support.h"
#include "entries/entry_test_support.h"

namespace {

using kv_test::Recorded_Starts;
using kv_test::Recording_Cmd_UI;

// The place where Windows looks up a program's full path by its file name. The fixture deletes
// this key around each test, and the tests write it themselves when they need the program
// registered.
constexpr const char* kCommandsAppPathKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kvplus.exe";

// Uses the table of commands that work without an entry, which is separate from the one for
// contained commands. The caller owns the clone.
std::unique_ptr<Gui_Command> RegisteredProgramCommand(UINT id) {
    Commands_Register();
    return std::unique_ptr<Gui_Command>(Gui_Command_Table::Find(id, true));
}

// Registers kvplus.exe at the path (plain system calls).
void RegisterKvplusAt(const std::string& path) {
    kv_test::SetStringValue(HKEY_LOCAL_MACHINE, kCommandsAppPathKey, "", path.c_str());
}

class ProgramCommandsTest : public kv_test::EntryScratchTest {
protected:
    // The key is removed before the test as well as after it, so that a registration left by an
    // interrupted run cannot enable a command that should find none.
    void SetUp() override {
        kv_test::EntryScratchTest::SetUp();
        ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kCommandsAppPathKey);
    }
    void TearDown() override {
        ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kCommandsAppPathKey);
        kv_test::EntryScratchTest::TearDown();
    }
};

struct Program_Command_Run_Case {
    UINT id;
    const char* started;
};

TEST_F(ProgramCommandsTest, RegisteredProgramCommandsTestStartItWithTheirArgument) {
    const Program_Command_Run_Case cases[] = {
        {Cmd_Run_Phonebook::kId, "kvplus.exe -b"},
        {Cmd_New_Entry::kId, "kvplus.exe -n"},
        {Cmd_Run_Deliveries_Log::kId, "kvplus.exe -d"},
    };
    const std::string program = Folder("\\kvplus.exe");
    // Each round ends with the key and the file in place, so the next one first deletes both. It
    // then passes through three states: no registration, a registration without its file, and both
    // present.
    for (const Program_Command_Run_Case& c : cases) {
        SCOPED_TRACE(c.started);
        std::unique_ptr<Gui_Command> command = RegisteredProgramCommand(c.id);
        ASSERT_TRUE(command);
        Recording_Cmd_UI item;
        ::DeleteFileA(program.c_str());
        ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kCommandsAppPathKey);
        EXPECT_FALSE(command->isEnabled(&item)) << "not registered";
        RegisterKvplusAt(program);
        EXPECT_FALSE(command->isEnabled(&item)) << "registered at a file that is not there";
        EXPECT_FALSE(item.enabled);
        // The content does not matter beyond making a file exist: the start below is recorded, so
        // this file is never run.
        kv_test::WriteFileText(program, "MZ");
        EXPECT_TRUE(command->isEnabled(&item));
        // The step before left the item disabled, so true here proves that the command switched it
        // on again.
        EXPECT_TRUE(item.enabled);

        Recorded_Starts recorded;
        command->execute();
        EXPECT_EQ(std::vector<std::string>{c.started}, recorded.starts);
        // The cast to a reference throws if the command is not of this base class, so a wrong
        // class fails the test and is not skipped. The flag is true because the recorder reports a
        // successful start.
        EXPECT_TRUE(dynamic_cast<Cmd_Base_Run_Registered_App&>(*command).hasStarted());
    }
}

TEST_F(ProgramCommandsTest, AProgramThatCannotStartFailsTheCommandWithoutABox) {
    Osc_Hook_Scope failing(Aps_ProgramStarterHook(), [](const CString&, const CString&) -> bool {
        EXC_THROW(new Exc_Bad_System_Call(ERROR_FILE_NOT_FOUND, 0));
        return false;
    });
    Cmd_Run_Phonebook phonebook;
    // The hook throws out of the starter, so execute has to catch the exception itself. One that
    // escaped would fail the test before the check of hasStarted.
    phonebook.execute();
    EXPECT_FALSE(phonebook.hasStarted());
}

TEST_F(ProgramCommandsTest, ACopyKeepsWhatTheCommandHeldAndAFreshOneDoesNot) {
    Recorded_Starts recorded;
    for (UINT id : {Cmd_Run_Phonebook::kId, Cmd_New_Entry::kId, Cmd_Run_Deliveries_Log::kId}) {
        SCOPED_TRACE(id);
        std::unique_ptr<Gui_Command> command = RegisteredProgramCommand(id);
        // Sets the started flag, the state that clone(true) has to carry over and clone(false) has
        // to leave behind.
        command->execute();
        std::unique_ptr<Gui_Command> copy(command->clone(true)), fresh(command->clone(false));
        EXPECT_TRUE(dynamic_cast<Cmd_Base_Run_Registered_App&>(*copy).hasStarted());
        EXPECT_FALSE(dynamic_cast<Cmd_Base_Run_Registered_App&>(*fresh).hasStarted());
        EXPECT_EQ(typeid(*command), typeid(*copy));
        EXPECT_EQ(typeid(*command), typeid(*fresh));
    }
}

TEST_F(ProgramCommandsTest, TheEntriesFolderItemNeedsTheDesktopsEntriesFolder) {
    std::unique_ptr<Gui_Command> folder = RegisteredProgramCommand(Cmd_Entries_Folder::kId);
    ASSERT_TRUE(folder);
    Recording_Cmd_UI item;
    EXPECT_FALSE(folder->isEnabled(&item));
    EXPECT_FALSE(item.enabled);
    // CreateDirectory fails on a folder that already exists, so this also confirms that the item
    // was disabled above because the folder was missing.
    ASSERT_TRUE(::CreateDirectoryA(DesktopEntries().c_str(), nullptr));
    EXPECT_TRUE(folder->isEnabled(&item));
    EXPECT_TRUE(item.enabled);
}

// A focused window with an Edit-menu side that counts what it was asked to do.
class Edit_Menu_Window : public CWnd, public Gui_Edit_Menu_Interface {
public:
    bool canSelectAll() override { return canSelect; }
    bool canInvertSelection() override { return canInvert; }
    void selectAll() override { ++selected; }
    void invertSelection() override { ++inverted; }
    // With these defaults one window gives both answers: selecting all is offered and inverting is
    // not.
    bool canSelect = true;
    bool canInvert = false;
    int selected = 0;
    int inverted = 0;
};

TEST_F(ProgramCommandsTest, SelectionCommandsActOnTheFocusedWindowWhenItOffersThem) {
    std::unique_ptr<Gui_Command> selectAll = RegisteredProgramCommand(Cmd_Select_All::kId), invert = RegisteredProgramCommand(Cmd_Invert_Selection::kId);
    ASSERT_TRUE(selectAll && invert);
    Edit_Menu_Window window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "selecting", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0));
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, AfxRegisterWndClass(0), "plain", WS_POPUP | WS_VISIBLE, 60, 0, 50, 50, nullptr, 0));

    // The commands are given no window; they find their target through the keyboard focus, so it
    // has to be set before each group of checks.
    window.SetFocus();
    Recording_Cmd_UI item;
    EXPECT_TRUE(selectAll->isEnabled(&item));
    EXPECT_TRUE(item.enabled);
    EXPECT_FALSE(invert->isEnabled(&item));
    EXPECT_FALSE(item.enabled);
    selectAll->execute();
    EXPECT_EQ(1, window.selected);

    // A plain CWnd has no Edit menu interface, so the commands have to find that out at run time
    // and become disabled.
    plain.SetFocus();
    EXPECT_FALSE(selectAll->isEnabled(&item));
    EXPECT_FALSE(item.enabled);
    // Runs both although they are disabled. The counters stay at 1 and 0, so neither falls back to
    // the window that had the focus before.
    selectAll->execute();
    invert->execute();
    EXPECT_EQ(1, window.selected);
    EXPECT_EQ(0, window.inverted);

    // Destroyed while the C++ objects are still whole. Left to the CWnd destructor, the window
    // would go only after the derived part of its object.
    plain.DestroyWindow();
    window.DestroyWindow();
}

}  // namespace
