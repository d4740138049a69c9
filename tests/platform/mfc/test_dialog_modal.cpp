// Modal dialogs run their own message loop: they are driven here by posted input (typing,
// Enter, Escape) and by what a user does when a box appears (the replaceable message-box
// handler), so nothing ever blocks. The controls show the variables when the dialog opens, OK
// takes them back checked, a refused value keeps the dialog open with the focus on its
// control, and the owner is disabled meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange_dialog.h"
#include "support/message_box_recorder.h"
#include "window_test_util.h"

using kv_test::ExchangeDialog;

namespace {

// What the controls showed when the dialog opened.
struct Shown {
    std::string number, count, name, combo;
    LRESULT check = -1, listSelection = -1;
    bool radio[3] = {};
    bool ownerEnabled = true;
};

Shown ReadControls(ExchangeDialog& dialog, CWnd* pOwner) {
    Shown shown;
    shown.number = dialog.ItemText(IDC_TEST_NUMBER);
    shown.count = dialog.ItemText(IDC_TEST_COUNT);
    shown.name = dialog.ItemText(IDC_TEST_NAME);
    shown.combo = dialog.ItemText(IDC_TEST_COMBO);
    shown.check = dialog.SendDlgItemMessage(IDC_TEST_CHECK, BM_GETCHECK);
    shown.listSelection = dialog.SendDlgItemMessage(IDC_TEST_LIST_COMBO, CB_GETCURSEL);
    for (int i = 0; i < 3; ++i) shown.radio[i] = dialog.IsDlgButtonChecked(IDC_TEST_RADIO_FIRST + i) == BST_CHECKED;
    if (pOwner) shown.ownerEnabled = pOwner->IsWindowEnabled() != FALSE;
    return shown;
}

class ModalDialog : public ::testing::Test {
protected:
    void SetUp() override {
        kv_test::TakeRecordedBoxes();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    }
    void TearDown() override { owner.DestroyWindow(); }

    CWnd owner;
};

}  // namespace

TEST_F(ModalDialog, ShowsTheVariablesAndTakesTheTypedInputBackOnEnter) {
    ExchangeDialog dialog(&owner);
    dialog.number = 42;
    dialog.count = 7;
    dialog.name = "Ann";
    dialog.check = BST_INDETERMINATE;
    dialog.radio = 1;
    dialog.comboText = "Pear";
    dialog.listIndex = 2;
    Shown shown;
    dialog.onInit = [&](ExchangeDialog& d) {
        shown = ReadControls(d, &owner);
        d.PostTyping(IDC_TEST_NAME, "Bob");
        d.PostTyping(IDC_TEST_NUMBER, "-17");
        ::PostMessageA(d.Item(IDC_TEST_CHECK), BM_SETCHECK, BST_UNCHECKED, 0);
        ::PostMessageA(d.Item(IDC_TEST_RADIO_SECOND), BM_SETCHECK, BST_UNCHECKED, 0);
        ::PostMessageA(d.Item(IDC_TEST_RADIO_THIRD), BM_SETCHECK, BST_CHECKED, 0);
        ::PostMessageA(d.Item(IDC_TEST_COMBO), CB_SETCURSEL, 0, 0);
        ::PostMessageA(d.Item(IDC_TEST_LIST_COMBO), CB_SETCURSEL, 0, 0);
        d.PostEnter(IDC_TEST_NAME);
    };

    EXPECT_EQ(IDOK, dialog.DoModal());

    EXPECT_EQ("42", shown.number);
    EXPECT_EQ("7", shown.count);
    EXPECT_EQ("Ann", shown.name);
    EXPECT_EQ("Pear", shown.combo);
    EXPECT_EQ(BST_INDETERMINATE, shown.check);
    EXPECT_EQ(2, shown.listSelection);
    EXPECT_FALSE(shown.radio[0]);
    EXPECT_TRUE(shown.radio[1]);
    EXPECT_FALSE(shown.radio[2]);
    EXPECT_FALSE(shown.ownerEnabled);

    EXPECT_EQ(-17, dialog.number);
    EXPECT_EQ(7u, dialog.count);
    EXPECT_STREQ("Bob", dialog.name);
    EXPECT_EQ(BST_UNCHECKED, dialog.check);
    EXPECT_EQ(2, dialog.radio);
    EXPECT_STREQ("Apple", dialog.comboText);
    EXPECT_EQ(0, dialog.listIndex);
    EXPECT_TRUE(kv_test::TakeRecordedBoxes().empty());
    // The dialog is gone and its owner works again.
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(ModalDialog, EscapeCancelsAndKeepsTheVariables) {
    ExchangeDialog dialog(&owner);
    dialog.name = "Ann";
    dialog.onInit = [](ExchangeDialog& d) {
        d.PostTyping(IDC_TEST_NAME, "Bob");
        d.PostEscape(IDC_TEST_NAME);
    };
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_STREQ("Ann", dialog.name);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(ModalDialog, ARefusedValueKeepsTheDialogOpenWithTheFocusOnItsControl) {
    struct Case {
        int control;
        const char* typed;  // null: the value the dialog opened with is refused
        const char* prompt;
        const char* corrected;
    };
    const Case cases[] = {
        {IDC_TEST_NUMBER, "500", "Please enter an integer between -100 and 100.", "12"},
        {IDC_TEST_NUMBER, "12x", "Please enter an integer.", "12"},
        {IDC_TEST_COUNT, "-3", "Please enter a positive integer.", "3"},
        // Typing stops at the limit: only a value given to the dialog can be too long.
        {IDC_TEST_NAME, nullptr, "Please enter no more than 10 characters.", "Bart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        ExchangeDialog dialog(&owner);
        dialog.minNumber = -100;
        dialog.maxNumber = 100;
        dialog.maxNameChars = 10;
        if (!c.typed) dialog.name = "Bartholomew";
        dialog.onInit = [&](ExchangeDialog& d) {
            if (c.typed) d.PostTyping(c.control, c.typed);
            d.PostEnter(c.control);
        };
        // The user reads the box, corrects the value and presses Enter again. Where the
        // focus went once the refusal was over is looked at behind the box.
        bool dialogOpenAtBox = false;
        bool focusOnRefusedControl = false;
        dialog.onProbe = [&](ExchangeDialog& d) { focusOnRefusedControl = d.lastFocusedEdit == c.control; };
        kv_test::ScopedMessageBoxReaction reaction([&](const kv_test::RecordedBox&) {
            dialogOpenAtBox = ::IsWindow(dialog.m_hWnd) && dialog.ContinueModal();
            ::PostMessageA(dialog.m_hWnd, ExchangeDialog::kProbeMessage, 0, 0);
            dialog.PostTyping(c.control, c.corrected);
            dialog.PostEnter(c.control);
        });

        EXPECT_EQ(IDOK, dialog.DoModal());
        const std::vector<kv_test::RecordedBox> boxes = kv_test::TakeRecordedBoxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.prompt, boxes[0].text);
        EXPECT_EQ(static_cast<unsigned>(MB_ICONEXCLAMATION), boxes[0].type & MB_ICONMASK);
        EXPECT_TRUE(dialogOpenAtBox);
        EXPECT_TRUE(focusOnRefusedControl);
        EXPECT_TRUE(owner.IsWindowEnabled());
    }
}

TEST_F(ModalDialog, EndedWhileOpeningItReturnsAtOnce) {
    struct EndingDialog : ExchangeDialog {
        using ExchangeDialog::ExchangeDialog;
        BOOL OnInitDialog() override {
            ExchangeDialog::OnInitDialog();
            EndDialog(77);
            return TRUE;
        }
    } dialog(&owner);
    EXPECT_EQ(77, dialog.DoModal());
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(ModalDialog, AMissingTemplateGivesMinusOne) {
    CDialog dialog(9999, &owner);
    EXPECT_EQ(-1, dialog.DoModal());
    EXPECT_TRUE(owner.IsWindowEnabled());
}
