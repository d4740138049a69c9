// What the hosts of records refuse: an exchange without its exchange object, a record that
// is no record, and the deferred focus and validated controls that records ask of a page.
#include <gtest/gtest.h>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/dialogs/gui_cdps.h"
#include "classes/win32/gui/dialogs/guicddlg.h"
#include "gui_test_record.h"
#include "support/message_pump.h"
#include "support/throws_own.h"

using kv_test::Test_Entry;

namespace {

// The hosts' exchanges, called as their framework would.
class ExposedDialog : public Gui_Contained_Dialog {
public:
    using Gui_Contained_Dialog::Gui_Contained_Dialog;
    // Makes the protected exchange callable with any pointer. UpdateData could not serve here, as
    // it builds an exchange object itself and never passes null.
    void Exchange(CDataExchange* dx) { DoDataExchange(dx); }
};

class ExposedPage : public Gui_Contained_Property_Page {
public:
    using Gui_Contained_Property_Page::Gui_Contained_Property_Page;
    void Exchange(CDataExchange* dx) { DoDataExchange(dx); }
};

// Collects the values in the order the exception gives them: class, method, parameter, reason. The
// field names are left out.
std::vector<std::string> FieldsOf(Exc_Bad_Parameter& e) {
    std::vector<std::string> fields;
    Exc_Bad_Parameter::Fields(e, [&](const char*, const CString& value) { fields.push_back(std::string(value)); });
    return fields;
}

// A record's interface without the record.
class Interface_Only : public Gui_Property_Interface {
public:
    // Adds no page, so a sheet that accepted this object would still gain nothing but the record.
    void addPages(CPropertySheet*) override {}
    CString getTitle() override { return "none"; }
};

}  // namespace

TEST(HostFailures, AnExchangeWithoutItsExchangeObjectIsRefused) {
    Test_Entry record;
    // The dialog is never created as a window; the null argument must be refused before any
    // control is needed.
    ExposedDialog dialog(&record, nullptr, false);
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Parameter>([&] { dialog.Exchange(nullptr); }, [](Exc_Bad_Parameter& e) {
        EXPECT_EQ((std::vector<std::string>{"Gui_Contained_Dialog", "DoDataExchange", "pDX", "cannot be null."}),
                  FieldsOf(e));
    }));
    ExposedPage page(&record, IDD_GT_PAGE_NAME, 0);
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Parameter>([&] { page.Exchange(nullptr); }, [](Exc_Bad_Parameter& e) {
        EXPECT_EQ((std::vector<std::string>{"Gui_Contained_Property_Page", "DoDataExchange", "pDX", "cannot be null."}),
                  FieldsOf(e));
    }));
}

TEST(HostFailures, ASheetTakesOnlyRecords) {
    Test_Entry record;
    // One page, so both counts are 1 before the refused call and any trace of it would show.
    record.pages = {IDD_GT_PAGE_NAME};
    Gui_Contained_Property_Sheet sheet(&record, IDS_GT_TITLE, nullptr, 0);
    Interface_Only notARecord;
    // The object has the interface that addRecord takes but is not a record; the sheet finds this
    // out when it runs and throws before adding anything.
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Cast>([&] { sheet.addRecord(&notARecord); }));
    EXPECT_EQ(1, sheet.getRecordCount());
    EXPECT_EQ(1, sheet.GetPageCount());
}

TEST(HostFailures, APageGivesTheFocusLaterAndChecksTheControlsARecordAsksFor) {
    Test_Entry record;
    record.name = "Ann";
    // This template holds the count and the flag but not the name, which the second focus request
    // below relies on.
    record.pages = {IDD_GT_PAGE_COUNT};
    Gui_Contained_Property_Sheet sheet(&record, IDS_GT_TITLE, nullptr, 0);
    ASSERT_TRUE(sheet.Create());
    Gui_Contained_Property_Page* page = record.getPropertyPage();
    ASSERT_NE(nullptr, page);
    page->postSetFocus(IDC_GT_FLAG);
    // Comes after the valid request and must not displace it: once the queue is pumped, the flag
    // has the focus.
    page->postSetFocus(IDC_GT_NAME);  // not on this page: nothing
    kv_test::PumpPending();
    EXPECT_EQ(::GetDlgItem(page->m_hWnd, IDC_GT_FLAG), ::GetFocus());

    page->addExemptControls(IDC_GT_COUNT, Gui_Dialog_Validation::kEndOfIds);
    EXPECT_TRUE(page->isExempt(IDC_GT_COUNT));
    // Asked of the record, this reaches the page that shows it and takes back the exemption made
    // above. Cancel stays exempt.
    record.addValidatedControl(IDC_GT_COUNT, Gui_Dialog_Validation::kEndOfIds);
    EXPECT_FALSE(page->isExempt(IDC_GT_COUNT));
    EXPECT_TRUE(page->isExempt(IDCANCEL));
    record.enableValidation(false);
    EXPECT_FALSE(page->isValidationEnabled());
    sheet.DestroyWindow();
}
