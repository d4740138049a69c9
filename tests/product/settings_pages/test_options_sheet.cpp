// The program's options sheet: its pages; the answer security, display flags and retry rules
// edited on the real pages and stored in their tables; the limits' edits following their boxes;
// "General" keeping the start-up choices in the start-up shortcut ("/a", "/t"); "My Name and
// Address" refusing an empty unique name and one an entry uses, with their messages.
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "entries/aps_kestravon_entry_container.h"
#include "entries/entry_test_support.h"
#include "settings/aps_table.h"
#include "settings_pages/aps_call_settings_pages.h"
#include "settings_pages/page_test_support.h"
#include <afx_window_handles.h>

using namespace kv_test;

namespace {

// The start-up shortcut in the test's scratch folder; starting the program is recorded.
class Scratch_Shortcut : public Aps_Startup_Shortcut {
public:
    using Aps_Startup_Shortcut::Aps_Startup_Shortcut;
    // Holds the argument string of each start asked for, in order. Nothing is launched, so a test
    // reads from its size whether a start took place.
    std::vector<CString> started;

protected:
    CString ProgramPath() override {
        // A null module handle gives the path of the running test program, so the shortcut points
        // at a file that exists.
        char path[MAX_PATH];
        ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        return path;
    }
    CString ProgramFolder() override { return "C:\\windows\\"; }
    // Null stands for "answer mode is not running", the state in which the taskbar choice is
    // expected to start the program.
    HWND FindAnswerModeWindow() override { return nullptr; }
    void StartProgram(const CString& arguments) override { started.push_back(arguments); }
};

// The arguments of the shortcut as the shell reads them; "<none>" when there is no shortcut.
std::string ShortcutArguments(const CString& path) {
    if (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return "<none>";
    // This text stays unless both the load and the reading of the arguments succeed, so a COM
    // failure shows as a mismatch and is not taken for a shortcut without arguments.
    std::string arguments = "<unreadable>";
    ::CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                     reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            // IPersistFile takes a wide path only, so the ANSI path is converted first. The length
            // -1 makes the conversion include the terminating null.
            WCHAR wide[MAX_PATH];
            ::MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
            char text[MAX_PATH] = "";
            // The order counts: the link object has no arguments to give until the file has been
            // loaded into it.
            if (SUCCEEDED(file->Load(wide, STGM_READ)) && SUCCEEDED(link->GetArguments(text, sizeof text))) arguments = text;
            file->Release();
        }
        // Both interfaces have to be released before CoUninitialize, which may unload the library
        // that holds their code.
        link->Release();
    }
    ::CoUninitialize();
    return arguments;
}

class OptionsSheet : public EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        TakeRecordedBoxes();
        SetMessageBoxAnswer(IDOK);
        // The folder lies under the scratch root, so saving and removing the shortcut does not
        // touch the user's own start-up folder.
        shortcutFolder = (ScratchRoot() + "\\Startup").c_str();
        ::CreateDirectoryA(shortcutFolder, nullptr);
    }

    CString shortcutFolder;
};

}  // namespace

TEST_F(OptionsSheet, HasTheUsersPagesThenPlacingAndWaitingForCallsThenAnswerVia) {
    Aps_Call_Settings settings;
    Aps_Call_Settings_Pages pages(settings);
    Gui_Contained_Property_Sheet sheet(&pages);
    // The order matters to the other tests too, which choose pages by position: 1 is "My Name and
    // Address", 2 is placing calls and 3 is waiting for calls.
    const std::vector<UINT> expected = {IDD_APS_GENERAL, IDD_APS_MY_NAME_AND_ADDRESS, IDD_APS_PLACING_CALLS,
                                        IDD_APS_WAITING_FOR_CALLS, IDD_APS_ANSWER_VIA_PAGE};
    EXPECT_EQ(expected, PageTemplates(sheet));
    EXPECT_STREQ("Kestravon+ Options", pages.getTitle());
}

TEST_F(OptionsSheet, AnswerSecurityDisplayFlagsAndRetryRulesAreEditedAndStored) {
    Aps_Call_Settings settings;
    // The sheet refuses an empty unique name, as the last test shows. Giving one here keeps that
    // message out of a test that expects no boxes at all.
    settings.getUserInfo().setUniqueName("me@example.com");
    // No step clicks the box for this choice, so the false read back from the table at the end is
    // the value set here.
    settings.getAnswerSecurity().setAcceptsWithoutConfirming(false);
    Aps_Call_Settings_Pages pages(settings);
    Scratch_Shortcut shortcut(shortcutFolder);
    pages.userPages().setStartupShortcut(&shortcut);
    ScriptedSheet sheet(&pages);
    // The enabled states are copied while the sheet is open, because the controls are gone once
    // DoModal returns.
    struct Seen {
        bool acceptEnabled, lengthEnabled, inactivityEnabled;
    };
    std::vector<Seen> seen;
    std::vector<std::string> shownRule;
    auto note = [&seen](ScriptedSheet& s) {
        seen.push_back({IsEnabled(s, IDC_APS_ACCEPT_WITHOUT_CONFIRMING), IsEnabled(s, IDC_APS_LENGTH_LIMIT),
                        IsEnabled(s, IDC_APS_INACTIVITY_LIMIT)});
    };
    // CB_SETCURSEL changes the selection without sending CBN_SELCHANGE, so the notification is
    // sent to the combo's parent by hand. Without it the page would not learn that another reason
    // was chosen and would go on showing the old numbers.
    auto choose = [](ScriptedSheet& s, int index) {
        HWND combo = Control(s, IDC_APS_RETRY_REASON);
        ::SendMessageA(combo, CB_SETCURSEL, index, 0);
        ::SendMessageA(KvGetParent(combo), WM_COMMAND, MAKEWPARAM(IDC_APS_RETRY_REASON, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(combo));
    };
    sheet.steps = {
        [](ScriptedSheet& s) { s.SetActivePage(2); },
        [&](ScriptedSheet& s) {
            // Busy signal shows first; its numbers are edited, then "No answer" is chosen.
            shownRule.push_back(TextOf(Control(s, IDC_APS_RETRIES)) + "/" + TextOf(Control(s, IDC_APS_RETRY_WAIT)));
            EXPECT_TRUE(Type(s, IDC_APS_RETRIES, "7"));
            EXPECT_TRUE(Type(s, IDC_APS_RETRY_WAIT, "9"));
            // Leaving a reason has to keep what was typed for it. Coming back to index 0 below
            // must show 7/9, not the 20/1 it began with.
            choose(s, 1);
            shownRule.push_back(TextOf(Control(s, IDC_APS_RETRIES)) + "/" + TextOf(Control(s, IDC_APS_RETRY_WAIT)));
            // Only the retries are changed, so this rule must end as 4/10, with the wait of 10 it
            // was showing.
            EXPECT_TRUE(Type(s, IDC_APS_RETRIES, "4"));
            choose(s, 0);
            shownRule.push_back(TextOf(Control(s, IDC_APS_RETRIES)) + "/" + TextOf(Control(s, IDC_APS_RETRY_WAIT)));
            EXPECT_TRUE(Type(s, IDC_APS_SKIFFLINE_THRESHOLD, "12"));
            EXPECT_TRUE(ClickControl(s, IDC_APS_SHOW_ON_CHAT_FROM_CALLED));  // on by default: now off
            s.SetActivePage(3);
        },
        [&](ScriptedSheet& s) {
            note(s);
            // Typed while the box is still enabled. Turning the inactivity limit off two lines
            // below disables it, and the 25 must survive that.
            EXPECT_TRUE(Type(s, IDC_APS_INACTIVITY_LIMIT, "25"));  // 15 by default
            EXPECT_TRUE(ClickControl(s, IDC_APS_LIMIT_LENGTH));        // off by default: now on
            EXPECT_TRUE(ClickControl(s, IDC_APS_DISCONNECT_INACTIVE));  // on by default: now off
            note(s);
            // The length box is disabled until its limit is switched on, so the number can only be
            // typed after the click above.
            EXPECT_TRUE(Type(s, IDC_APS_LENGTH_LIMIT, "45"));
            EXPECT_TRUE(ClickControl(s, IDC_APS_ADMIT_NEW_CALLERS));  // off
            EXPECT_TRUE(ClickControl(s, IDC_APS_SHOW_ON_NOTES_FROM_CALLERS));  // off
            s.Click(IDOK);
        },
    };
    ASSERT_EQ(IDOK, sheet.DoModal());
    // In order: the busy rule as first shown, the "No answer" rule before its edit, and the busy
    // rule again after its edit.
    const std::vector<std::string> expectedRules = {"20/1", "10/10", "7/9"};
    EXPECT_EQ(expectedRules, shownRule);
    // Stops the test here if a step did not run, since the lines below index both entries.
    ASSERT_EQ(2u, seen.size());
    EXPECT_FALSE(seen[0].acceptEnabled);
    EXPECT_FALSE(seen[0].lengthEnabled);
    EXPECT_TRUE(seen[0].inactivityEnabled);
    EXPECT_TRUE(seen[1].lengthEnabled);
    EXPECT_FALSE(seen[1].inactivityEnabled);
    EXPECT_TRUE(BoxTexts().empty());

    // Closing the sheet changed the settings in memory, and this call writes them to the tables.
    // The checks then read into a new object, so values left in the edited one cannot make them
    // pass.
    Aps_Call_Settings_Pages::StoreOptions(settings);
    Aps_Call_Settings stored;
    Aps_Call_Settings_Container table;
    ASSERT_TRUE(Aps_LoadFirst(table, stored));
    EXPECT_EQ(12, stored.getSkifflineThreshold());
    const Aps_Answer_Security& security = stored.getAnswerSecurity();
    EXPECT_FALSE(security.admitsNewCallers());
    EXPECT_FALSE(security.acceptsWithoutConfirming());
    EXPECT_FALSE(security.disconnectsWhenInactive());
    EXPECT_TRUE(security.limitsConnectionLength());
    EXPECT_EQ(45, security.getConnectionLengthLimit());
    EXPECT_EQ(25, security.getInactivityLimit()) << "kept while the limit is off";
    const Aps_Display_Settings& display = stored.getDisplaySettings();
    EXPECT_FALSE(display.showsOnChatFromPeopleICall());
    // This flag and the one for the authorized caller were not clicked. They show that each click
    // changed its own flag and left its neighbours alone.
    EXPECT_TRUE(display.showsOnCoverNotesWhenICall());
    EXPECT_FALSE(display.showsOnCoverNotesFromCallers());
    EXPECT_TRUE(display.showsOnAuthorizedCaller());

    // Every rule is in the retry table, with the edits.
    Cnt_Retry_Settings_Container rules;
    // The loop below uses each pointer without a null check, so a wrong count has to end the test
    // first.
    ASSERT_EQ(7, rules.GetCount());
    std::vector<std::string> numbers;
    for (int i = 0; i < 7; ++i) {
        // The container is a cursor: GetFirst goes to the first rule and each GetNext moves on by
        // one, so seven rules take one GetFirst and six GetNext calls.
        Cnt_Retry_Setting* rule = i == 0 ? rules.GetFirst() : rules.GetNext();
        numbers.push_back(std::to_string(rule->getValue()) + ":" + std::to_string(rule->getRetries()) + "/" +
                          std::to_string(rule->getWait()));
    }
    // Each item reads value:retries/wait. Only the first two carry edits: 20/1 became 7/9 and
    // 10/10 became 4/10. The other five were not chosen in the list and must be unchanged.
    const std::vector<std::string> expectedNumbers = {"1:7/9", "2:4/10", "3:3/3", "4:1/30", "5:1/60", "6:2/60", "7:2/30"};
    EXPECT_EQ(expectedNumbers, numbers);
}

TEST_F(OptionsSheet, GeneralKeepsTheStartupChoicesInTheShortcut) {
    struct Case {
        bool wait, show;
        const char* arguments;
    };
    // The order of the cases matters, because all of them use one folder and each starts from the
    // shortcut the one before it left. The last case follows "/a", so it proves that clearing both
    // choices removes an existing shortcut.
    const Case cases[] = {
        {true, true, "/a /t"},
        {false, true, "/t"},
        {true, false, "/a"},
        {false, false, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Aps_Call_Settings settings;
        settings.getUserInfo().setUniqueName("me@example.com");
        Aps_Call_Settings_Pages pages(settings);
        // A new object for each case begins with an empty list of starts, so the count below
        // belongs to this case alone.
        Scratch_Shortcut shortcut(shortcutFolder);
        pages.userPages().setStartupShortcut(&shortcut);
        ScriptedSheet sheet(&pages);
        sheet.steps = {
            [&c](ScriptedSheet& s) {
                // A click toggles the box, and its first state comes from the previous case's
                // shortcut. It is clicked only when it differs: from "/a /t" to "/t" only the
                // waiting box is clicked.
                if (IsChecked(s, IDC_APS_START_WAITING) != c.wait)
                    EXPECT_TRUE(ClickControl(s, IDC_APS_START_WAITING));
                if (IsChecked(s, IDC_APS_SHOW_IN_TASKBAR) != c.show)
                    EXPECT_TRUE(ClickControl(s, IDC_APS_SHOW_IN_TASKBAR));
                s.Click(IDOK);
            },
        };
        ASSERT_EQ(IDOK, sheet.DoModal());
        EXPECT_EQ(c.arguments, ShortcutArguments(shortcut.GetPath()));
        // Without answer mode running, the taskbar choice starts the program in the taskbar.
        EXPECT_EQ(c.show ? 1u : 0u, shortcut.started.size());
    }
    // A shortcut already there shows its choices when the page opens.
    Aps_Call_Settings settings;
    Scratch_Shortcut shortcut(shortcutFolder);
    // The last case above left no shortcut, so this one is made afresh. It has to exist before the
    // sheet opens, since the page reads it then.
    ASSERT_TRUE(shortcut.Save(true, true));
    Aps_Call_Settings_Pages pages(settings);
    pages.userPages().setStartupShortcut(&shortcut);
    ScriptedSheet sheet(&pages);
    // Both begin as false, the opposite of what is expected, so the test also fails if the step
    // does not run.
    bool wait = false, show = false;
    sheet.steps = {[&](ScriptedSheet& s) {
        wait = IsChecked(s, IDC_APS_START_WAITING);
        show = IsChecked(s, IDC_APS_SHOW_IN_TASKBAR);
        s.Click(IDCANCEL);
    }};
    sheet.DoModal();
    EXPECT_TRUE(wait);
    EXPECT_TRUE(show);
}

TEST_F(OptionsSheet, MyNameAndAddressRefusesAnEmptyUniqueNameAndOneAnEntryUses) {
    // The entry goes into the table and not to the page, so the page has to look it up there. Its
    // name, Bob, must then appear in the second message.
    Aps_Kestravon_Entry bob("Bob", "", 1);
    bob.setUniqueName("bob@example.com");
    Aps_Kestravon_Entry_Container().Insert(&bob);
    // No unique name is set here, unlike in the other tests that press OK: the first refusal
    // depends on it.
    Aps_Call_Settings settings;
    Aps_Call_Settings_Pages pages(settings);
    Scratch_Shortcut shortcut(shortcutFolder);
    pages.userPages().setStartupShortcut(&shortcut);
    ScriptedSheet sheet(&pages);
    std::vector<std::vector<std::string>> boxes;
    std::vector<int> focus;
    std::vector<UINT> page;
    // Runs after each refusal. The expected lists hold one text each, so a call of BoxTexts gives
    // just the boxes shown since the call before.
    auto note = [&](ScriptedSheet& s) {
        boxes.push_back(BoxTexts());
        focus.push_back(FocusId());
        page.push_back(ActiveTemplate(s));
    };
    // A refused OK or page change leaves the sheet open, and the script goes on with the next
    // step.
    sheet.steps = {
        [](ScriptedSheet& s) { s.SetActivePage(1); },
        [](ScriptedSheet& s) { s.Click(IDOK); },  // empty
        note,
        [](ScriptedSheet& s) {
            // The entry's name is stored in small letters, so this refusal shows that letter case
            // is ignored. It is also set off by changing the page, not by OK, so both ways of
            // leaving the page are checked.
            EXPECT_TRUE(Type(s, IDC_APS_MY_UNIQUE_NAME, "BOB@example.com"));
            s.SetActivePage(2);
        },
        note,
        [](ScriptedSheet& s) {
            EXPECT_TRUE(Type(s, IDC_APS_MY_UNIQUE_NAME, "me@example.com"));
            s.Click(IDOK);
        },
    };
    ASSERT_EQ(IDOK, sheet.DoModal());
    const std::vector<std::vector<std::string>> expected = {
        {"In order to make successful connections, you must supply a unique name.  Use Help for more information."},
        {"The unique name entered here should identify you.  The unique name you entered is already being used by the "
         "Kestravon+ entry named Bob.  Please enter another name or change the unique name used by Bob."},
    };
    EXPECT_EQ(expected, boxes);
    EXPECT_EQ((std::vector<int>{IDC_APS_MY_UNIQUE_NAME, IDC_APS_MY_UNIQUE_NAME}), focus);
    // The second item shows that the change to page 2 was held back: the name page is still the
    // active one.
    EXPECT_EQ((std::vector<UINT>{IDD_APS_MY_NAME_AND_ADDRESS, IDD_APS_MY_NAME_AND_ADDRESS}), page);
    EXPECT_STREQ("me@example.com", settings.getUserInfo().getUniqueName());
}
