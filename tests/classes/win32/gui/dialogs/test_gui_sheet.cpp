// Property sheets of records: Cancel (its button, Escape, the close box) gives every record
// back the contents it had when the sheet was built; OK takes the current page's edits and
// hands the records their OK through the sheet's own handlers, never through the system's
// apply; an invalid control keeps the sheet open; the pages mark themselves modified for the
// user's edits only. Driven by clicks on the sheet's real buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/win32/gui/dialogs/gui_cdps.h"
#include "gui_test_record.h"
#include "support/message_box_recorder.h"
#include "support/scripted_modal.h"

using kv_test::Scripted;
using kv_test::Test_Entry;

namespace {

using ScriptedSheet = Scripted<Gui_Contained_Property_Sheet>;

// Looks only in the active page, so a control of another page gives null; a step must switch to
// the page before it touches its controls.
HWND PageControl(CPropertySheet& sheet, int id) {
    CPropertyPage* page = sheet.GetActivePage();
    return page ? ::GetDlgItem(page->m_hWnd, id) : nullptr;
}

// Setting an edit's text sends EN_CHANGE to the page as typing does, so the page sees it as a
// user's edit.
void Type(CPropertySheet& sheet, int id, const char* text) { ::SetWindowTextA(PageControl(sheet, id), text); }

// The record starts with a host of its own, so the tests can see whether a sheet puts that host
// back when it ends. The host and the journal are declared before the record that points to them,
// and so outlive it.
class GuiSheet : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops the boxes recorded by earlier tests.
        kv_test::TakeRecordedBoxes();
        record.name = "Ann";
        record.count = 7;
        record.note = "old";
        record.journal = &journal;
        record.setContained(&previousHost);
    }

    CWnd previousHost;
    kv_test::Journal journal;
    Test_Entry record;
};

}  // namespace

TEST_F(GuiSheet, CancelGivesEveryRecordBackWhatItHadWhenTheSheetWasBuilt) {
    struct Case {
        const char* name;
        void (*cancel)(ScriptedSheet&);
    };
    // Lambdas without captures convert to the plain function pointer in Case; each gets the sheet
    // as its argument.
    const Case cases[] = {
        {"Cancel button", [](ScriptedSheet& s) { s.Click(IDCANCEL); }},
        {"Escape", [](ScriptedSheet&) {
             // The keys are posted, not sent, so that they pass through the modal loop, where
             // dialog key handling turns Escape into a cancel. They go to the focused window,
             // which is why the step before puts the focus on the name.
             HWND focus = ::GetFocus();
             ::PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
             ::PostMessageA(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
         }},
        {"close box", [](ScriptedSheet& s) { s.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Test_Entry second;
        second.name = "Kim";
        second.count = 3;
        second.pages = {IDD_GT_PAGE_NOTE};
        // Taken before the sheet is built: "Ann/7/0/old Kim/3/0/". Each case starts from the same
        // contents only if the cancel before it restored the record.
        const std::string before = record.Contents() + " " + second.Contents();
        ScriptedSheet sheet(&record, IDS_GT_TITLE, nullptr, 0);
        // The first record's three pages have the indices 0 to 2, so the second record's note page
        // is index 3.
        sheet.addRecord(&second);
        std::string whileOpen;
        sheet.steps = {
            [](ScriptedSheet& s) { Type(s, IDC_GT_NAME, "Bob"); },
            // Leaving the page takes its edits into the record.
            [](ScriptedSheet& s) { s.SetActivePage(1); },
            [](ScriptedSheet& s) {
                Type(s, IDC_GT_COUNT, "42");
                ::CheckDlgButton(s.GetActivePage()->m_hWnd, IDC_GT_FLAG, BST_CHECKED);
                s.SetActivePage(3);
            },
            [&](ScriptedSheet& s) {
                Type(s, IDC_GT_NOTE, "new");
                // Leaving the note page hands "new" to the second record; without this switch
                // whileOpen would still show its old, empty note.
                s.SetActivePage(0);
                whileOpen = record.Contents() + " " + second.Contents();
                ::SetFocus(PageControl(s, IDC_GT_NAME));
            },
            c.cancel,
        };
        EXPECT_EQ(IDCANCEL, sheet.DoModal());
        // Proves that the edits had really reached both records, so the comparison after it tests
        // a restore and not edits that were never taken.
        EXPECT_EQ("Bob/42/1/old Kim/3/0/new", whileOpen);
        EXPECT_EQ(before, record.Contents() + " " + second.Contents());
        EXPECT_EQ(&previousHost, record.getContained());
        // The second record had no host before the sheet, so null is what it gets back.
        EXPECT_EQ(nullptr, second.getContained());
    }
}

TEST_F(GuiSheet, OKClosesThroughTheSheetsOwnHandlersAndNeverThroughTheSystemsApply) {
    ScriptedSheet sheet(&record, IDS_GT_TITLE, nullptr, 0);
    CString caption;
    sheet.steps = {
        [&](ScriptedSheet& s) {
            // The caption has to be read in a step, while the sheet's window exists.
            s.GetWindowText(caption);
            Type(s, IDC_GT_NAME, "Bob");
            // The switch takes "Bob" into the record, which the journal shows as "inactive 410";
            // the count typed next is left for OK to take.
            s.SetActivePage(1);
        },
        [](ScriptedSheet& s) { Type(s, IDC_GT_COUNT, "42"); },
        [](ScriptedSheet& s) { s.Click(IDOK); },
    };
    EXPECT_EQ(IDOK, sheet.DoModal());
    EXPECT_STREQ("Test entry", caption);
    // The current page's edit is taken by OK itself (no kill-active); the two pages that were
    // shown hand the record its OK, the third never had a window.
    EXPECT_EQ("Bob/42/0/old", record.Contents());
    EXPECT_EQ("init active 410 first inactive 410 init active 420 first ok ok", kv_test::Joined(journal));
    EXPECT_EQ(&previousHost, record.getContained());
}

// The count accepts 0 to 100, so 1000 makes the first OK fail and 10 lets the second one through.
TEST_F(GuiSheet, OKWithAnInvalidControlOnTheCurrentPageKeepsTheSheetOpen) {
    ScriptedSheet sheet(&record, IDS_GT_TITLE, nullptr, 0);
    bool openAfterOK = false;
    int focusAfterOK = 0;
    sheet.steps = {
        [](ScriptedSheet& s) { s.SetActivePage(1); },
        [](ScriptedSheet& s) {
            Type(s, IDC_GT_COUNT, "1000");
            s.Click(IDOK);
        },
        [&](ScriptedSheet& s) {
            // ContinueModal turns false once the modal loop has been told to end, so true here
            // means that the first OK did not close the sheet.
            openAfterOK = s.ContinueModal() != FALSE;
            // The focus is expected on the refused edit, where the user has to correct the value.
            focusAfterOK = ::GetDlgCtrlID(::GetFocus());
            Type(s, IDC_GT_COUNT, "10");
            // Without this second OK, DoModal would not return.
            s.Click(IDOK);
        },
    };
    EXPECT_EQ(IDOK, sheet.DoModal());
    EXPECT_TRUE(openAfterOK);
    EXPECT_EQ(IDC_GT_COUNT, focusAfterOK);
    EXPECT_EQ(10, record.count);
}

TEST_F(GuiSheet, APageIsMarkedModifiedByTheUsersEditsOnly) {
    struct Case {
        int id;
        UINT code;
        bool marks;
    };
    // The button ids test the edges of the ranges that do not mark: 15 against 16, 12320 against
    // 12321 and 12325 against 12326; 65535 is the largest id a WM_COMMAND can carry. For the combo
    // box the accepted choice (CBN_SELENDOK) marks, the mere change of selection does not.
    const Case cases[] = {
        {IDC_GT_COUNT, EN_CHANGE, true},
        {IDC_GT_COMBO, CBN_EDITCHANGE, true},
        {IDC_GT_COMBO, CBN_SELENDOK, true},
        {IDC_GT_BUTTON, BN_CLICKED, true},
        {IDC_GT_FLAG, BN_CLICKED, true},
        {16, BN_CLICKED, true},
        {12320, BN_CLICKED, true},
        {12326, BN_CLICKED, true},
        {65535, BN_CLICKED, true},
        {15, BN_CLICKED, false},
        {IDOK, BN_CLICKED, false},
        {IDCANCEL, BN_CLICKED, false},
        {12321, BN_CLICKED, false},
        {12325, BN_CLICKED, false},
        {IDC_GT_COUNT, EN_SETFOCUS, false},
        {IDC_GT_COUNT, EN_KILLFOCUS, false},
        {IDC_GT_COMBO, CBN_SELCHANGE, false},
        {IDC_GT_COMBO, CBN_DROPDOWN, false},
    };
    // Starts on page index 1, the count page, which holds the edit, combo box, check box and
    // button used by the cases.
    ScriptedSheet sheet(&record, IDS_GT_TITLE, nullptr, 1);
    int changed = 0;
    // PSM_CHANGED is the message by which a page tells its sheet that it was modified.
    sheet.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == PSM_CHANGED) ++changed;
    };
    // Collects failures as "id/code", so that one run names all the wrong cases after the sheet
    // has closed.
    std::vector<std::string> wrong;
    // Starts at -1 so that a step that never ran cannot pass for a count of 0.
    int changedWhileLoading = -1;
    int changedByTyping = 0;
    sheet.steps = {
        [&](ScriptedSheet& s) {
            // Loading the page's controls is no edit.
            changedWhileLoading = changed;
            CPropertyPage* page = s.GetActivePage();
            // A WM_COMMAND with a null lParam counts as a menu command, so each case carries a
            // real control's handle; the id under test travels in wParam.
            HWND control = ::GetDlgItem(page->m_hWnd, IDC_GT_BUTTON);
            for (const Case& c : cases) {
                const int before = changed;
                page->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, c.code), reinterpret_cast<LPARAM>(control));
                // Compares with the count just before the message, so a page already marked by an
                // earlier case does not disturb this one.
                if ((changed > before) != c.marks)
                    wrong.push_back(std::to_string(c.id) + "/" + std::to_string(c.code));
            }
            const int before = changed;
            // A real edit after the made-up messages: changing 7 to 8 must mark the page exactly
            // once.
            Type(s, IDC_GT_COUNT, "8");
            changedByTyping = changed - before;
            s.Click(IDCANCEL);
        },
    };
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_EQ(0, changedWhileLoading);
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    EXPECT_EQ(1, changedByTyping);
}
