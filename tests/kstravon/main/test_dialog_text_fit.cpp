// The measure of a control's text against its room, on dialogs made here: texts that
// clearly fit are not reported, texts that clearly do not (too long for one line, too many
// lines, a word longer than its line) are, and what is not text is left alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>

#include "dialog_text_fit.h"

namespace {

constexpr WORD kButton = 0x0080;
constexpr WORD kStatic = 0x0082;

TEST(DialogTextFit, ReportsTheControlsWhoseTextDoesNotFitAndOnlyThose) {
    const wchar_t* const kLongCheck = L"&Show Kestravon+ in the Taskbar, even when I am not waiting for calls";
    const wchar_t* const kParagraph =
        L"The program will try again to wait for calls in 20 seconds. Click Cancel to stop trying.";
    struct Case {
        WORD classAtom;
        DWORD style;
        const wchar_t* text;
        short cx, cy;
        bool clipped;
    } cases[] = {
        {kButton, BS_PUSHBUTTON, L"Skip Address Server", 59, 14, true},
        {kButton, BS_PUSHBUTTON, L"Skip Address Server", 100, 14, false},
        {kButton, BS_DEFPUSHBUTTON, L"&Retry Now", 20, 14, true},
        {kButton, BS_DEFPUSHBUTTON, L"&Retry Now", 60, 14, false},
        {kButton, BS_PUSHBUTTON, L"OK", 50, 4, true},  // taller than the button
        {kButton, BS_AUTOCHECKBOX, kLongCheck, 234, 10, true},
        {kButton, BS_AUTOCHECKBOX, kLongCheck, 320, 10, false},
        {kButton, BS_AUTORADIOBUTTON, L"A permanent IP address", 60, 10, true},
        {kButton, BS_AUTORADIOBUTTON, L"A permanent IP address", 120, 10, false},
        {kButton, BS_AUTOCHECKBOX | BS_MULTILINE, kParagraph, 120, 10, true},  // wraps, but into too few lines
        {kButton, BS_AUTOCHECKBOX | BS_MULTILINE, kParagraph, 120, 40, false},
        {kButton, BS_GROUPBOX, L"Answering properties", 40, 40, true},
        {kButton, BS_GROUPBOX, L"Answering properties", 120, 40, false},
        {kStatic, SS_LEFT, kParagraph, 120, 8, true},  // one line's height for several lines
        {kStatic, SS_LEFT, kParagraph, 120, 40, false},
        {kStatic, SS_LEFT, L"Supercalifragilistic", 20, 40, true},  // one word wider than the line
        {kStatic, SS_LEFTNOWORDWRAP, L"Uncompleted tasks:", 30, 9, true},
        {kStatic, SS_RIGHT, L"Uncompleted tasks:", 80, 9, false},
        {kStatic, SS_CENTER | SS_NOPREFIX, L"Bob && Ann", 80, 9, false},
        // Not measured: no text, a picture, a text the static shortens itself.
        {kStatic, SS_LEFT, L"", 1, 1, false},
        {kStatic, SS_ICON, L"Supercalifragilistic", 1, 1, false},
        {kStatic, SS_LEFT | SS_PATHELLIPSIS, L"C:\\Kestravon Deliveries\\a long file name.txt", 20, 8, false},
        {kButton, BS_OWNERDRAW, L"Supercalifragilistic", 5, 5, false},
    };
    kv_test::Dialog_Template_Builder dialog(400, 300);
    std::set<int> expected;
    int id = 100;
    short y = 0;
    for (const Case& c : cases) {
        dialog.Control(c.classAtom, c.style, id, c.text, 2, y, c.cx, c.cy);
        if (c.clipped) expected.insert(id);
        ++id;
        y = static_cast<short>(y + 5);
    }
    HWND made = kv_test::MakeDialog(dialog.Get(), nullptr);
    ASSERT_NE(made, nullptr) << ::GetLastError();
    std::set<int> found;
    const std::vector<kv_test::Clipped_Text> clipped = kv_test::FindClippedTexts(made);
    for (const kv_test::Clipped_Text& c : clipped) found.insert(c.controlId);
    EXPECT_EQ(found, expected) << kv_test::DescribeClippedTexts(clipped);
    ::DestroyWindow(made);
}

TEST(DialogTextFit, TellsTheTextAndBothSizes) {
    kv_test::Dialog_Template_Builder dialog(200, 100);
    dialog.Control(kButton, BS_PUSHBUTTON, 1003, L"Skip Address Server", 7, 7, 59, 14);
    HWND made = kv_test::MakeDialog(dialog.Get(), nullptr);
    ASSERT_NE(made, nullptr) << ::GetLastError();
    const std::vector<kv_test::Clipped_Text> clipped = kv_test::FindClippedTexts(made);
    ASSERT_EQ(clipped.size(), 1u);
    RECT button = {};
    ::GetClientRect(::GetDlgItem(made, 1003), &button);
    EXPECT_EQ(clipped[0].text, "Skip Address Server");
    EXPECT_EQ(clipped[0].room.cx, button.right - 4);  // two pixels inside either side
    EXPECT_GT(clipped[0].needed.cx, clipped[0].room.cx);
    const std::string told = kv_test::DescribeClippedTexts(clipped);
    EXPECT_NE(told.find("control 1003 \"Skip Address Server\": needs "), std::string::npos) << told;
    ::DestroyWindow(made);
}

}  // namespace
