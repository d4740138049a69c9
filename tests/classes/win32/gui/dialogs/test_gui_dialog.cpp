// The program's dialogs: control validation (a control is checked once the focus has moved to
// a sibling, the focus comes back to a control that fails, Cancel is never checked), modal and
// modeless dialogs of a record (OK takes the record's fields through the data exchange and
// closes; an invalid control keeps the dialog open), and help.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/win32/gui/dialogs/guicddlg.h"
#include "gui_test_record.h"
#include "support/help_recorder.h"
#include "support/message_box_recorder.h"
#include "support/message_pump.h"
#include "support/scripted_modal.h"

using kv_test::Scripted;
using kv_test::Test_Entry;

namespace {

// A contained dialog that records the check requests and focus moves it receives.
class WatchedDialog : public Gui_Contained_Dialog {
public:
    using Gui_Contained_Dialog::Gui_Contained_Dialog;

    std::vector<WPARAM> checkRequests;    // wParam of each posted check (the control id)
    std::vector<int> focusMoves;          // the control each WM_NEXTDLGCTL names
    // Set by a test that must learn of the deletion after the object is gone. The bool it points
    // to has to outlive the dialog, since the destructor writes through it.
    bool* deleted = nullptr;
    ~WatchedDialog() override {
        if (deleted) *deleted = true;
    }

protected:
    // Notes the message first and then hands it on unchanged, so the dialog behaves as it would
    // unwatched, and a message stays noted whatever the base does with it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == Gui_Dialog_Validation::kCheckControlMessage) checkRequests.push_back(wParam);
        // WM_NEXTDLGCTL carries a window handle in wParam when the low word of lParam is nonzero;
        // otherwise wParam is a next/previous flag, and reading it as a handle would be
        // meaningless.
        if (message == WM_NEXTDLGCTL && LOWORD(lParam)) focusMoves.push_back(::GetDlgCtrlID(reinterpret_cast<HWND>(wParam)));
        return Gui_Contained_Dialog::WindowProc(message, wParam, lParam);
    }
};

using ScriptedDialog = Scripted<WatchedDialog>;

// GetFocus sees the calling thread's focus. With no focus in this thread the handle is null and
// the id comes out as 0, which matches no control a test expects.
int FocusedId() { return ::GetDlgCtrlID(::GetFocus()); }

// Makes one call with the ids first, first + 1, ... (as many as the sequence), ended.
template <size_t... I>
void AddExempt(Gui_Dialog_Validation& validation, int first, std::index_sequence<I...>) {
    // Each id is passed as an int and the end mark closes the list. With first = 2000 and 101
    // indexes the call carries 2000 to 2100 and then the mark.
    validation.addExemptControls(static_cast<int>(first + static_cast<int>(I))..., Gui_Dialog_Validation::kEndOfIds);
}

// The record is a member of the fixture, so the tests that show it pass false as the dialog's last
// argument; a dialog given true takes its record with it when it goes.
class GuiDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // What earlier tests recorded is dropped here, because the tests compare the number of
        // boxes and help calls exactly.
        kv_test::TakeRecordedBoxes();
        kv_test::TakeRecordedHelp();
        // These values read "Ann/7/0/" from Contents(), which is how a test sees that the record
        // was left alone.
        record.name = "Ann";
        record.count = 7;
        record.journal = &journal;
    }

    // Declared before the record, which keeps a pointer to it: members are destroyed in reverse
    // order, so the journal outlives the record.
    kv_test::Journal journal;
    Test_Entry record;
};

}  // namespace

TEST_F(GuiDialog, LeavingAnInvalidEditForASiblingPutsTheFocusBack) {
    // A modeless dialog is deleted with its window, so it is made with new and ended by
    // DestroyWindow; the pointer is dead after that call.
    WatchedDialog* dialog = new WatchedDialog(&record, nullptr, false);
    ASSERT_TRUE(dialog->createModeless());
    HWND hDialog = dialog->m_hWnd;
    ::SetFocus(::GetDlgItem(hDialog, IDC_GT_COUNT));
    kv_test::PumpPending();
    // Giving the count the focus may itself have caused checks of the control that had it before.
    // They are pumped out and forgotten, so that the list holds just what the next move causes.
    dialog->checkRequests.clear();
    ::SetDlgItemTextA(hDialog, IDC_GT_COUNT, "500");
    ::SetFocus(::GetDlgItem(hDialog, IDC_GT_NOTE));
    // The check is posted, not sent: until the queue is pumped the focus is still on the note and
    // no request has been noted.
    kv_test::PumpPending();

    // 500 is refused, so the focus returns from the note to the count. That return is a loss of
    // focus for the note too, and the exact list shows that it asks for no second check.
    EXPECT_EQ((std::vector<WPARAM>{IDC_GT_COUNT}), dialog->checkRequests);
    EXPECT_EQ(IDC_GT_COUNT, FocusedId());

    // A valid value lets the focus go; the check runs once, and nothing else is checked.
    ::SetDlgItemTextA(hDialog, IDC_GT_COUNT, "50");
    ::SetFocus(::GetDlgItem(hDialog, IDC_GT_NOTE));
    kv_test::PumpPending();
    // The list was not cleared in between: the first entry is the refused 500, the second the
    // accepted 50.
    EXPECT_EQ((std::vector<WPARAM>{IDC_GT_COUNT, IDC_GT_COUNT}), dialog->checkRequests);
    EXPECT_EQ(IDC_GT_NOTE, FocusedId());
    dialog->DestroyWindow();
}

TEST_F(GuiDialog, TheFocusLeavingTheDialogOrCancelOrAnExemptControlChecksNothing) {
    // A top-level window of the same thread, which can take the focus without being a sibling of
    // the dialog's controls.
    CWnd elsewhere;
    ASSERT_TRUE(elsewhere.CreateEx(0, nullptr, "elsewhere", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    struct Case {
        const char* name;
        int from;
        int to;  // 0: the other window
    };
    const Case cases[] = {
        {"an invalid edit, to another window", IDC_GT_COUNT, 0},
        {"Cancel, to an edit", IDCANCEL, IDC_GT_NAME},
        {"an invalid edit, to Cancel", IDC_GT_COUNT, IDCANCEL},
        {"an exempt invalid edit, to an edit", IDC_GT_COUNT, IDC_GT_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so the exemption added for one case cannot reach another.
        WatchedDialog* dialog = new WatchedDialog(&record, nullptr, false);
        ASSERT_TRUE(dialog->createModeless());
        HWND hDialog = dialog->m_hWnd;
        // Both ids are compared because the Cancel case also moves to the name; this picks out the
        // last case alone. The count stands second in the exempt list, so the ids after the first
        // must be taken as well.
        if (c.to == IDC_GT_NAME && c.from == IDC_GT_COUNT)
            dialog->addExemptControls(IDC_GT_NOTE, IDC_GT_COUNT, Gui_Dialog_Validation::kEndOfIds);
        ::SetFocus(::GetDlgItem(hDialog, c.from));
        kv_test::PumpPending();
        // Start from an empty list: the requests of interest are those made after the edit has
        // become invalid and the focus moves on.
        dialog->checkRequests.clear();
        ::SetDlgItemTextA(hDialog, IDC_GT_COUNT, "500");
        ::SetFocus(c.to ? ::GetDlgItem(hDialog, c.to) : elsewhere.m_hWnd);
        kv_test::PumpPending();
        EXPECT_TRUE(dialog->checkRequests.empty());
        dialog->DestroyWindow();
    }
    elsewhere.DestroyWindow();
}

TEST_F(GuiDialog, NotificationsThatShareTheNumbersOfLossOfFocusCheckNothing) {
    // A combo box reports typing (CBN_EDITCHANGE) and a list box its gain of the focus
    // (LBN_SETFOCUS) with the numbers of the other's loss of the focus; the user is still on
    // the control, which is not checked.
    WatchedDialog* dialog = new WatchedDialog(&record, nullptr, false);
    ASSERT_TRUE(dialog->createModeless());
    HWND combo = ::GetDlgItem(dialog->m_hWnd, IDC_GT_COMBO);
    struct Case {
        const char* name;
        UINT code;
    };
    // CBN_EDITCHANGE and LBN_KILLFOCUS are both 5, LBN_SETFOCUS and CBN_KILLFOCUS both 4. The test
    // sends both from the combo box, so by its number the second case reads as the combo box's own
    // loss of focus; what differs is that the focus has not moved.
    const Case cases[] = {{"typing in a combo box", CBN_EDITCHANGE}, {"a list box gaining the focus", LBN_SETFOCUS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetFocus(combo);
        kv_test::PumpPending();
        dialog->checkRequests.clear();
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GT_COMBO, c.code), reinterpret_cast<LPARAM>(combo));
        // A check would be posted during the SendMessage above, so the queue has to be emptied
        // before the list can prove that there was none.
        kv_test::PumpPending();
        EXPECT_TRUE(dialog->checkRequests.empty());
    }
    // Its loss of the focus is checked.
    ::SetFocus(::GetDlgItem(dialog->m_hWnd, IDC_GT_NOTE));
    kv_test::PumpPending();
    EXPECT_EQ((std::vector<WPARAM>{IDC_GT_COMBO}), dialog->checkRequests);
    dialog->DestroyWindow();
}

TEST_F(GuiDialog, MoreThanAHundredExemptIdsInOneCallThrowAndAddNone) {
    Gui_Dialog_Validation validation;
    // The largest list that is accepted: 100 ids, 1000 to 1099. The first and the last are looked
    // up, so a list cut short at either end would show.
    EXPECT_NO_THROW(AddExempt(validation, 1000, std::make_index_sequence<100>()));
    EXPECT_TRUE(validation.isExempt(1000));
    EXPECT_TRUE(validation.isExempt(1099));

    Gui_Dialog_Validation other;
    try {
        // One id too many, 2000 to 2100. The exception reports the allowed range 1 to 100 and the
        // attempted 101.
        AddExempt(other, 2000, std::make_index_sequence<101>());
        ADD_FAILURE() << "no exception";
    } catch (Exc_Out_Of_Range* e) {
        EXPECT_EQ(1, e->GetLowerBound());
        EXPECT_EQ(100, e->GetUpperBound());
        EXPECT_EQ(101, e->GetAttempted());
        // The exception is thrown as a pointer, and the handler that ends it has to release it
        // through Delete.
        e->Delete();
    }
    // Not even the first id was kept, so a refused call leaves the object as it was. Cancel is
    // exempt in it without ever having been added.
    EXPECT_FALSE(other.isExempt(2000));
    EXPECT_TRUE(other.isExempt(IDCANCEL));
}

TEST_F(GuiDialog, ModalOKTakesTheFieldsAndGivesTheRecordItsHostBack) {
    // Never created as a window; its address alone matters, as the host the record has before the
    // dialog opens and must have again afterwards.
    CWnd previousHost;
    record.setContained(&previousHost);
    ScriptedDialog dialog(&record, nullptr, false);
    CWnd* hostWhileOpen = nullptr;
    // The steps are set before DoModal, which does not return until the dialog has ended. What
    // they capture by reference therefore stays alive while they run.
    dialog.steps = {
        [&](ScriptedDialog& d) {
            hostWhileOpen = record.getContained();
            d.SetDlgItemText(IDC_GT_NAME, "Bob");
            d.SetDlgItemText(IDC_GT_COUNT, "42");
            d.CheckDlgButton(IDC_GT_FLAG, BST_CHECKED);
        },
        [](ScriptedDialog& d) { d.Click(IDOK); },
    };
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(&dialog, hostWhileOpen);
    // Name, count and flag as entered, with nothing after the last bar.
    EXPECT_EQ("Bob/42/1/", record.Contents());
    EXPECT_EQ(&previousHost, record.getContained());
    EXPECT_EQ("init ok", kv_test::Joined(journal));
}

TEST_F(GuiDialog, ModalOKWithAnInvalidControlStaysOpenWithTheFocusThere) {
    ScriptedDialog dialog(&record, nullptr, false);
    // Both results start with values that fail the test, so a second step that never ran cannot
    // pass unnoticed.
    bool openAfterOK = false;
    int focusAfterOK = 0;
    dialog.steps = {
        [](ScriptedDialog& d) {
            d.SetDlgItemText(IDC_GT_COUNT, "1000");
            d.Click(IDOK);
        },
        [&](ScriptedDialog& d) {
            // ContinueModal turns FALSE once the modal loop has been told to end. Asked here,
            // after the refused OK but before DoModal returns, it tells whether that OK closed the
            // dialog.
            openAfterOK = d.ContinueModal() != FALSE;
            focusAfterOK = FocusedId();
            d.SetDlgItemText(IDC_GT_COUNT, "100");
            d.Click(IDOK);
        },
    };
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(openAfterOK);
    EXPECT_EQ(IDC_GT_COUNT, focusAfterOK);
    // One move of the focus for the refused OK, and none for the accepted one with 100.
    EXPECT_EQ((std::vector<int>{IDC_GT_COUNT}), dialog.focusMoves);
    EXPECT_EQ(100, record.count);
}

TEST_F(GuiDialog, CancelIsNeverCheckedAndKeepsTheRecord) {
    ScriptedDialog dialog(&record, nullptr, false);
    dialog.steps = {
        [](ScriptedDialog& d) {
            d.SetDlgItemText(IDC_GT_COUNT, "1000");
            ::SetFocus(d.GetDlgItem(IDC_GT_COUNT)->m_hWnd);
        },
        [](ScriptedDialog& d) { d.Click(IDCANCEL); },
    };
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    // Neither the refused 1000 nor any other text reached the record, and below, no focus move or
    // message box shows that Cancel was pressed without a check of the edit.
    EXPECT_EQ("Ann/7/0/", record.Contents());
    EXPECT_TRUE(dialog.focusMoves.empty());
    EXPECT_TRUE(kv_test::TakeRecordedBoxes().empty());
}

TEST_F(GuiDialog, ModelessOKTakesTheFieldsAndTheDialogGoesWithItsRecord) {
    bool dialogDeleted = false;
    // Taken before the record is made, so that the same number at the end means the record was
    // deleted.
    const int liveBefore = Test_Entry::live;
    Test_Entry* owned = new Test_Entry;
    owned->name = "Ann";
    // With true the dialog owns the record, which therefore comes from new and is not deleted by
    // the test.
    WatchedDialog* dialog = new WatchedDialog(owned, nullptr, true);
    dialog->deleted = &dialogDeleted;
    ASSERT_TRUE(dialog->createModeless());
    EXPECT_TRUE(dialog->IsWindowVisible());
    // A text set by the program is not held to an edit's limit for typing, so an overlong note
    // gets in and is left for OK to refuse.
    dialog->SetDlgItemText(IDC_GT_NOTE, "a note longer than twenty characters");  // the exchange refuses it
    dialog->SetDlgItemText(IDC_GT_NAME, "Bob");
    ::SendMessageA(::GetDlgItem(dialog->m_hWnd, IDOK), BM_CLICK, 0, 0);
    kv_test::PumpPending();
    EXPECT_FALSE(dialogDeleted);
    EXPECT_EQ(1u, kv_test::TakeRecordedBoxes().size());

    dialog->SetDlgItemText(IDC_GT_NOTE, "short");
    ::SendMessageA(::GetDlgItem(dialog->m_hWnd, IDOK), BM_CLICK, 0, 0);
    kv_test::PumpPending();
    // From here the dialog pointer is dead; the outcome is read from the local flag and from the
    // count of live records.
    EXPECT_TRUE(dialogDeleted);
    EXPECT_EQ(liveBefore, Test_Entry::live);
}

TEST_F(GuiDialog, HelpAboutAControlAndTheHelpButtonReachTheHelp) {
    WatchedDialog* dialog = new WatchedDialog(&record, nullptr, false);
    ASSERT_TRUE(dialog->createModeless());
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = IDC_GT_NAME;
    info.hItemHandle = ::GetDlgItem(dialog->m_hWnd, IDC_GT_NAME);
    // This number must arrive as the data of the popup help, which shows that the context comes
    // from the HELPINFO and not from the record.
    info.dwContextId = 1234;
    // F1 on a control: the control passes WM_HELP on to its dialog.
    ::SendMessageA(static_cast<HWND>(info.hItemHandle), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    // SendMessage returns after the command is handled, so the record's context can change between
    // two presses: 77 opens that topic, 0 falls back to the help finder.
    record.helpContext = 77;
    dialog->SendMessage(WM_COMMAND, IDHELP);
    record.helpContext = 0;
    dialog->SendMessage(WM_COMMAND, IDHELP);

    const std::vector<kv_test::RecordedHelp> help = kv_test::TakeRecordedHelp();
    // Stops the test if a call is missing, as the entries are indexed below. The owner is compared
    // while the dialog still exists, before DestroyWindow deletes it.
    ASSERT_EQ(3u, help.size());
    EXPECT_EQ(static_cast<UINT>(HELP_CONTEXTPOPUP), help[0].command);
    EXPECT_EQ(1234u, help[0].data);
    EXPECT_EQ(dialog->m_hWnd, help[0].owner);
    EXPECT_EQ(static_cast<UINT>(HELP_CONTEXT), help[1].command);
    EXPECT_EQ(77u, help[1].data);
    EXPECT_EQ(static_cast<UINT>(HELP_FINDER), help[2].command);
    dialog->DestroyWindow();
}
