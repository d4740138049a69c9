// The display settings on their own: the page of each side shows and stores only its own
// flags, another context is refused; and "My Unique Name" edits the answering side's unique
// name, refusing an empty one with its message and the focus back on the field.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "settings_pages/aps_display_pages.h"
#include "settings_pages/page_test_support.h"
#include "support/throws_own.h"

using namespace kv_test;

namespace {

// Runs the display pages and the unique name dialog and checks what they leave in their settings
// records. The page tests script a property sheet with a step that reads and clicks the boxes and
// then closes it. The name dialog blocks its caller in a modal loop, so a thread timer ticking in
// that loop finds the dialog and hands it to s_onNameDialog. That hook is shared file state and
// must be set before the timer starts.
constexpr const char* kNameRequired =
    "In order to make successful connections, you must supply a unique name.  Use Help for more information.";

// The six flags in stored order, "1" for set.
std::string Flags(const Aps_Display_Settings& d) {
    // The position identifies the flag: "111100" means the two flags for people the user calls are
    // clear and the four for callers are set.
    std::string flags;
    for (bool flag : {d.showsGlimmer(), d.showsOnChatFromCallers(), d.showsOnAuthorizedCaller(),
                      d.showsOnCoverNotesFromCallers(), d.showsOnChatFromPeopleICall(), d.showsOnCoverNotesWhenICall()})
        flags += flag ? '1' : '0';
    return flags;
}

}  // namespace

TEST(DisplayPages, EachSideShowsAndStoresItsOwnFlags) {
    struct Case {
        int context;
        UINT page;
        std::vector<int> controls;  // all clicked once (every flag starts set)
        const char* stored;         // glimmer, chat from callers, authorized, notes from callers, chat called, notes
    };
    // The two rows clear complementary flags. The calling page clears the last two positions and
    // the answering page the first four, so a page that touched the other side's flags would
    // change a digit expected to stay 1.
    const Case cases[] = {
        {Aps_Display_Pages::CallingSide, IDD_APS_DISPLAY_CALLING,
         {IDC_APS_SHOW_ON_NOTES_WHEN_I_CALL, IDC_APS_SHOW_ON_CHAT_FROM_CALLED}, "111100"},
        {Aps_Display_Pages::AnsweringSide, IDD_APS_DISPLAY_ANSWERING,
         {IDC_APS_SHOW_ON_AUTHORIZED_CALLER, IDC_APS_SHOW_ON_NOTES_FROM_CALLERS, IDC_APS_SHOW_ON_CHAT_FROM_CALLERS,
          IDC_APS_GLIMMER},
         "000011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        Aps_Display_Settings display;
        // The context selects the page, so it is set before the sheet is built.
        display.setDisplayContext(c.context);
        Aps_Display_Pages pages(display);
        ScriptedSheet sheet(&pages);
        std::vector<UINT> templates;
        std::string shown;
        sheet.steps = {[&](ScriptedSheet& s) {
            templates = PageTemplates(s);
            for (int id : c.controls) {
                // Read before the click, so it records the starting state, which the string of
                // ones below expects to be set.
                shown += IsChecked(s, id) ? '1' : '0';
                EXPECT_TRUE(ClickControl(s, id));
            }
            s.Click(IDOK);
        }};
        ASSERT_EQ(IDOK, sheet.DoModal());
        // Compares the whole list, so a second page for the other side would fail too.
        EXPECT_EQ(std::vector<UINT>{c.page}, templates);
        EXPECT_EQ(std::string(c.controls.size(), '1'), shown);
        EXPECT_EQ(c.stored, Flags(display));
    }

    // Cancel keeps the record as it was.
    Aps_Display_Settings display;
    display.setDisplayContext(Aps_Display_Pages::AnsweringSide);
    Aps_Display_Pages pages(display);
    ScriptedSheet sheet(&pages);
    sheet.steps = {[](ScriptedSheet& s) {
        EXPECT_TRUE(ClickControl(s, IDC_APS_GLIMMER));
        s.Click(IDCANCEL);
    }};
    sheet.DoModal();
    EXPECT_EQ("111111", Flags(display));
    EXPECT_STREQ("Answering Properties", pages.getTitle());
}

TEST(DisplayPages, AnotherContextHasNoPage) {
    Aps_Display_Settings display;
    // A value other than the two sides, for which there is no page.
    display.setDisplayContext(2);
    Aps_Display_Pages pages(display);
    CPropertySheet sheet;
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Data>([&] { pages.addPages(&sheet); }, [](Exc_Bad_Data& e) {
        EXPECT_STREQ("Aps_Display_Settings::addPages", e.GetObjectName());
    }));
    // The refusal must come before any page is added, leaving the sheet empty.
    EXPECT_EQ(0, sheet.GetPageCount());
}

namespace {

// A timer callback is a plain function and cannot capture, so the test's lambda reaches it through
// this variable.
std::function<void(HWND)> s_onNameDialog;

// Ticks until the thread's active window has the name field; earlier ticks return and leave the
// timer running. The timer is killed before the hook runs, so a message loop started from the hook
// cannot deliver another tick and enter it again.
void CALLBACK MeetNameDialog(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ::GetActiveWindow();
    if (!dialog || !::GetDlgItem(dialog, IDC_APS_MY_UNIQUE_NAME)) return;
    ::KillTimer(nullptr, id);
    if (s_onNameDialog) s_onNameDialog(dialog);
}

// Sends both messages instead of posting them, so the button's handler has finished when this
// returns.
void TypeAndPress(HWND dialog, const char* name, int button) {
    ::SendMessageA(::GetDlgItem(dialog, IDC_APS_MY_UNIQUE_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name));
    ::SendMessageA(::GetDlgItem(dialog, button), BM_CLICK, 0, 0);
}

}  // namespace

TEST(MyUniqueName, TheDialogEditsTheAnsweringSidesNameAndRefusesAnEmptyOne) {
    InstallMessageBoxRecorder();
    Aps_Connect_Settings answer;
    answer.setUniqueName("old.name");
    std::string shown;
    std::vector<std::string> refusal;
    int focus = 0;
    s_onNameDialog = [&](HWND dialog) {
        shown = TextOf(::GetDlgItem(dialog, IDC_APS_MY_UNIQUE_NAME));
        // Three blanks count as an empty name. The dialog must stay open after the refusal, as the
        // second attempt uses the same window.
        TypeAndPress(dialog, "   ", IDOK);
        refusal = BoxTexts();
        focus = FocusId();
        TypeAndPress(dialog, "new.name", IDOK);
    };
    // The timer has to exist before the next call, which blocks until the dialog closes. Killing
    // it afterwards matters when the callback never met the dialog.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 30, MeetNameDialog);
    EXPECT_TRUE(Aps_EditMyUniqueName(answer, nullptr));
    ::KillTimer(nullptr, timer);
    EXPECT_EQ("old.name", shown);
    EXPECT_EQ(std::vector<std::string>{kNameRequired}, refusal);
    EXPECT_EQ(IDC_APS_MY_UNIQUE_NAME, focus);
    EXPECT_STREQ("new.name", answer.getUniqueName());

    // Cancel keeps the name.
    s_onNameDialog = [](HWND dialog) { TypeAndPress(dialog, "other.name", IDCANCEL); };
    timer = ::SetTimer(nullptr, 0, 30, MeetNameDialog);
    EXPECT_FALSE(Aps_EditMyUniqueName(answer, nullptr));
    ::KillTimer(nullptr, timer);
    // Drops the hook, so no later tick can call a lambda belonging to this test.
    s_onNameDialog = nullptr;
    EXPECT_STREQ("new.name", answer.getUniqueName());
}
