// What a record does to the window that shows it, through its dialog interface: each
// operation reaches the host's control and does nothing without a host or without the
// control, so one record serves templates that hold different subsets of its controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/win32/gui/dialogs/gui_cdps.h"
#include "classes/win32/gui/dialogs/guicddlg.h"
#include "classes/win32/gui/lists/gui_listbox.h"
#include "gui_test_record.h"
#include "support/message_box_recorder.h"
#include "support/throws_own.h"
#include "support/message_pump.h"

using kv_test::Test_Entry;

namespace {

// Shows one record in a dialog of a chosen template, owned by a plain window. That window also
// serves as a foreign host for the record.
class DialogInterface : public ::testing::Test {
protected:
    void SetUp() override {
        kv_test::TakeRecordedBoxes();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160), nullptr, 0));
        record.name = "Ann";
        record.count = 7;
    }
    void TearDown() override {
        // The dialog goes before its owner. A test that destroys the dialog itself must set the
        // pointer to null, because the object is deleted with its window and reading m_hWnd here
        // would touch freed memory.
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
        owner.DestroyWindow();
    }
    // The record in a modeless dialog of the template (deleted with its window).
    [[nodiscard]] ::testing::AssertionResult Show(UINT templateId) {
        // The pointer is replaced without a look at the old one, so an earlier dialog has to be
        // destroyed before the next Show. The false keeps the record, a member of the fixture,
        // from being deleted with the dialog.
        dialog = new Gui_Contained_Dialog(&record, templateId, &owner, false);
        if (dialog->createModeless()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the dialog of template " << templateId << " was not made";
    }
    // Needs a dialog from Show. The result is null for a control that the template lacks.
    HWND Item(int id) const { return ::GetDlgItem(dialog->m_hWnd, id); }

    CWnd owner;
    Test_Entry record;
    Gui_Contained_Dialog* dialog = nullptr;
};

}  // namespace

TEST_F(DialogInterface, ATemplateWithSomeOfTheControlsExchangesOnlyThose) {
    ASSERT_TRUE(Show(IDD_GT_PAGE_NAME));  // the name only
    EXPECT_EQ("Ann", kv_test::WindowText(Item(IDC_GT_NAME)));
    ::SetWindowTextA(Item(IDC_GT_NAME), "Zed");
    // Changed in the record after the dialog was filled. As no control holds the count, saving
    // must leave the 9 in place while the name is taken from its edit: "Zed/9/0/".
    record.count = 9;
    EXPECT_TRUE(record.updateData(true));
    EXPECT_EQ("Zed/9/0/", record.Contents());
}

TEST_F(DialogInterface, ControlsOfTheHost) {
    ASSERT_TRUE(Show(IDD_GT_DIALOG));
    record.enableControl(IDC_GT_NOTE, false);
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_GT_NOTE)));
    record.showControl(IDC_GT_FLAG, false);
    // The style bit is read because IsWindowVisible also depends on the windows above the control
    // and would not tell about the control alone.
    EXPECT_FALSE(::GetWindowLongA(Item(IDC_GT_FLAG), GWL_STYLE) & WS_VISIBLE);
    record.showControl(IDC_GT_FLAG, true);
    EXPECT_TRUE(::GetWindowLongA(Item(IDC_GT_FLAG), GWL_STYLE) & WS_VISIBLE);

    // The note follows whether the name has a text.
    for (const char* name : {"", "Bo"}) {
        SCOPED_TRACE(name);
        ::SetWindowTextA(Item(IDC_GT_NAME), name);
        record.enableControlIfText(IDC_GT_NAME, IDC_GT_NOTE);
        EXPECT_EQ(*name != '\0', ::IsWindowEnabled(Item(IDC_GT_NOTE)) != FALSE);
    }

    // A three-state box reads as ticked only when ticked.
    const struct {
        int state;
        bool ticked;
    } checks[] = {{BST_UNCHECKED, false}, {BST_CHECKED, true}, {BST_INDETERMINATE, false}};
    // BST_INDETERMINATE reads as false here, unlike in exchangeCheck further down, where it gives
    // true.
    for (const auto& c : checks) {
        record.setCheck(IDC_GT_THREE_STATE, c.state);
        EXPECT_EQ(c.state, ::SendMessageA(Item(IDC_GT_THREE_STATE), BM_GETCHECK, 0, 0));
        EXPECT_EQ(c.ticked, record.getCheck(IDC_GT_THREE_STATE));
    }

    record.limitText(IDC_GT_NAME, 12);
    EXPECT_EQ(12, ::SendMessageA(Item(IDC_GT_NAME), EM_GETLIMITTEXT, 0, 0));
    record.setControlFocus(IDC_GT_NOTE);
    EXPECT_EQ(Item(IDC_GT_NOTE), ::GetFocus());

    // One control at once, both ways; a refused value reads false.
    CString text = "Kim";
    // The last argument gives the direction: false writes the variable to the control, true reads
    // the control into the variable.
    EXPECT_TRUE(record.exchangeText(IDC_GT_NAME, text, false));
    EXPECT_EQ("Kim", kv_test::WindowText(Item(IDC_GT_NAME)));
    ::SetWindowTextA(Item(IDC_GT_COUNT), "x");
    int number = 5;
    // "x" is no number: the call reports false, the variable keeps its 5 and the user sees one
    // message box.
    EXPECT_FALSE(record.exchangeText(IDC_GT_COUNT, number, true));
    EXPECT_EQ(5, number);
    EXPECT_EQ(1u, kv_test::TakeRecordedBoxes().size());
    bool ticked = false;
    ::SendMessageA(Item(IDC_GT_THREE_STATE), BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_TRUE(record.exchangeCheck(IDC_GT_THREE_STATE, ticked, true));
    EXPECT_TRUE(ticked);  // any check but clear

    // A control the template lacks: nothing happens.
    record.enableControl(IDC_GT_BUTTON, false);
    EXPECT_FALSE(record.getCheck(IDC_GT_BUTTON));
    // An absent control counts as a success, so a record can exchange all its fields with a
    // template that holds some of them. Without a host the same call returns false.
    EXPECT_TRUE(record.exchangeText(IDC_GT_BUTTON, text, true));
    EXPECT_EQ(IDD_GT_DIALOG, static_cast<int>(record.getDialogTemplateId()));
    EXPECT_EQ(dialog, record.getDialog());
}

TEST_F(DialogInterface, WithoutAHostNothingHappens) {
    // Takes the record's window away; no dialog is ever shown in this test.
    record.setContained(nullptr);
    record.enableControl(IDC_GT_NAME, false);
    EXPECT_FALSE(record.getCheck(IDC_GT_FLAG));
    // False tells the caller that nothing was exchanged, which an absent control alone does not
    // cause.
    EXPECT_FALSE(record.updateData(true));
    CString text;
    EXPECT_FALSE(record.exchangeText(IDC_GT_NAME, text, true));
    EXPECT_EQ(nullptr, record.getDialog());
    EXPECT_EQ(nullptr, record.getPropertySheet());
    EXPECT_EQ(nullptr, record.getSheetData());
    EXPECT_EQ(0u, record.getSheetValue());
    // The other questions answer null, zero or false without a host; the template id is refused
    // with an exception that names the method and the null window.
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Invalid_State>([&] { record.getDialogTemplateId(); }, [](Exc_Invalid_State& e) {
        std::vector<std::string> fields;
        // Fields hands over name and value pairs; the names are dropped and the values compared in
        // order.
        Exc_Invalid_State::Fields(e, [&](const char*, const CString& value) { fields.push_back(std::string(value)); });
        EXPECT_EQ((std::vector<std::string>{"Gui_Property_Interface::getDialogTemplateId", "m_hWnd=0"}), fields);
    }));
}

TEST_F(DialogInterface, AHostIsKeptOnlyWhileItsOwnWindowShowsTheRecord) {
    Show(IDD_GT_DIALOG);
    ASSERT_EQ(dialog, record.getDialog());
    // Its own window again (as an exchange of the record's base does): still the host.
    record.setContained(dialog);
    // Setting the window that is already the host changes nothing, so the record keeps its dialog
    // and template id.
    EXPECT_EQ(dialog, record.getDialog());
    EXPECT_EQ(IDD_GT_DIALOG, static_cast<int>(record.getDialogTemplateId()));
    // Another window: the record drives its controls, but it is no host.
    record.setContained(&owner);
    // The record now has a window but no host: getContained still answers, while the questions
    // about a dialog give null and the template id throws.
    EXPECT_EQ(nullptr, record.getHost());
    EXPECT_EQ(nullptr, record.getDialog());
    EXPECT_EQ(&owner, record.getContained());
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Invalid_State>([&] { record.getDialogTemplateId(); }));
    // The dialog's window as a plain window is no host either.
    record.setContained(dialog);
    // Once the dialog has been dropped as host, passing its window again does not make it one,
    // though the same call changed nothing while it still was. The record can still reach the
    // controls, as the disabled note shows.
    EXPECT_EQ(nullptr, record.getDialog());
    record.enableControl(IDC_GT_NOTE, false);
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_GT_NOTE)));
}

TEST_F(DialogInterface, ADialogOverThePageGivesTheRecordItsPageAndSheetBack) {
    // Set before the sheet is built from the record; the one template here gives it its one page.
    record.pages = {IDD_GT_PAGE_NAME};
    Gui_Contained_Property_Sheet sheet(&record, IDS_GT_TITLE, nullptr, 0);
    ASSERT_TRUE(sheet.Create());
    Gui_Contained_Property_Page* page = record.getPropertyPage();
    ASSERT_NE(nullptr, page);
    // enableValidation acts on the host of the moment. Here that is the page, then the dialog, and
    // at the end the page again, so each object is asked directly for its state.
    record.enableValidation(false);
    ASSERT_FALSE(page->isValidationEnabled());

    // The record shows itself in a dialog of its own while its page is current.
    Show(IDD_GT_DIALOG);
    EXPECT_EQ(dialog, record.getDialog());
    // While the dialog is open the page and its sheet are hidden from the record, though both
    // still exist.
    EXPECT_EQ(nullptr, record.getPropertyPage());
    EXPECT_EQ(nullptr, record.getPropertySheet());
    EXPECT_EQ(IDD_GT_DIALOG, static_cast<int>(record.getDialogTemplateId()));
    record.enableValidation(false);
    EXPECT_FALSE(dialog->isValidationEnabled());
    dialog->DestroyWindow();
    // The object went with its window; null keeps TearDown from using it.
    dialog = nullptr;

    // The page is the host again, with its sheet, validation and template.
    EXPECT_EQ(page, record.getPropertyPage());
    EXPECT_EQ(&sheet, record.getPropertySheet());
    EXPECT_EQ(nullptr, record.getDialog());
    EXPECT_EQ(static_cast<UINT>(IDD_GT_PAGE_NAME), record.getDialogTemplateId());
    record.enableValidation(true);
    EXPECT_TRUE(page->isValidationEnabled());
    // The sheet is a local, and its window is closed while the fixture's record is still alive.
    sheet.DestroyWindow();
}

TEST_F(DialogInterface, TheItemDataOfTheSelectedComboItem) {
    ASSERT_TRUE(Show(IDD_GT_DIALOG));
    HWND combo = Item(IDC_GT_COMBO);
    for (const char* item : {"first", "second"}) ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    ::SendMessageA(combo, CB_SETITEMDATA, 0, 11);
    ::SendMessageA(combo, CB_SETITEMDATA, 1, 22);
    // Calls the exchange function with an exchange object of its own, so no other field of the
    // record takes part. TRUE reads the selected item's data into the value, FALSE writes the
    // value to that item.
    auto exchange = [&](DWORD& value, BOOL save) {
        CDataExchange dx(dialog, save);
        Gui_Dialog_Interface::DDX_CBItemData(&dx, IDC_GT_COMBO, value);
    };

    // No selection: neither direction changes anything.
    DWORD value = 99;
    exchange(value, TRUE);
    EXPECT_EQ(99u, value);
    exchange(value, FALSE);
    EXPECT_EQ(11, ::SendMessageA(combo, CB_GETITEMDATA, 0, 0));
    EXPECT_EQ(22, ::SendMessageA(combo, CB_GETITEMDATA, 1, 0));

    ::SendMessageA(combo, CB_SETCURSEL, 1, 0);
    exchange(value, TRUE);
    EXPECT_EQ(22u, value);
    value = 33;
    exchange(value, FALSE);
    // The write goes to the selected item 1, and item 0 keeps its 11.
    EXPECT_EQ(33, ::SendMessageA(combo, CB_GETITEMDATA, 1, 0));
    EXPECT_EQ(11, ::SendMessageA(combo, CB_GETITEMDATA, 0, 0));
}

TEST_F(DialogInterface, AControlAttachedAgainForASecondShowing) {
    // Lives through both showings: the same object must attach to the control of the first dialog
    // and then to that of the second.
    CEdit edit;
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        ASSERT_TRUE(Show(IDD_GT_DIALOG));
        // FALSE is the direction that fills the dialog, and it is the one in which a control is
        // attached.
        CDataExchange dx(dialog, FALSE);
        Gui_Dialog_Interface::DDX_Control(&dx, IDC_GT_NAME, edit, true);
        EXPECT_EQ(Item(IDC_GT_NAME), edit.m_hWnd);
        // Saving attaches nothing.
        CDataExchange save(dialog, TRUE);
        CEdit other;
        Gui_Dialog_Interface::DDX_Control(&save, IDC_GT_NOTE, other, true);
        EXPECT_EQ(nullptr, other.m_hWnd);
        // Detaches the edit from the control before the window goes, which leaves its handle null
        // and the object free for the next dialog.
        edit.UnsubclassWindow();
        dialog->DestroyWindow();
        dialog = nullptr;
    }
}

TEST_F(DialogInterface, AListBoxInPlaceOfItsPlaceholder) {
    ASSERT_TRUE(Show(IDD_GT_DIALOG));
    // Measured first, because the placeholder's window is replaced by the list box.
    CRect before;
    ::GetWindowRect(Item(IDC_GT_PLACEHOLDER), &before);
    Gui_ListBox list;
    // LBS_NOINTEGRALHEIGHT keeps the list box from shrinking to a whole number of rows; without it
    // the sizes compared below could differ.
    ASSERT_TRUE(list.createInPlaceOf(IDC_GT_PLACEHOLDER, dialog, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT));
    // The list box has taken over the placeholder's id, so a lookup by that id finds it.
    EXPECT_EQ(Item(IDC_GT_PLACEHOLDER), list.m_hWnd);
    CRect after;
    list.GetWindowRect(&after);
    EXPECT_EQ(before.TopLeft(), after.TopLeft());
    EXPECT_EQ(before.Size(), after.Size());
    char className[32] = "";
    ::GetClassNameA(list.m_hWnd, className, sizeof className);
    EXPECT_STREQ("ListBox", className);
    EXPECT_TRUE(list.GetStyle() & LBS_NOTIFY);
    // This template has no such control, so there is no place to take and the call reports false.
    EXPECT_FALSE(list.createInPlaceOf(IDC_GT_BUTTON, dialog, 0));
}
