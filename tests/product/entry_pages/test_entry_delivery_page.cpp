// The "Delivery" page in an entry's properties and in the properties for new entries: what the
// user chooses there is stored with the entry (or the defaults) on OK and put back on Cancel;
// the entry's own page knows its deadline and lets the way of delivering be chosen at once,
// the defaults' page (no queue, no deadline) only with the wizard skipped.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entries/aps_kestravon_entry_container.h"
#include "entries/entry_test_support.h"
#include "entry_pages/aps_entry_pages.h"
#include "settings_pages/page_test_support.h"

using namespace kv_test;

namespace {

using Delivery_Fields = Aps_Instant_Delivery_Settings::Fields_Data;

class EntryDeliveryPage : public EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        TakeRecordedBoxes();
        SetMessageBoxAnswer(IDOK);
        Aps_Kestravon_Entry ann("Ann", "", 1);
        ann.getConnectSettings().setConnectType(Aps_Connect_Settings::PermanentAddress);
        ann.getConnectSettings().setAddress("10.0.0.1");
        Aps_Kestravon_Entry_Container().Insert(&ann);
    }

    // The sheet's entry as the properties and new-entry-defaults commands load it.
    static Aps_Kestravon_Entry Loaded(int mode) {
        Aps_Kestravon_Entry entry;
        if (mode == Aps_Kestravon_Entry::Properties)
            entry = *Aps_Kestravon_Entry_Container().findByName("Ann");
        else
            entry.loadNewEntryDefaults();
        entry.setDialogMode(mode);
        return entry;
    }
    // The delivery settings stored for the entry or the defaults, read afresh.
    static Delivery_Fields StoredFields(int mode) {
        Aps_Kestravon_Entry stored = Loaded(mode);
        return stored.getDeliverySettings().fields();
    }
    static int DeliveryPageIndex(CPropertySheet& sheet) {
        const std::vector<UINT> pages = PageTemplates(sheet);
        const auto found = std::find(pages.begin(), pages.end(), static_cast<UINT>(IDD_APS_DELIVERY));
        return found == pages.end() ? -1 : static_cast<int>(found - pages.begin());
    }
};

const char* ModeName(int mode) { return mode == Aps_Kestravon_Entry::Properties ? "properties" : "new entry defaults"; }

}  // namespace

TEST_F(EntryDeliveryPage, TheChoicesAreStoredWithTheEntryOnOkAndPutBackOnCancel) {
    struct Case {
        int mode;
        int button;
    } cases[] = {
        {Aps_Kestravon_Entry::Properties, IDOK},
        {Aps_Kestravon_Entry::Properties, IDCANCEL},
        {Aps_Kestravon_Entry::NewEntryDefaults, IDOK},
        {Aps_Kestravon_Entry::NewEntryDefaults, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ModeName(c.mode)) + (c.button == IDOK ? ", OK" : ", Cancel"));
        Aps_Kestravon_Entry entry = Loaded(c.mode);
        const Delivery_Fields before = entry.getDeliverySettings().fields();
        Aps_Entry_Pages pages(entry);
        ScriptedSheet sheet(&pages);
        const int index = DeliveryPageIndex(sheet);
        ASSERT_GE(index, 0);
        std::string caption;
        sheet.steps = {
            [index](ScriptedSheet& s) { s.SetActivePage(index); },
            [&](ScriptedSheet& s) {
                caption = TextOf(s.GetActivePage()->m_hWnd);
                // The wizard skipped first: the defaults' page offers the way of delivering
                // only then.
                for (int id : {IDC_APS_SKIP_WIZARD, IDC_APS_QUEUE_FOR_PICKUP, IDC_APS_PROMPT_COVER_NOTE,
                               IDC_APS_KEEP_ON_TOP, IDC_APS_NOTIFY_FAILURE})
                    EXPECT_TRUE(ClickControl(s, id));
                s.Click(c.button);
            },
        };
        ASSERT_EQ(c.button, sheet.DoModal());
        EXPECT_EQ("Delivery", caption);
        const Delivery_Fields& shown = entry.getDeliverySettings().fields();
        if (c.button == IDCANCEL) {
            EXPECT_EQ(before.skipWizard, shown.skipWizard);
            EXPECT_EQ(before.deliveryMode, shown.deliveryMode);
            EXPECT_EQ(before.promptForCoverNote, shown.promptForCoverNote);
            EXPECT_EQ(before.keepOnTop, shown.keepOnTop);
            EXPECT_EQ(before.notifyOnFailure, shown.notifyOnFailure);
            continue;
        }
        Aps_StoreEditedEntry(entry, pages.getOriginalName());
        const Delivery_Fields stored = StoredFields(c.mode);
        EXPECT_EQ(1, stored.skipWizard);
        EXPECT_EQ(Aps_Instant_Delivery_Settings::QueueForPickup, stored.deliveryMode);
        EXPECT_EQ(1, stored.promptForCoverNote);
        EXPECT_EQ(0, stored.keepOnTop);
        EXPECT_EQ(1, stored.notifyOnFailure);
        EXPECT_EQ(1, stored.showProgress) << "what was not touched stays";
        if (c.mode == Aps_Kestravon_Entry::Properties) {
            EXPECT_STREQ("10.0.0.1", Loaded(c.mode).getConnectSettings().getAddress()) << "the other pages' settings stay";
        }
    }
    EXPECT_TRUE(BoxTexts().empty());
    // Ann's own settings and the defaults are kept apart.
    Aps_Kestravon_Entry_Container entries;
    EXPECT_EQ(1, entries.GetCount());
}

TEST_F(EntryDeliveryPage, TheEntrysPageKnowsItsDeadlineTheDefaultsPageDoesNot) {
    struct Case {
        int mode;
        const char* failureLabel;  // the whole label, or its beginning before the deadline
        bool wholeLabel;
        bool modeWithoutSkipping;  // the way of delivering may be chosen with the wizard shown
        bool deadline;             // "Set Deadline..." once failures are to be reported
    } cases[] = {
        {Aps_Kestravon_Entry::Properties, "Noti&fy me if unable to deliver by ", false, true, true},
        {Aps_Kestravon_Entry::NewEntryDefaults, "Noti&fy me if unable to deliver", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ModeName(c.mode));
        Aps_Kestravon_Entry entry = Loaded(c.mode);
        Aps_Entry_Pages pages(entry);
        ScriptedSheet sheet(&pages);
        const int index = DeliveryPageIndex(sheet);
        ASSERT_GE(index, 0);
        std::string label;
        bool deliverNow = false, queue = false, deadline = false;
        sheet.steps = {
            [index](ScriptedSheet& s) { s.SetActivePage(index); },
            [&](ScriptedSheet& s) {
                label = TextOf(Control(s, IDC_APS_NOTIFY_FAILURE));
                deliverNow = IsEnabled(s, IDC_APS_DELIVER_NOW);
                queue = IsEnabled(s, IDC_APS_QUEUE_FOR_PICKUP);
                EXPECT_TRUE(ClickControl(s, IDC_APS_NOTIFY_FAILURE));
                deadline = IsEnabled(s, IDC_APS_SET_DEADLINE);
                s.Click(IDCANCEL);
            },
        };
        ASSERT_EQ(IDCANCEL, sheet.DoModal());
        if (c.wholeLabel) {
            EXPECT_EQ(c.failureLabel, label);
        } else {
            EXPECT_EQ(0u, label.find(c.failureLabel)) << label;
            EXPECT_GT(label.size(), std::string(c.failureLabel).size()) << "the deadline follows";
        }
        EXPECT_EQ(c.modeWithoutSkipping, deliverNow);
        EXPECT_EQ(c.modeWithoutSkipping, queue);
        EXPECT_EQ(c.deadline, deadline);
    }
}
