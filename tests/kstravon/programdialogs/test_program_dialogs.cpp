// The program's small dialogs, made modeless and answered by their own buttons: the about box
// shows the user's name from the user information, the lot number, the version and its three
// pictures; the window list preselects and gives back the chosen title (in the given order);
// the keep-waiting question closes the window it was asked for, and "No" stops answer mode
// first.
#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "product_test_support.h"
#include "programdialogs/about_dlg.h"
#include "programdialogs/aps_keep_waiting_dialog.h"
#include "programdialogs/aps_more_windows_dialog.h"
#include "settings/aps_table.h"
#include "settings/aps_user_info.h"
#include "support/message_pump.h"

namespace {

// Reads through the dialog's window handle. The buffer starts empty, so a control that is missing
// or blank gives "", and a text longer than 255 characters is cut there.
std::string TextOf(CWnd& dialog, int control) {
    char text[256] = "";
    ::GetDlgItemTextA(dialog.GetSafeHwnd(), control, text, sizeof text);
    return text;
}

class AboutBox : public kv_test::ProductRegistryTest {};

TEST_F(AboutBox, ShowsTheUsersNameTheLotNumberTheVersionAndThePictures) {
    // The empty name stands for a user who was never stored: nothing is written for it, and the
    // box must then show an empty name.
    for (const char* name : {"Ann Example", ""}) {
        SCOPED_TRACE(name);
        // Each round starts from an empty key, or the second round would still find the name the
        // first one stored.
        kv_test::DeleteTestBaseKey();
        if (*name) {
            Aps_User_Info user;
            user.fields().name = name;
            Aps_User_Info_Container users;
            Aps_StoreAsFirst(users, user);
        }
        About_Dlg about;
        // Created modeless, the box has run its initialisation when Create returns, so its
        // controls can be read at once and no modal loop holds the test.
        ASSERT_TRUE(about.Create(IDD_ABOUT, nullptr));
        char caption[64] = "";
        about.GetWindowText(caption, sizeof caption);
        EXPECT_EQ("About Kestravon+", std::string(caption));
        EXPECT_EQ(name, TextOf(about, IDC_ABOUT_USER));
        EXPECT_EQ("Version 1.0 Beta #2", TextOf(about, IDC_ABOUT_VERSION));
        // regex_match needs the whole text to fit, so five or seven digits fail, as does anything
        // after the number.
        EXPECT_TRUE(std::regex_match(TextOf(about, IDC_ABOUT_LOT), std::regex("Lot number: [0-9]{6}")))
            << TextOf(about, IDC_ABOUT_LOT);
        for (int picture : {IDC_ABOUT_PICTURE, IDC_ABOUT_BANNER, IDC_ABOUT_BAND}) {
            SCOPED_TRACE(picture);
            // STM_GETIMAGE gives the bitmap's handle, or 0 when the static control has none.
            EXPECT_NE(0, ::SendDlgItemMessageA(about.GetSafeHwnd(), picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
        }
        // The band stands centred across the box.
        CRect client, band;
        about.GetClientRect(&client);
        about.GetDlgItem(IDC_ABOUT_BAND)->GetWindowRect(&band);
        // GetWindowRect answers in screen coordinates; the margins can only be compared once the
        // band is in the box's own.
        about.ScreenToClient(&band);
        // Left margin against right margin, with one pixel allowed for an odd remainder: a band of
        // 100 in a client width of 301 may stand at 100, leaving 101 on the right.
        EXPECT_LE(std::abs(band.left - (client.right - band.right)), 1);
        about.DestroyWindow();
    }
}

TEST(MoreWindows, PreselectsTheGivenTitleAndGivesBackTheOneChosen) {
    // Deliberately not in alphabetical order, so a list that sorts its items would fail the check
    // of the order.
    const std::vector<CString> titles = {"Carl", "Ann", "Bob"};
    const struct {
        const char* what;
        int preselected;
        int chosen;  // -1: the preselection stands
        const char* result;
    } cases[] = {
        {"the preselected one", 1, -1, "Ann"},
        {"another one chosen", 0, 2, "Bob"},
        {"none preselected", -1, -1, ""},
        {"a preselection past the end", 3, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Aps_More_Windows_Dialog list(titles, c.preselected);
        ASSERT_TRUE(list.Create(IDD_MORE_WINDOWS, nullptr));
        HWND box = ::GetDlgItem(list.GetSafeHwnd(), IDC_MORE_WINDOWS_LIST);
        ASSERT_NE(nullptr, box);
        ASSERT_EQ(3, ::SendMessageA(box, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < 3; ++i) {
            char item[64] = "";
            ::SendMessageA(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
            EXPECT_EQ(std::string(titles[i]), item) << "in the order given";
        }
        const bool preselects = c.preselected >= 0 && c.preselected < 3;
        // Only 0 to 2 select a row. For -1 and 3 the box must report LB_ERR, and OK then gives an
        // empty title.
        EXPECT_EQ(preselects ? c.preselected : LB_ERR, ::SendMessageA(box, LB_GETCURSEL, 0, 0));
        // LB_SETCURSEL sends the dialog no LBN_SELCHANGE, so the title has to come from the
        // selection as the box holds it, not from a notification. In the second case row 2
        // replaces row 0 and the result is "Bob".
        if (c.chosen >= 0) ::SendMessageA(box, LB_SETCURSEL, c.chosen, 0);
        list.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(std::string(c.result), std::string(list.GetSelectedTitle()));
        list.DestroyWindow();
    }
}

// What the stand-ins of the asking window and of answer mode's window were told, in order.
std::vector<std::string>& Told() {
    // One list serves the window procedure and the tests, and it outlives each test, so it must be
    // cleared before a new run is recorded.
    static std::vector<std::string> told;
    return told;
}

// Notes the two messages of interest under the receiving window's class name, so that one list
// shows both who was told and in what order. Everything still goes on to DefWindowProcA; without
// its answer to WM_NCCREATE the window could not be created.
LRESULT CALLBACK StandIn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    char cls[64] = "";
    ::GetClassNameA(window, cls, sizeof cls);
    if (message == WM_COMMAND) Told().push_back(std::string(cls) + " command " + std::to_string(LOWORD(wParam)));
    if (message == 0x501) Told().push_back(std::string(cls) + " 0x501");
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// The window is created without WS_VISIBLE and stays hidden. If the class could not be registered,
// the creation gives null, which the caller checks.
HWND MakeStandIn(const char* className, const char* title) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = StandIn;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    ::RegisterClassA(&wc);
    return ::CreateWindowA(className, title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, wc.hInstance,
                           nullptr);
}

TEST(KeepWaiting, EitherAnswerClosesTheAskingWindowAndNoStopsAnswerModeFirst) {
    HWND asking = MakeStandIn("KvTestAskingWindow", "Kestravon+ Phonebook (test)");
    HWND answerMode = MakeStandIn("Kestravon_Doorman", "answer mode (test)");
    ASSERT_TRUE(asking && answerMode);
    const struct {
        const char* what;
        int button;
        int result;
        std::vector<std::string> told;
    } cases[] = {
        {"Yes", IDC_KEEP_WAITING_YES, IDYES, {"KvTestAskingWindow command 1"}},
        {"No", IDNO, IDNO, {"Kestravon_Doorman 0x501", "KvTestAskingWindow command 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Told().clear();
        Aps_Keep_Waiting_Dialog question("Kestravon+ Phonebook (test)");
        ASSERT_TRUE(question.Create(IDD_KEEP_WAITING, nullptr));
        char caption[64] = "";
        question.GetWindowText(caption, sizeof caption);
        EXPECT_EQ("Kestravon+ Is Waiting For Calls", std::string(caption));
        question.SendMessage(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                             reinterpret_cast<LPARAM>(::GetDlgItem(question.GetSafeHwnd(), c.button)));
        EXPECT_TRUE(kv_test::PumpUntil([&] { return Told().size() >= c.told.size(); }));
        // A little more pumping lets a surplus message arrive too; the comparison of the whole
        // list then fails on it.
        kv_test::PumpFor(50);
        EXPECT_EQ(c.told, Told());
        question.DestroyWindow();
    }
    ::DestroyWindow(asking);
    ::DestroyWindow(answerMode);
}

TEST(KeepWaiting, WithoutTheAskingWindowNothingIsPosted) {
    // Entries left by an earlier test would otherwise make the final check fail.
    Told().clear();
    Aps_Keep_Waiting_Dialog question("No window has this title");
    ASSERT_TRUE(question.Create(IDD_KEEP_WAITING, nullptr));
    question.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KEEP_WAITING_YES, BN_CLICKED), 0);
    kv_test::PumpFor(50);
    EXPECT_TRUE(Told().empty());
    question.DestroyWindow();
}

}  // namespace
