// Control wrappers: texts read out of list and combo boxes and edit lines of any length, the
// toolbar control with its tooltip control, the progress bar, and the wait cursor's nesting.
#include <gtest/gtest.h>
#include <afxcmn.h>

#include <string>
#include <vector>

#include "window_test_util.h"

namespace {

// Gives each test a fresh parent window, which is never shown, for its child controls.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "controls", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    }
    // The control objects are locals of the test bodies, so they are gone before their parent is
    // destroyed here.
    void TearDown() override { parent.DestroyWindow(); }

    CWnd parent;
};

}  // namespace

TEST_F(Controls, ItemTextsOfAnyLength) {
    CListBox list;
    CComboBox combo;
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_HASSTRINGS, CRect(0, 0, 100, 100), &parent, 1));
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWN | CBS_HASSTRINGS, CRect(0, 0, 100, 100), &parent, 2));
    // Longer than a 256-character buffer, so a reader with such a fixed size would cut it.
    const std::string longText(300, 'x');
    for (const char* text : {"", "a", longText.c_str()}) {
        SCOPED_TRACE(strlen(text));
        // Emptying both boxes first is what makes each added text item 0.
        list.ResetContent();
        combo.ResetContent();
        ASSERT_EQ(0, list.AddString(text));
        ASSERT_EQ(0, combo.AddString(text));
        // The old content shows that a read replaces the string, even when the item's text is
        // empty.
        CString fromList("stale"), fromCombo("stale");
        list.GetText(0, fromList);
        combo.GetLBText(0, fromCombo);
        EXPECT_STREQ(text, fromList);
        EXPECT_STREQ(text, fromCombo);
    }
    // An index without an item gives an empty text.
    CString missing("stale");
    // Only item 0 exists at this point, so 5 lies past the end and -1 before the start.
    list.GetText(5, missing);
    EXPECT_STREQ("", missing);
    combo.GetLBText(-1, missing);
    EXPECT_STREQ("", missing);
}

TEST_F(Controls, EditLines) {
    CEdit edit;
    // ES_AUTOHSCROLL stops the control from wrapping at its width; otherwise the 200 characters
    // could spread over several lines and upset the line count.
    ASSERT_TRUE(edit.Create(WS_CHILD | ES_MULTILINE | ES_AUTOHSCROLL, CRect(0, 0, 300, 100), &parent, 3));
    const std::string longLine(200, 'y');
    // Three line breaks make four lines, the third of them empty.
    edit.SetWindowText(("a\r\n" + longLine + "\r\n\r\nlast").c_str());
    EXPECT_EQ(4, edit.GetLineCount());
    const std::vector<std::string> lines = {"a", longLine, "", "last"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CString line("stale");
        // The returned length leaves out the line break, so the empty line gives 0.
        EXPECT_EQ(static_cast<int>(lines[i].size()), edit.GetLine(i, line));
        EXPECT_EQ(lines[i], static_cast<LPCTSTR>(line));
    }
    int start = -1, end = -1;
    // Positions count characters from 0 and the end is exclusive: 1 to 3 covers the "\r\n" after
    // "a".
    edit.SetSel(1, 3);
    edit.GetSel(start, end);
    EXPECT_EQ(1, start);
    EXPECT_EQ(3, end);
}

TEST_F(Controls, ToolBarWithItsToolTips) {
    CToolBarCtrl toolbar;
    ASSERT_TRUE(toolbar.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS, CRect(0, 0, 200, 30), &parent, 4));
    // Zeroed, so whatever is not set below, such as the first button's image index, is 0.
    TBBUTTON buttons[2] = {};
    buttons[0].idCommand = 101;
    buttons[0].fsState = TBSTATE_ENABLED;
    buttons[1].idCommand = 102;
    buttons[1].fsState = TBSTATE_ENABLED;
    buttons[1].iBitmap = 1;
    ASSERT_TRUE(toolbar.AddButtons(2, buttons));
    EXPECT_EQ(2, toolbar.GetButtonCount());
    // Buttons are addressed by command ID; the result is the position from 0.
    EXPECT_EQ(1u, toolbar.CommandToIndex(102));
    EXPECT_TRUE(toolbar.EnableButton(102, FALSE));
    EXPECT_FALSE(toolbar.IsButtonEnabled(102));
    EXPECT_TRUE(toolbar.IsButtonEnabled(101));

    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&parent, TTS_ALWAYSTIP));
    toolbar.SetToolTips(&tips);
    // Compares objects, not handles: the lookup must lead back to tips itself, not to a temporary
    // wrapper for the same window.
    EXPECT_EQ(&tips, toolbar.GetToolTips());

    CStatic label;
    ASSERT_TRUE(label.Create("label", WS_CHILD | WS_VISIBLE, CRect(0, 40, 100, 60), &parent, 5));
    // The tool is known by the label's window, so the calls below pass &label to find it again.
    ASSERT_TRUE(tips.AddTool(&label, "Sends the files"));
    EXPECT_EQ(1, tips.GetToolCount());
    CString text;
    tips.GetText(text, &label);
    EXPECT_STREQ("Sends the files", text);
    tips.UpdateTipText("Queues the files", &label);
    tips.GetText(text, &label);
    EXPECT_STREQ("Queues the files", text);
    tips.DelTool(&label);
    EXPECT_EQ(0, tips.GetToolCount());
    // text still holds the previous tip, so the empty result shows that asking for a removed tool
    // clears it.
    tips.GetText(text, &label);
    EXPECT_STREQ("", text);
}

TEST_F(Controls, ProgressBar) {
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD, CRect(0, 0, 100, 20), &parent, 6));
    progress.SetRange32(0, 1000);
    int lower = -1, upper = -1;
    progress.GetRange(lower, upper);
    EXPECT_EQ(0, lower);
    EXPECT_EQ(1000, upper);
    // SetPos returns the position before the change.
    EXPECT_EQ(0, progress.SetPos(600));
    progress.SetStep(300);
    // StepIt also returns the old position, 600; the bar then stands at 600 + 300 = 900, still
    // below the upper limit of 1000.
    EXPECT_EQ(600, progress.StepIt());
    EXPECT_EQ(900, progress.GetPos());
}

namespace {

// Replaces the cursor handling with a record of the codes, so the nesting can be checked without
// looking at the real cursor.
struct CursorApp : CWinApp {
    std::vector<int> codes;
    void DoWaitCursor(int nCode) override { codes.push_back(nCode); }
};

}  // namespace

TEST(WaitCursor, NestsThroughTheApplication) {
    // Must exist before the first CWaitCursor, which reports to the current application object.
    CursorApp app;
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            inner.Restore();
        }
    }
    // Each constructor sends 1, Restore sends 0 and each destructor sends -1, so the codes add up
    // to 0 once both scopes have ended.
    EXPECT_EQ((std::vector<int>{1, 1, 0, -1, -1}), app.codes);
}
