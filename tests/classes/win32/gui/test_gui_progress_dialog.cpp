// The progress dialog: hidden until its delay has passed, its lines and bar following the
// calls, a refused range, and the ways an operation learns that it is cancelled (the Cancel
// button, WM_QUIT while pumping, the window's end).
#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/base/gui_progress_dialog.h"
#include "classes/win32/gui/base/gui_progress_dialog_ids.h"
#include "support/message_pump.h"
#include "support/throws_own.h"
#include "test_gui_progress_dialog.h"

using namespace kv_test;

namespace {

// Longer than any test runs: the dialog must stay hidden.
constexpr UINT kNeverMs = 600000;

std::string ControlText(const Gui_Progress_Dialog& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return static_cast<LPCTSTR>(text);
}

std::string StatusLine(const Gui_Progress_Dialog& dialog) { return ControlText(dialog, IDC_PROGRESS_STATUS); }
std::string ItemLine(const Gui_Progress_Dialog& dialog) { return ControlText(dialog, IDC_PROGRESS_ITEM); }

LRESULT Bar(const Gui_Progress_Dialog& dialog, UINT message, WPARAM wParam = 0) {
    return ::SendDlgItemMessageA(dialog.GetSafeHwnd(), IDC_PROGRESS_BAR, message, wParam, 0);
}

// What the Cancel button sends its dialog when it is clicked.
void ClickCancel(HWND dialog) {
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
}

bool Visible(const Gui_Progress_Dialog& dialog) { return ::IsWindowVisible(dialog.GetSafeHwnd()) != FALSE; }

}  // namespace

TEST(GuiProgressDialog, IsShownOnlyOnceItsDelayHasPassed) {
    // Without a delay the dialog is there at once.
    Gui_Progress_Dialog atOnce(CString("At once"), false, false, 0, 0, CString());
    ASSERT_TRUE(atOnce.create(nullptr));
    EXPECT_TRUE(Visible(atOnce));

    // A long operation: hidden when made, shown once its delay has passed.
    Gui_Progress_Dialog slow(CString("Slow"), false, false, 50, 0, CString());
    ASSERT_TRUE(slow.create(nullptr));
    EXPECT_FALSE(Visible(slow));
    EXPECT_TRUE(PumpUntil([&] { return Visible(slow); }));

    // A short operation ends (its window goes) before the delay: never seen.
    {
        Gui_Progress_Dialog quick(CString("Quick"), false, false, kNeverMs, 0, CString());
        ASSERT_TRUE(quick.create(nullptr));
        quick.SetRange(0, 3);
        for (int i = 1; i <= 3; ++i) {
            quick.setPosition(i);
            EXPECT_FALSE(quick.pumpMessages());
            EXPECT_FALSE(Visible(quick));
        }
    }

    // A cancel before the delay keeps the dialog hidden for good.
    Gui_Progress_Dialog cancelled(CString("Cancelled"), false, false, 50, 0, CString());
    ASSERT_TRUE(cancelled.create(nullptr));
    ClickCancel(cancelled.GetSafeHwnd());
    PumpFor(300);
    EXPECT_FALSE(Visible(cancelled));
}

TEST(GuiProgressDialog, TitleAndLinesFollowTheCalls) {
    Gui_Progress_Dialog dialog(IDS_TEST_PROGRESS_TITLE, false, true, kNeverMs, 0, CString("Copying"));
    ASSERT_TRUE(dialog.create(nullptr));
    CString title;
    dialog.GetWindowText(title);
    EXPECT_STREQ("Copying Files", title);
    EXPECT_EQ("Copying", ItemLine(dialog));
    EXPECT_EQ("     0 of    100", StatusLine(dialog));

    EXPECT_EQ(0, dialog.setPosition(5, "a.txt"));
    EXPECT_EQ("Copying a.txt", ItemLine(dialog));
    EXPECT_EQ("     5 of    100", StatusLine(dialog));
    EXPECT_EQ(5, Bar(dialog, PBM_GETPOS));

    EXPECT_EQ(1, dialog.setStep(10));
    EXPECT_EQ(5, dialog.stepIt());  // no item text: the item line stays
    EXPECT_EQ("Copying a.txt", ItemLine(dialog));
    EXPECT_EQ("    15 of    100", StatusLine(dialog));
    EXPECT_EQ(15, Bar(dialog, PBM_GETPOS));

    // Counts beyond 16 bits reach the bar whole.
    dialog.SetRange(0, 250000);
    dialog.setPosition(123456, "b.txt");
    EXPECT_EQ("Copying b.txt", ItemLine(dialog));
    EXPECT_EQ("123456 of 250000", StatusLine(dialog));
    EXPECT_EQ(250000, Bar(dialog, PBM_GETRANGE, FALSE));
    EXPECT_EQ(123456, Bar(dialog, PBM_GETPOS));
}

TEST(GuiProgressDialog, PercentageModeRewritesTheStatusOnlyWhenThePercentageChanges) {
    Gui_Progress_Dialog dialog(CString("Per cent"), true, false, kNeverMs, 0, CString("Ignored"));
    ASSERT_TRUE(dialog.create(nullptr));
    EXPECT_EQ("", ItemLine(dialog));  // no item line: the prefix is not shown either
    EXPECT_EQ("0 %", StatusLine(dialog));

    dialog.SetRange(0, 200);
    struct Step {
        int position;
        std::string status;  // after the step; "mark" when the step left the line alone
    } steps[] = {
        {1, "mark"}, {2, "1 %"}, {3, "mark"}, {58, "29 %"}, {59, "mark"}, {200, "100 %"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.position);
        dialog.SetDlgItemText(IDC_PROGRESS_STATUS, "mark");
        dialog.setPosition(step.position, "item");
        EXPECT_EQ(step.status, StatusLine(dialog));
        EXPECT_EQ("", ItemLine(dialog));
    }

    // Per cent in exact arithmetic: 2 of 200 above is 1 per cent, and 29 of 100 is 29, not
    // the 28.99... of a floating-point division first.
    dialog.SetRange(0, 100);
    dialog.setPosition(29);
    EXPECT_EQ("29 %", StatusLine(dialog));
}

TEST(GuiProgressDialog, RefusesAnEmptyOrReversedRangeAndAStepWithoutItsBar) {
    Gui_Progress_Dialog dialog(CString("Ranges"), false, false, kNeverMs, 0, CString());
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { dialog.setStep(2); }));
    ASSERT_TRUE(dialog.create(nullptr));
    dialog.SetRange(10, 20);
    const std::pair<int, int> refused[] = {{0, 0}, {10, 5}, {-5, -1}};
    for (const auto& range : refused) {
        SCOPED_TRACE(std::to_string(range.first) + ".." + std::to_string(range.second));
        EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { dialog.SetRange(range.first, range.second); },
                                                 [](Exc_Bad_Parameter& e) {
            std::vector<std::string> fields;
            Exc_Bad_Parameter::Fields(e, [&](const char*, const CString& value) { fields.push_back(std::string(value)); });
            EXPECT_EQ((std::vector<std::string>{"Gui_Progress_Dialog", "SetRange", "iUpperBound",
                                                "Invalid range specified"}),
                      fields);
        }));
    }
    // The refused ranges changed nothing.
    EXPECT_EQ(10, Bar(dialog, PBM_GETRANGE, TRUE));
    EXPECT_EQ(20, Bar(dialog, PBM_GETRANGE, FALSE));
    EXPECT_EQ(10, dialog.setPosition(12));
}

TEST(GuiProgressDialog, TheOperationLearnsOfACancelAtItsNextPump) {
    // The Cancel button: the dialog is hidden but still there.
    Gui_Progress_Dialog button(CString("Button"), false, false, 0, 0, CString());
    ASSERT_TRUE(button.create(nullptr));
    EXPECT_FALSE(button.pumpMessages());
    ClickCancel(button.GetSafeHwnd());
    EXPECT_TRUE(button.pumpMessages());
    EXPECT_TRUE(::IsWindow(button.GetSafeHwnd()));
    EXPECT_FALSE(Visible(button));

    // A WM_QUIT met while pumping cancels, and stays for the thread's own loop.
    Gui_Progress_Dialog quit(CString("Quit"), false, false, kNeverMs, 0, CString());
    ASSERT_TRUE(quit.create(nullptr));
    ::PostQuitMessage(7);
    EXPECT_TRUE(quit.pumpMessages());
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);

    // The window's end.
    Gui_Progress_Dialog destroyed(CString("Destroyed"), false, false, kNeverMs, 0, CString());
    ASSERT_TRUE(destroyed.create(nullptr));
    EXPECT_FALSE(destroyed.pumpMessages());
    destroyed.DestroyWindow();
    EXPECT_TRUE(destroyed.pumpMessages());
}
