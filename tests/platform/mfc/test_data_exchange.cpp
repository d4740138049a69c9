// Modeless dialogs and the data exchange run directly through UpdateData: which texts a number
// field takes, what loading does to the controls (typing limits, attached controls), that the
// exchange's own changes run no notification handlers, and what EndDialog does without a
// modal loop.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "exchange_dialog.h"
#include "support/message_box_recorder.h"
#include "window_test_util.h"

using kv_test::ExchangeDialog;

namespace {

class DataExchange : public ::testing::Test {
protected:
    void SetUp() override {
        kv_test::TakeRecordedBoxes();
        ASSERT_TRUE(dialog.Create(IDD_TEST_EXCHANGE));
    }
    void TearDown() override {
        if (dialog.m_hWnd) dialog.DestroyWindow();
    }

    ExchangeDialog dialog;
};

}  // namespace

TEST_F(DataExchange, NumberFieldsTakeDecimalNumbersOfTheirType) {
    struct Case {
        int control;
        const char* text;
        bool taken;
        long long value;
        const char* prompt;
    };
    const Case cases[] = {
        {IDC_TEST_NUMBER, " 12 ", true, 12, nullptr},
        {IDC_TEST_NUMBER, "+7", true, 7, nullptr},
        {IDC_TEST_NUMBER, "-2147483648", true, INT_MIN, nullptr},
        {IDC_TEST_NUMBER, "2147483647", true, INT_MAX, nullptr},
        {IDC_TEST_NUMBER, "2147483648", false, 0, "Please enter an integer."},
        {IDC_TEST_NUMBER, "12x", false, 0, "Please enter an integer."},
        {IDC_TEST_NUMBER, "1 2", false, 0, "Please enter an integer."},
        {IDC_TEST_NUMBER, "", false, 0, "Please enter an integer."},
        {IDC_TEST_NUMBER, "-", false, 0, "Please enter an integer."},
        {IDC_TEST_COUNT, "4294967295", true, 4294967295LL, nullptr},
        {IDC_TEST_COUNT, "4294967296", false, 0, "Please enter a positive integer."},
        {IDC_TEST_COUNT, "-1", false, 0, "Please enter a positive integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        dialog.number = 99;
        dialog.count = 99;
        dialog.UpdateData(FALSE);
        dialog.SetDlgItemText(c.control, c.text);
        EXPECT_EQ(c.taken, dialog.UpdateData(TRUE) != FALSE);
        const auto boxes = kv_test::TakeRecordedBoxes();
        if (c.taken) {
            EXPECT_EQ(c.value, c.control == IDC_TEST_NUMBER ? static_cast<long long>(dialog.number)
                                                           : static_cast<long long>(dialog.count));
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ(c.prompt, boxes[0].text);
            // The variable keeps its value; the fields after the refused one were not read.
            EXPECT_EQ(99, dialog.number);
            EXPECT_EQ(99u, dialog.count);
        }
    }
}

TEST_F(DataExchange, ARefusalBoxCarriesThePromptsIdAsHelpContext) {
    dialog.SetDlgItemText(IDC_TEST_NUMBER, "x");
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    const auto boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(static_cast<unsigned>(AFX_IDP_PARSE_INT), boxes[0].helpId);
}

TEST_F(DataExchange, LoadingLimitsTypingAndAttachesControls) {
    dialog.maxNameChars = 5;
    dialog.UpdateData(FALSE);
    EXPECT_EQ(5, dialog.SendDlgItemMessage(IDC_TEST_NAME, EM_GETLIMITTEXT));
    // The control object is attached once, and later exchanges keep it.
    EXPECT_EQ(&dialog.combo, CWnd::FromHandlePermanent(dialog.Item(IDC_TEST_COMBO)));
    EXPECT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(&dialog.combo, CWnd::FromHandlePermanent(dialog.Item(IDC_TEST_COMBO)));
}

TEST_F(DataExchange, TheExchangesOwnChangesRunNoHandlers) {
    dialog.nameChanges = 0;
    dialog.name = "changed by the exchange";
    dialog.UpdateData(FALSE);
    EXPECT_EQ("changed by the exchange", dialog.ItemText(IDC_TEST_NAME));
    EXPECT_EQ(0, dialog.nameChanges);
    // Outside an exchange the same change reaches the handler.
    dialog.SetDlgItemText(IDC_TEST_NAME, "changed by the user");
    EXPECT_EQ(1, dialog.nameChanges);
}

TEST_F(DataExchange, ComboTextsAndRadioGroups) {
    struct Case {
        const char* comboText;
        const char* shown;  // what the edit part shows after loading
        int radio;
    };
    const Case cases[] = {
        {"Plum", "Plum", 2},  // an item: selected
        {"Pe", "Pear", 0},    // the first item that begins with it: selected
        {"Kiwi", "Kiwi", -1}, // no item: the edit part holds the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comboText);
        dialog.comboText = c.comboText;
        dialog.radio = c.radio;
        dialog.UpdateData(FALSE);
        EXPECT_EQ(c.shown, dialog.ItemText(IDC_TEST_COMBO));
        dialog.comboText.Empty();
        dialog.radio = 5;
        ASSERT_TRUE(dialog.UpdateData(TRUE));
        EXPECT_STREQ(c.shown, dialog.comboText);
        EXPECT_EQ(c.radio, dialog.radio);
    }
}

TEST_F(DataExchange, AModelessDialogIsOnlyHiddenByEndDialog) {
    dialog.ShowWindow(SW_SHOW);
    dialog.EndDialog(IDOK);
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(&dialog, CWnd::FromHandlePermanent(dialog.m_hWnd));
}

TEST(ModelessDialog, AMissingTemplateMakesNoWindow) {
    CDialog dialog;
    EXPECT_FALSE(dialog.Create(9999));
    EXPECT_EQ(nullptr, dialog.m_hWnd);
}
