// The "Receiving" page: each existing-file choice stored as the receiver's action (the rename
// list's four choices as the receiver's four rename codes), the rename list usable only with
// "Rename", partial files, and an empty receive folder refused with its message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entries/entry_test_support.h"
#include "settings_pages/aps_xfer_pages.h"
#include "settings_pages/page_test_support.h"

using namespace kv_test;

namespace {

class ReceivingPage : public EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        // Drops boxes recorded earlier, so that the texts a test reads come from its own steps.
        TakeRecordedBoxes();
        SetMessageBoxAnswer(IDOK);
    }
};

}  // namespace

TEST_F(ReceivingPage, EachExistingFileChoiceIsStoredAsTheReceiversAction) {
    struct Case {
        const char* choice;
        int button;
        int listPosition;  // -1: the list is left alone
        int action;        // the receiver's code (Xfr_GeneralParameters)
        bool listEnabled;
    };
    // For the rename choices the code does not follow the list position: positions 0, 1, 2 and 3
    // give 4, 6, 5 and 7. A page that simply added 4 to the position would swap the two middle
    // choices.
    const Case cases[] = {
        {"overwrite", IDC_APS_OVERWRITE, -1, 0, false},
        {"refuse", IDC_APS_REFUSE, -1, 1, false},
        {"refuse unless newer", IDC_APS_REFUSE_UNLESS_NEWER, -1, 3, false},
        {"rename the existing file with a number", IDC_APS_RENAME, 0, 4, true},
        {"rename the received file with a number", IDC_APS_RENAME, 1, 6, true},
        {"rename the existing file by date", IDC_APS_RENAME, 2, 5, true},
        {"rename the received file by date", IDC_APS_RENAME, 3, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        Aps_Xfer_Settings settings("Ann");
        settings.m_receiveFolder = "C:\\Deliveries";
        // Each case starts from Refuse, so every other choice has to change the stored action to
        // pass.
        settings.m_existingFile = Xfr_GeneralParameters::Refuse;
        Aps_Xfer_Pages pages(settings);
        ScriptedSheet sheet(&pages);
        // Begins as the opposite of the expected state, so the check fails if the step never ran.
        bool listEnabled = !c.listEnabled;
        sheet.steps = {[&c, &listEnabled](ScriptedSheet& s) {
            EXPECT_TRUE(ClickControl(s, c.button));
            // Read straight after the click on the choice, because it is that click which must
            // enable or disable the list.
            listEnabled = IsEnabled(s, IDC_APS_RENAME_LIST);
            // CB_SETCURSEL sends no CBN_SELCHANGE and none is sent by hand here, so the page has
            // to read the list's position itself when OK is pressed.
            if (c.listPosition >= 0) ::SendMessageA(Control(s, IDC_APS_RENAME_LIST), CB_SETCURSEL, c.listPosition, 0);
            // The settings are new in each case, so one click always takes the box from its
            // default to discarding.
            EXPECT_TRUE(ClickControl(s, IDC_APS_DISCARD_PARTIAL));
            s.Click(IDOK);
        }};
        ASSERT_EQ(IDOK, sheet.DoModal());
        EXPECT_EQ(c.listEnabled, listEnabled);
        EXPECT_EQ(c.action, settings.m_existingFile);
        EXPECT_FALSE(settings.m_keepPartialFile);
        if (c.listPosition >= 0) {
            // The rename mode does follow the list position, unlike the action: for position 1 the
            // mode is 5 while the action stored is 6.
            EXPECT_EQ(4 + c.listPosition, settings.getRenameMode());
        }
    }
}

TEST_F(ReceivingPage, AStoredRenameShowsItsChoiceInTheList) {
    Aps_Xfer_Settings settings("Ann");
    settings.m_receiveFolder = "C:\\Deliveries";
    // The opposite direction of the test above: a stored code must select both the "Rename" button
    // and the right line of the list.
    settings.m_existingFile = Xfr_GeneralParameters::RenameReceivedDated;  // the list's last choice
    Aps_Xfer_Pages pages(settings);
    ScriptedSheet sheet(&pages);
    bool rename = false;
    std::string shown;
    sheet.steps = {[&](ScriptedSheet& s) {
        rename = IsChecked(s, IDC_APS_RENAME);
        shown = TextOf(Control(s, IDC_APS_RENAME_LIST));
        // Cancel is enough, since the test only looks at what the page shows on opening.
        s.Click(IDCANCEL);
    }};
    sheet.DoModal();
    EXPECT_TRUE(rename);
    EXPECT_EQ("Received file using date", shown);
}

TEST_F(ReceivingPage, AnEmptyReceiveFolderIsRefused) {
    Aps_Xfer_Settings settings("Ann");
    settings.m_receiveFolder = "C:\\Deliveries";
    Aps_Xfer_Pages pages(settings);
    ScriptedSheet sheet(&pages);
    std::vector<std::string> boxes;
    int focus = 0;
    sheet.steps = {
        [](ScriptedSheet& s) {
            EXPECT_TRUE(Type(s, IDC_APS_RECEIVE_FOLDER, ""));
            s.Click(IDOK);
        },
        [&](ScriptedSheet& s) {
            // Reached only because the refused OK left the sheet open. The message and the focus
            // are noted before the new folder is typed, as typing could move the focus.
            boxes = BoxTexts();
            focus = FocusId();
            EXPECT_TRUE(Type(s, IDC_APS_RECEIVE_FOLDER, "D:\\Incoming"));
            s.Click(IDOK);
        },
    };
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ(std::vector<std::string>{"Please specify a folder for receiving files."}, boxes);
    EXPECT_EQ(IDC_APS_RECEIVE_FOLDER, focus);
    // The corrected folder replaces the old one, so the refusal did not stop a later OK from
    // storing.
    EXPECT_STREQ("D:\\Incoming", settings.m_receiveFolder);
}
