// Wizards of records: Back, Next and Finish as the pages that take part allow them, pages a
// record leaves out passed over both ways, Finish ending the wizard as OK ends a sheet, and a
// wizard none of whose pages takes part ending at once without a window. Driven by clicks on
// the wizard's real buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classes/win32/gui/dialogs/gui_wizard.h"
#include "gui_test_record.h"
#include "support/message_box_recorder.h"
#include "support/scripted_modal.h"

using kv_test::Scripted;
using kv_test::Test_Entry;

namespace {

using ScriptedWizard = Scripted<Gui_Wizard>;

// The buttons the wizard showed for each page it made current: the last PSM_SETWIZBUTTONS
// before the next step.
struct ButtonLog {
    std::vector<LPARAM> sent;
    std::vector<std::pair<int, LPARAM>> perStep;  // (current page, last buttons) at each step

    void Watch(ScriptedWizard& wizard) {
        wizard.onMessage = [this](UINT message, WPARAM, LPARAM lParam) {
            if (message == PSM_SETWIZBUTTONS) sent.push_back(lParam);
        };
    }
    void Note(ScriptedWizard& wizard) { perStep.emplace_back(wizard.GetActiveIndex(), sent.empty() ? -1 : sent.back()); }
};

class GuiWizard : public ::testing::Test {
protected:
    void SetUp() override {
        kv_test::TakeRecordedBoxes();
        record.name = "Ann";
        record.count = 7;
        record.journal = &journal;
        record.wizardPages = true;
    }

    kv_test::Journal journal;
    Test_Entry record;
};

}  // namespace

TEST_F(GuiWizard, TheButtonsFollowThePagesAndFinishTakesTheEdits) {
    ScriptedWizard wizard(&record, IDS_GT_TITLE, nullptr, 0);
    ButtonLog buttons;
    buttons.Watch(wizard);
    wizard.steps = {
        [&](ScriptedWizard& w) {
            buttons.Note(w);
            ::SetDlgItemTextA(w.GetActivePage()->m_hWnd, IDC_GT_NAME, "Bob");
            w.Click(ID_WIZNEXT);
        },
        [&](ScriptedWizard& w) {
            buttons.Note(w);
            w.Click(ID_WIZNEXT);
        },
        [&](ScriptedWizard& w) {
            buttons.Note(w);
            ::SetDlgItemTextA(w.GetActivePage()->m_hWnd, IDC_GT_NOTE, "done");
            w.Click(ID_WIZFINISH);
        },
    };
    EXPECT_EQ(IDOK, wizard.DoModal());
    const std::vector<std::pair<int, LPARAM>> expected = {
        {0, PSWIZB_NEXT}, {1, PSWIZB_BACK | PSWIZB_NEXT}, {2, PSWIZB_BACK | PSWIZB_FINISH}};
    EXPECT_EQ(expected, buttons.perStep);
    EXPECT_EQ("Bob/7/0/done", record.Contents());
    EXPECT_EQ(nullptr, record.getContained());
}

TEST_F(GuiWizard, APageTheRecordLeavesOutIsPassedOverBothWaysAndCancelUndoesTheEdits) {
    record.excludedPages = {IDD_GT_PAGE_COUNT};
    ScriptedWizard wizard(&record, IDS_GT_TITLE, nullptr, 0);
    ButtonLog buttons;
    buttons.Watch(wizard);
    const std::string before = record.Contents();
    std::string whileOpen;
    wizard.steps = {
        [&](ScriptedWizard& w) {
            buttons.Note(w);
            ::SetDlgItemTextA(w.GetActivePage()->m_hWnd, IDC_GT_NAME, "Bob");
            w.Click(ID_WIZNEXT);
        },
        [&](ScriptedWizard& w) {
            buttons.Note(w);
            whileOpen = record.Contents();
            w.Click(ID_WIZBACK);
        },
        [&](ScriptedWizard& w) {
            buttons.Note(w);
            w.Click(IDCANCEL);
        },
    };
    EXPECT_EQ(IDCANCEL, wizard.DoModal());
    const std::vector<std::pair<int, LPARAM>> expected = {
        {0, PSWIZB_NEXT}, {2, PSWIZB_BACK | PSWIZB_FINISH}, {0, PSWIZB_NEXT}};
    EXPECT_EQ(expected, buttons.perStep);
    // Next took the edit into the record; Cancel gave the record back what it had.
    EXPECT_EQ("Bob/7/0/", whileOpen);
    EXPECT_EQ(before, record.Contents());
    // The left-out page was asked and refused: the record was told of three pages shown.
    EXPECT_EQ(3, std::count(journal.begin(), journal.end(), "shown"));
}

TEST_F(GuiWizard, AWizardWithoutAPageThatTakesPartEndsAtOnceWithoutAWindow) {
    record.excludedPages = {IDD_GT_PAGE_NAME, IDD_GT_PAGE_COUNT, IDD_GT_PAGE_NOTE};
    ScriptedWizard wizard(&record, IDS_GT_TITLE, nullptr, 0);
    // Every window the thread makes meanwhile is counted.
    static int windowsMade;
    windowsMade = 0;
    HHOOK hook = ::SetWindowsHookExA(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HCBT_CREATEWND) ++windowsMade;
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    const INT_PTR result = wizard.DoModal();
    ::UnhookWindowsHookEx(hook);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(0, windowsMade);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(0u, wizard.stepsRun);
}
