// The "Delivery" page of an entry and its three notification dialogs: controls enabled by the
// choices shown, choices stored on OK, an address required before a mail notice can be
// chosen, the user's own e-mail unique name proposed, and a dialog's Cancel losing nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "entries/entry_test_support.h"
#include "settings/aps_user_info.h"
#include "settings_pages/aps_delivery_pages.h"
#include "settings_pages/page_test_support.h"
#include "support/dialog_script.h"

using namespace kv_test;

namespace {

// Drives the delivery page and its notification dialogs through their controls and then compares
// what the windows showed with what the settings record holds. Page tests give ScriptedSheet a
// step that clicks, copies control states into locals and closes the sheet, so the expectations
// can run after DoModal, when the windows are gone. Dialog tests register a Dialog_Script before
// the call that opens the dialog, because that call returns only once the dialog has closed. The
// record is made anew for each case, so no case inherits another's choices.
void Click(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
void TypeInto(HWND dialog, int id, const char* text) { ::SetDlgItemTextA(dialog, id, text); }
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

class DeliveryPage : public EntryScratchTest {
protected:
    // Ends the dialog script before the base fixture cleans up. The failure dialog's test relies
    // on this, as it does not end its script itself, and so does a test that leaves early through
    // an ASSERT.
    void TearDown() override {
        EndDialogScript();
        EntryScratchTest::TearDown();
    }
    // Stores a user record with just the unique name set, through a container local to this call.
    // The name must be in place before the dialog opens, since the dialog takes its proposed
    // address from it.
    static void SetOwnUniqueName(const char* name) {
        Aps_User_Info own;
        own.setUniqueName(name);
        Aps_User_Info_Container users;
        Aps_StoreAsFirst(users, own);
    }
};

}  // namespace

TEST_F(DeliveryPage, ControlsAreEnabledByTheChoicesShown) {
    struct Case {
        const char* what;
        // Clicked in the order listed. Skipping comes before queueing because the mode choices are
        // disabled until skipping is chosen.
        std::vector<int> clicks;  // on a new record's page
        bool mode, showProgress, notifyOther, otherButton, successButton, failureButton;
    };
    // The third row traced: skipping enables the two mode choices, then queueing disables the
    // progress box and enables the box for the other person. That box's own button stays disabled
    // because the box is not yet checked.
    const Case cases[] = {
        {"new record: the mode waits for skipping", {}, false, true, false, false, false, false},
        {"skipping frees the mode", {IDC_APS_SKIP_WIZARD}, true, true, false, false, false, false},
        {"queueing: other person instead of progress",
         {IDC_APS_SKIP_WIZARD, IDC_APS_QUEUE_FOR_PICKUP}, true, false, true, false, false, false},
        {"success box opens its dialog's button", {IDC_APS_NOTIFY_SUCCESS}, false, true, false, false, true, false},
        {"failure box opens its dialog's button", {IDC_APS_NOTIFY_FAILURE}, false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Aps_Instant_Delivery_Settings settings("Ann");
        Aps_Delivery_Pages pages(settings);
        ScriptedSheet sheet(&pages);
        // Each local starts as the opposite of what is expected, so a step that never ran fails
        // the case instead of passing on default values.
        bool mode = !c.mode, progress = !c.showProgress, other = !c.notifyOther, otherButton = !c.otherButton,
             success = !c.successButton, failure = !c.failureButton, deadline = true;
        std::string failureLabel;
        sheet.steps = {[&](ScriptedSheet& s) {
            for (int id : c.clicks) EXPECT_TRUE(ClickControl(s, id));
            // Yields true only when both mode choices are enabled, as they are meant to change
            // together.
            mode = IsEnabled(s, IDC_APS_DELIVER_NOW) && IsEnabled(s, IDC_APS_QUEUE_FOR_PICKUP);
            progress = IsEnabled(s, IDC_APS_SHOW_PROGRESS);
            other = IsEnabled(s, IDC_APS_NOTIFY_OTHER);
            otherButton = IsEnabled(s, IDC_APS_OTHER_NOTIFICATION);
            success = IsEnabled(s, IDC_APS_SUCCESS_NOTIFICATION);
            failure = IsEnabled(s, IDC_APS_FAILURE_NOTIFICATION);
            deadline = IsEnabled(s, IDC_APS_SET_DEADLINE);
            failureLabel = TextOf(Control(s, IDC_APS_NOTIFY_FAILURE));
            // Closes the sheet, which lets DoModal return. The states have to be read before this.
            s.Click(IDCANCEL);
        }};
        sheet.DoModal();
        EXPECT_EQ(c.mode, mode);
        EXPECT_EQ(c.showProgress, progress);
        EXPECT_EQ(c.notifyOther, other);
        EXPECT_EQ(c.otherButton, otherButton);
        EXPECT_EQ(c.successButton, success);
        EXPECT_EQ(c.failureButton, failure);
        EXPECT_FALSE(deadline) << "the page has no deadline of its own";
        EXPECT_EQ("Noti&fy me if unable to deliver", failureLabel);
    }
}

TEST_F(DeliveryPage, TheChoicesAreStoredOnOkAndLostOnCancel) {
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        Aps_Instant_Delivery_Settings settings("Ann");
        Aps_Delivery_Pages pages(settings);
        ScriptedSheet sheet(&pages);
        // Skipping is clicked first, or the queue choice would still be disabled. Each check box
        // is clicked once and so flips from its starting value.
        sheet.steps = {[button](ScriptedSheet& s) {
            for (int id : {IDC_APS_SKIP_WIZARD, IDC_APS_QUEUE_FOR_PICKUP, IDC_APS_PROMPT_COVER_NOTE, IDC_APS_KEEP_ON_TOP,
                           IDC_APS_NOTIFY_FAILURE})
                EXPECT_TRUE(ClickControl(s, id));
            s.Click(button);
        }};
        sheet.DoModal();
        const auto& f = settings.fields();
        const bool kept = button == IDOK;
        EXPECT_EQ(kept ? 1 : 0, f.skipWizard);
        EXPECT_EQ(kept ? 1 : 0, f.deliveryMode);
        EXPECT_EQ(kept ? 1 : 0, f.promptForCoverNote);
        // This flag starts set, so the one click clears it: 0 after OK, and still 1 after Cancel.
        EXPECT_EQ(kept ? 0 : 1, f.keepOnTop);
        EXPECT_EQ(kept ? 1 : 0, f.notifyOnFailure);
        // Queueing disables the progress box but does not clear it, so the stored value stays 1
        // with either button.
        EXPECT_EQ(1, f.showProgress);
    }
}

TEST_F(DeliveryPage, AMailNoticeNeedsAnAddressAndTheOwnEmailNameIsProposed) {
    struct Case {
        const char* ownName;
        const char* typed;  // null: nothing typed after checking the mail box
        // Whether OK is enabled right after the mail box is checked, before any typing.
        bool okAfterCheck;
        std::string proposed;
        bool okAtEnd;
    };
    const Case cases[] = {
        {"", nullptr, false, "", false},
        {"ann-pc", nullptr, false, "", false},  // not an e-mail address: nothing proposed
        {"ann@example.org", nullptr, true, "ann@example.org", true},
        {"", "bob@example.org", false, "", true},
        {"", "   ", false, "", false},
    };
    for (const Case& c : cases) {
        // A null cannot be appended to a std::string, so a dash stands in for it in the trace.
        SCOPED_TRACE(std::string(c.ownName) + " / " + (c.typed ? c.typed : "-"));
        SetOwnUniqueName(c.ownName);
        Aps_Instant_Delivery_Settings settings("Ann");
        Aps_Delivery_Pages pages(settings);
        bool addressBefore = true, okAfterCheck = !c.okAfterCheck, okAtEnd = !c.okAtEnd;
        std::string proposed;
        Dialog_Script script{"Success Notification", [&](HWND dialog) {
                                 // Read before the mail box is clicked, because that click is what
                                 // enables the address field.
                                 addressBefore = Enabled(dialog, IDC_APS_NOTIFY_ADDRESS);
                                 Click(dialog, IDC_APS_NOTIFY_MAIL);
                                 okAfterCheck = Enabled(dialog, IDOK);
                                 char text[128] = "";
                                 ::GetDlgItemTextA(dialog, IDC_APS_NOTIFY_ADDRESS, text, sizeof text);
                                 // Copied before anything is typed, so it holds only what the
                                 // dialog itself filled in.
                                 proposed = text;
                                 if (c.typed) TypeInto(dialog, IDC_APS_NOTIFY_ADDRESS, c.typed);
                                 okAtEnd = Enabled(dialog, IDOK);
                                 Click(dialog, IDCANCEL);
                             }};
        // Must come before the edit call, which does not return until the script has closed the
        // dialog.
        WhenDialogOpens(script);
        EXPECT_FALSE(pages.editSuccessNotification(nullptr));
        EndDialogScript();
        // Without this check a dialog that never opened would show up only as a row of puzzling
        // mismatches. The assertion ends the whole test, so later rows are not run either.
        ASSERT_TRUE(script.ran);
        EXPECT_FALSE(addressBefore) << "the address waits for its mail box";
        EXPECT_EQ(c.okAfterCheck, okAfterCheck);
        EXPECT_EQ(c.proposed, proposed);
        EXPECT_EQ(c.okAtEnd, okAtEnd);
        EXPECT_EQ(0, settings.fields().successMail) << "Cancel keeps the record as it was";
        EXPECT_TRUE(settings.fields().successAddress.IsEmpty());
    }
}

TEST_F(DeliveryPage, TheFailureDialogHandsItsChoicesOverOnOk) {
    Aps_Instant_Delivery_Settings settings("Ann");
    Aps_Delivery_Pages pages(settings);
    // The pop-up box starts checked, so its click clears it, while the mail box starts clear and
    // becomes set. That is why 0 is expected for the pop-up and 1 for mail.
    Dialog_Script script{"Failure Notification", [](HWND dialog) {
                             Click(dialog, IDC_APS_NOTIFY_POPUP);
                             Click(dialog, IDC_APS_NOTIFY_MAIL);
                             TypeInto(dialog, IDC_APS_NOTIFY_ADDRESS, " ann@example.org ");
                             Click(dialog, IDOK);
                         }};
    WhenDialogOpens(script);
    EXPECT_TRUE(pages.editFailureNotification(nullptr));
    ASSERT_TRUE(script.ran);
    EXPECT_EQ(0, settings.fields().failurePopUp);
    EXPECT_EQ(1, settings.fields().failureMail);
    // The address was typed with a blank on both sides and is stored without them.
    EXPECT_EQ(CString("ann@example.org"), settings.fields().failureAddress);
    EXPECT_EQ(1, settings.fields().successPopUp) << "the success choices are not the failure dialog's";
}

TEST_F(DeliveryPage, NotifyingTheOtherPersonAsksForTheirAddressAtOnce) {
    struct Case {
        const char* what;
        const char* typed;  // null: the dialog is cancelled
        // Expected state, after the dialog has closed, of the box itself and of the button that
        // opens the dialog again.
        bool checked, button;
        CString address;
    };
    const Case cases[] = {
        {"address given", "bob@example.org", true, true, "bob@example.org"},
        {"cancelled: the box cannot stay checked", nullptr, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Aps_Instant_Delivery_Settings settings("Ann");
        // Skipping and queueing are set in the record up front, because the box for the other
        // person is enabled only with both.
        settings.fields().skipWizard = 1;
        settings.fields().deliveryMode = Aps_Instant_Delivery_Settings::QueueForPickup;
        Aps_Delivery_Pages pages(settings);
        bool okEmpty = true;
        Dialog_Script script{"Notify Other Person to Pick Up Files", [&](HWND dialog) {
                                 // Read before typing, while the address is still empty.
                                 okEmpty = Enabled(dialog, IDOK);
                                 if (c.typed) {
                                     TypeInto(dialog, IDC_APS_NOTIFY_ADDRESS, c.typed);
                                     Click(dialog, IDOK);
                                 } else {
                                     Click(dialog, IDCANCEL);
                                 }
                             }};
        ScriptedSheet sheet(&pages);
        bool checked = !c.checked, button = !c.button;
        sheet.steps = {[&](ScriptedSheet& s) {
            WhenDialogOpens(script);
            // Checking the box opens the dialog, so this click returns only after the script has
            // closed it. The two states read next therefore show the outcome of the dialog, not
            // the moment of the click.
            EXPECT_TRUE(ClickControl(s, IDC_APS_NOTIFY_OTHER));
            checked = IsChecked(s, IDC_APS_NOTIFY_OTHER);
            button = IsEnabled(s, IDC_APS_OTHER_NOTIFICATION);
            // The sheet is closed with OK in both cases. The cancelled case thus shows that
            // nothing was left to store, not that the sheet dropped it.
            s.Click(IDOK);
        }};
        sheet.DoModal();
        EndDialogScript();
        ASSERT_TRUE(script.ran);
        EXPECT_FALSE(okEmpty) << "no OK without an address";
        EXPECT_EQ(c.checked, checked);
        EXPECT_EQ(c.button, button);
        EXPECT_EQ(c.checked ? 1 : 0, settings.fields().notifyOtherPerson);
        EXPECT_EQ(c.address, settings.fields().otherPersonAddress);
    }
}
