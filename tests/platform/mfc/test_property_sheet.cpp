// Property sheets: the system's sheet with the class library's modal loop, pages attached to
// their objects, the sheet's notifications reaching the pages, and the sheet's buttons
// reaching its message map before the system. Every sheet here is driven by clicking its real
// buttons from inside its own modal loop (support/scripted_modal.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sheet_test_pages.h"
#include "support/message_box_recorder.h"
#include "support/scripted_modal.h"
#include "window_test_util.h"

using kv_test::Journal;
using kv_test::JournalPage;
using kv_test::Scripted;
using kv_test::ThreePages;

namespace {

using ScriptedSheet = Scripted<CPropertySheet>;

// Owns the window that the sheets name as their owner, so tests can see it disabled by a modal
// sheet and enabled by a modeless one.
class PropertySheets : public ::testing::Test {
protected:
    void SetUp() override {
        kv_test::TakeRecordedBoxes();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    }
    void TearDown() override { owner.DestroyWindow(); }

    CWnd owner;
};

}  // namespace

namespace {

// A sheet whose message map takes OK and Cancel itself, as the program's sheets do.
class OwnButtonsSheet : public ScriptedSheet {
public:
    using ScriptedSheet::ScriptedSheet;
    // Borrowed, and used by both handlers without a null check, so it has to be set before the
    // sheet is shown.
    Journal* journal = nullptr;

protected:
    // Ends the sheet itself without passing the click on, so the pages are neither validated nor
    // applied by the system.
    afx_msg void OnOwnOK() {
        journal->push_back("sheet:ok");
        EndDialog(IDOK);
    }
    afx_msg void OnOwnCancel() {
        journal->push_back("sheet:cancel");
        EndDialog(IDCANCEL);
    }
    DECLARE_MESSAGE_MAP()
};

// Commands not listed here go on to the base sheet's map.
BEGIN_MESSAGE_MAP(OwnButtonsSheet, ScriptedSheet)
    ON_COMMAND(IDOK, OnOwnOK)
    ON_COMMAND(IDCANCEL, OnOwnCancel)
END_MESSAGE_MAP()

void Type(JournalPage& page, const char* text) { ::SetDlgItemTextA(page.m_hWnd, page.EditId(), text); }

}  // namespace

TEST_F(PropertySheets, OKTakesTheEditsOfEveryPageThatWasShownAndTheSystemAppliesThem) {
    ThreePages pages;
    ScriptedSheet sheet("Sheet", &owner);
    pages.AddTo(sheet);
    pages.one.text = "Ann";
    pages.two.text = "Kim";
    pages.three.text = "Lee";
    // These start with values that differ from the expected ones, so a step that did not run shows
    // up as a failure.
    std::string shownOnOne, shownOnTwo;
    bool ownerEnabled = true;
    sheet.steps = {
        [&](ScriptedSheet&) {
            // The edit already holds the page's variable when the sheet is up: the value went from
            // the object to the control as the page was created.
            shownOnOne = kv_test::WindowText(::GetDlgItem(pages.one.m_hWnd, IDC_TEST_PAGE_ONE_EDIT));
            ownerEnabled = owner.IsWindowEnabled() != FALSE;
            Type(pages.one, "Bob");
        },
        [&](ScriptedSheet& s) { s.SetActivePage(&pages.two); },
        [&](ScriptedSheet&) {
            // Read in a step after the switch, because the second page gets its window when it
            // first becomes active.
            shownOnTwo = kv_test::WindowText(::GetDlgItem(pages.two.m_hWnd, IDC_TEST_PAGE_TWO_EDIT));
            Type(pages.two, "Joe");
            ::CheckDlgButton(pages.two.m_hWnd, IDC_TEST_PAGE_CHECK, BST_CHECKED);
        },
        [&](ScriptedSheet& s) { s.Click(IDOK); },
    };

    EXPECT_EQ(IDOK, sheet.DoModal());

    EXPECT_EQ("Ann", shownOnOne);
    EXPECT_EQ("Kim", shownOnTwo);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_STREQ("Bob", pages.one.text);
    EXPECT_STREQ("Joe", pages.two.text);
    EXPECT_EQ(1, pages.two.check);
    // Unchanged because the page was not opened; its variable did not pass through a control.
    EXPECT_STREQ("Lee", pages.three.text);
    // The third page was never shown: it has no window, nothing to apply.
    EXPECT_EQ("one:init one:setactive one:killactive two:init two:setactive two:killactive one:apply one:ok "
              "two:apply two:ok",
              kv_test::Joined(pages.journal));
    // Both objects have let go of their windows once the modal loop is over.
    EXPECT_EQ(nullptr, sheet.m_hWnd);
    EXPECT_EQ(nullptr, pages.one.m_hWnd);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(PropertySheets, APageThatRefusesToBeLeftKeepsTheSheetOpen) {
    struct Case {
        const char* name;
        bool refuseKill, refuseApply;
    };
    const Case cases[] = {{"kill-active refused", true, false}, {"apply refused", false, true}};
    // The same script runs for two refusals at different stages of OK: leaving the active page,
    // and applying it. Either one must keep the sheet on the first page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreePages pages;
        ScriptedSheet sheet("Sheet", &owner);
        pages.AddTo(sheet);
        pages.one.refuseKill = c.refuseKill;
        pages.one.refuseApply = c.refuseApply;
        bool openAfterRefusal = false;
        sheet.steps = {
            [&](ScriptedSheet& s) { s.Click(IDOK); },
            [&](ScriptedSheet& s) {
                openAfterRefusal = ::IsWindowVisible(s.m_hWnd) && s.GetActivePage() == &pages.one;
                // Both refusals are lifted before the second click; otherwise OK would be refused
                // again and the script would have no step left to close the sheet.
                pages.one.refuseKill = pages.one.refuseApply = false;
                s.Click(IDOK);
            },
        };
        EXPECT_EQ(IDOK, sheet.DoModal());
        EXPECT_TRUE(openAfterRefusal);
        // Two steps run means the first click did not end the loop.
        EXPECT_EQ(2u, sheet.stepsRun);
    }
}

TEST_F(PropertySheets, CancelAndEscapeAndTheCloseBoxResetThePagesAndKeepTheirVariables) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since these lambdas capture nothing; the script
        // takes it as one of its steps.
        void (*cancel)(ScriptedSheet&);
    };
    const Case cases[] = {
        {"Cancel button", [](ScriptedSheet& s) { s.Click(IDCANCEL); }},
        {"Escape", [](ScriptedSheet& s) {
             // The keys are posted to the focused control rather than sent, so they pass through
             // the modal loop, where dialog keys are recognised. This is why the step before gives
             // the edit the focus.
             HWND hWndFocus = ::GetFocus();
             ::PostMessageA(hWndFocus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
             ::PostMessageA(hWndFocus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
         }},
        {"close box", [](ScriptedSheet& s) { s.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreePages pages;
        ScriptedSheet sheet("Sheet", &owner);
        pages.AddTo(sheet);
        pages.one.text = "Ann";
        sheet.steps = {
            [&](ScriptedSheet&) {
                ::SetFocus(::GetDlgItem(pages.one.m_hWnd, IDC_TEST_PAGE_ONE_EDIT));
                Type(pages.one, "Bob");
            },
            c.cancel,
        };
        EXPECT_EQ(IDCANCEL, sheet.DoModal());
        // "Bob" stayed in the control: cancelling does not copy the edits back into the variable.
        EXPECT_STREQ("Ann", pages.one.text);
        // Cancelling asks the page no kill-active question; it gets just the reset.
        EXPECT_EQ("one:init one:setactive one:reset", kv_test::Joined(pages.journal));
    }
}

TEST_F(PropertySheets, TheSheetsOwnHandlersTakeItsButtonsBeforeTheSystem) {
    struct Case {
        const char* name;
        // The ways to press differ, but each ends in a command for the sheet: the close box
        // arrives as Cancel, and PressButton takes the same path as a real click.
        void (*press)(ScriptedSheet&);
        int result;
        const char* handled;
    };
    const Case cases[] = {
        {"OK", [](ScriptedSheet& s) { s.Click(IDOK); }, IDOK, "sheet:ok"},
        {"Cancel", [](ScriptedSheet& s) { s.Click(IDCANCEL); }, IDCANCEL, "sheet:cancel"},
        {"close box", [](ScriptedSheet& s) { s.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL, "sheet:cancel"},
        {"pressed by the program", [](ScriptedSheet& s) { s.PressButton(PSBTN_OK); }, IDOK, "sheet:ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreePages pages;
        OwnButtonsSheet sheet("Sheet", &owner);
        // Sheet and pages write to one journal, so the order between them can be checked.
        sheet.journal = &pages.journal;
        pages.AddTo(sheet);
        sheet.steps = {c.press};
        EXPECT_EQ(c.result, sheet.DoModal());
        // No notification of the system's closing (kill-active, apply, reset) reached a page.
        EXPECT_EQ(std::string("one:init one:setactive ") + c.handled, kv_test::Joined(pages.journal));
    }
}

TEST_F(PropertySheets, SetModifiedEnablesApplyNowAndItsCommandAppliesWithoutClosing) {
    ThreePages pages;
    ScriptedSheet sheet("Sheet", &owner);
    pages.AddTo(sheet);
    std::vector<WPARAM> changed;
    // Watches the messages that reach the sheet. SetModified tells the sheet with PSM_CHANGED,
    // naming the page's window in wParam.
    sheet.onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
        if (message == PSM_CHANGED) changed.push_back(wParam);
    };
    // Each flag starts as the opposite of what is expected, so a skipped step cannot pass.
    bool enabledBefore = true, enabledAfter = false, openAfterApply = false;
    HWND hWndPage = nullptr;
    sheet.steps = {
        [&](ScriptedSheet& s) {
            // Saved now because the page has no window any more when the journal and the messages
            // are checked.
            hWndPage = pages.one.m_hWnd;
            enabledBefore = ::IsWindowEnabled(::GetDlgItem(s.m_hWnd, ID_APPLY_NOW)) != FALSE;
            Type(pages.one, "Bob");
            // Typing through SetDlgItemText does not mark the page here; this call is the one that
            // sends the single change expected below.
            pages.one.SetModified();
            enabledAfter = ::IsWindowEnabled(::GetDlgItem(s.m_hWnd, ID_APPLY_NOW)) != FALSE;
        },
        [&](ScriptedSheet& s) { s.Click(ID_APPLY_NOW); },
        [&](ScriptedSheet& s) {
            openAfterApply = ::IsWindowVisible(s.m_hWnd) != FALSE;
            s.Click(IDCANCEL);
        },
    };
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(enabledAfter);
    EXPECT_TRUE(openAfterApply);
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(reinterpret_cast<WPARAM>(hWndPage), changed[0]);
    // Apply Now had already stored the text, and the later Cancel does not take it back.
    EXPECT_STREQ("Bob", pages.one.text);
    // The system may make the page current once more after applying.
    const std::string journal = kv_test::Joined(pages.journal);
    // Position 0 means the journal begins with this sequence; what follows is left open for the
    // extra activation.
    EXPECT_EQ(0u, journal.find("one:init one:setactive one:killactive one:apply one:ok")) << journal;
    EXPECT_EQ(1, std::count(pages.journal.begin(), pages.journal.end(), "one:apply")) << journal;
    // Cancelling after an apply still resets the page.
    EXPECT_EQ("one:reset", pages.journal.back());
}

TEST_F(PropertySheets, AWizardGoesByItsButtonsAndSkipsAPageThatRefusesActivation) {
    ThreePages pages;
    ScriptedSheet sheet("Wizard", &owner);
    pages.AddTo(sheet);
    sheet.SetWizardMode();
    pages.two.refuseActivation = true;
    std::vector<int> visited;
    // Notes the page before the step clicks, so the list shows where the previous click led.
    auto note = [&](ScriptedSheet& s) { visited.push_back(s.GetActiveIndex()); };
    sheet.steps = {
        [&](ScriptedSheet& s) { note(s); s.Click(ID_WIZNEXT); },
        [&](ScriptedSheet& s) { note(s); s.Click(ID_WIZBACK); },
        [&](ScriptedSheet& s) { note(s); s.Click(ID_WIZNEXT); },
        [&](ScriptedSheet& s) { note(s); s.Click(ID_WIZFINISH); },
    };
    // A finished wizard returns the id of its Finish button, not IDOK.
    EXPECT_EQ(ID_WIZFINISH, sheet.DoModal());
    // Page 1 refuses in both directions: Next goes from 0 to 2, Back from 2 to 0, and Next to 2
    // again.
    EXPECT_EQ((std::vector<int>{0, 2, 0, 2}), visited);
    // While a page's OnSetActive runs, the sheet's active page is that page.
    EXPECT_EQ(0, pages.one.activeIndexSeen);
    // The refusing page saw itself as the active one while it was being asked, although the wizard
    // did not stay on it.
    EXPECT_EQ(1, pages.two.activeIndexSeen);
    EXPECT_EQ(2, pages.three.activeIndexSeen);
    // The second page is created once but asked for activation on each of the three passes. It
    // gets no kill-active, since it did not become the current page.
    EXPECT_EQ("one:init one:setactive one:next one:killactive two:init two:setactive three:init three:setactive "
              "three:back three:killactive two:setactive one:setactive one:next one:killactive two:setactive "
              "three:setactive three:finish",
              kv_test::Joined(pages.journal));
}

TEST_F(PropertySheets, AWizardPagesNextAnswerChoosesThePage) {
    struct Case {
        const char* name;
        // What the page returns when Next is pressed: 0 goes to the following page, -1 stays, and
        // a dialog template id jumps to the page made from it.
        LRESULT answer;
        int landsOn;
    };
    const Case cases[] = {
        {"neighbour", 0, 1},
        {"stay", -1, 0},
        {"template of the third page", IDD_TEST_PAGE_THREE, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreePages pages;
        ScriptedSheet sheet("Wizard", &owner);
        pages.AddTo(sheet);
        sheet.SetWizardMode();
        pages.one.nextAnswer = c.answer;
        // No page has index -1, so a step that did not run cannot look like a landing.
        int landedOn = -1;
        sheet.steps = {
            [&](ScriptedSheet& s) { s.Click(ID_WIZNEXT); },
            [&](ScriptedSheet& s) {
                // Read in a step of its own, after the click has been handled.
                landedOn = s.GetActiveIndex();
                s.Click(IDCANCEL);
            },
        };
        EXPECT_EQ(IDCANCEL, sheet.DoModal());
        EXPECT_EQ(c.landsOn, landedOn);
    }
}

TEST_F(PropertySheets, AWizardPageThatRefusesFinishKeepsTheWizardOpen) {
    ThreePages pages;
    ScriptedSheet sheet("Wizard", &owner);
    pages.AddTo(sheet);
    sheet.SetWizardMode();
    pages.one.refuseFinish = true;
    bool openAfterRefusal = false;
    // The first of three pages would normally offer Next; the first step puts a Finish button
    // there so the page can be asked to finish.
    sheet.steps = {
        [&](ScriptedSheet& s) { s.SetWizardButtons(PSWIZB_FINISH); },
        [&](ScriptedSheet& s) { s.Click(ID_WIZFINISH); },
        [&](ScriptedSheet& s) {
            openAfterRefusal = ::IsWindowVisible(s.m_hWnd) != FALSE;
            // Without this the second click would be refused too and the wizard would stay open.
            pages.one.refuseFinish = false;
            s.Click(ID_WIZFINISH);
        },
    };
    EXPECT_EQ(ID_WIZFINISH, sheet.DoModal());
    EXPECT_TRUE(openAfterRefusal);
}

TEST_F(PropertySheets, AModelessSheetTakesPagesWhileOpenAndGoesWhenTheSystemClosesIt) {
    ThreePages pages;
    // The plain sheet class is used: a modeless sheet has no modal loop of its own to run scripted
    // steps in.
    CPropertySheet sheet("Modeless", &owner);
    sheet.AddPage(&pages.one);
    ASSERT_TRUE(sheet.Create());
    EXPECT_TRUE(sheet.IsWindowVisible());
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(0, sheet.GetActiveIndex());

    // Added to a sheet that is already open, so the page has to reach the system's window as well
    // as the object's list.
    sheet.AddPage(&pages.two);
    EXPECT_EQ(2, sheet.GetPageCount());
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(&pages.two, sheet.GetActivePage());
    EXPECT_TRUE(::IsWindow(pages.two.m_hWnd));

    ::SendMessageA(::GetDlgItem(sheet.m_hWnd, IDOK), BM_CLICK, 0, 0);
    // The click was sent, not posted, so by now the pages are applied, the window is destroyed and
    // the objects have let go of it.
    EXPECT_EQ(nullptr, sheet.m_hWnd);
    EXPECT_EQ(nullptr, pages.one.m_hWnd);
    EXPECT_EQ("one:init one:setactive one:killactive two:init two:setactive two:killactive one:apply one:ok "
              "two:apply two:ok",
              kv_test::Joined(pages.journal));
}

TEST_F(PropertySheets, AModelessSheetEndsWithEndDialog) {
    ThreePages pages;
    CPropertySheet sheet("Modeless", &owner);
    pages.AddTo(sheet);
    ASSERT_TRUE(sheet.Create());
    // Closing by EndDialog skips the buttons' work: the pages hear nothing more, neither apply nor
    // reset.
    sheet.EndDialog(IDOK);
    EXPECT_EQ(nullptr, sheet.m_hWnd);
    EXPECT_EQ("one:init one:setactive", kv_test::Joined(pages.journal));
}

TEST_F(PropertySheets, ATabTextFromItsStringResource) {
    ThreePages pages;
    CPropertySheet sheet("Tabs", &owner);
    pages.AddTo(sheet);
    ASSERT_TRUE(sheet.Create());
    CWnd* pTab = sheet.GetTabControl();
    ASSERT_NE(nullptr, pTab);
    char text[64] = "";
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    // The system writes at most this many characters into text, and one item serves for every tab.
    item.cchTextMax = sizeof text;
    std::vector<std::string> tabs;
    for (int i = 0; i < 3; ++i) {
        // Cleared each time so that a failed request gives an empty string and not the previous
        // tab's text.
        text[0] = '\0';
        ::SendMessageA(pTab->m_hWnd, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        tabs.push_back(text);
    }
    EXPECT_EQ((std::vector<std::string>{"First", "Second", "Third"}), tabs);
    // A modeless sheet stays until it is closed, so the test ends it while its pages and owner
    // still exist.
    sheet.DestroyWindow();
}
