// The container combo box: the records of a table as its entries, the remembered entry
// selected again (the first when it is gone), a second pick of the current entry not passed to
// the record, an empty table leaving nothing selected and nothing remembered; and the combo
// toolbar: a fixed number of combo boxes in button places, their notifications passed on to
// the toolbar's parent.
#include <gtest/gtest.h>

#include <windows.h>

#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/gfccast.h"
#include "classes/gui/gui_combobox_interface.h"
#include "classes/records/frmcont.h"
#include "classes/records/frmstore.h"
#include "classes/win32/gui/bars/gui_combobox_toolbar.h"
#include "classes/win32/gui/lists/gui_container_combobox.h"
#include "list_test_support.h"
#include "registry_scratch.h"
#include "support/throws_own.h"

namespace {

// Drives a container combo box and the toolbar that holds such boxes with small named records from
// a table in memory. The fixture fills the table, makes the box on a host window and keeps the
// settings key clean; each test then binds a table and checks selection, remembering or writing
// back. The remembered entry passes through the registry, so it is checked after the box's window
// is destroyed. The settings name carries the process number, which keeps parallel runs apart.
CString ComboSettingsName() { return kv_test::OwnName("Test_Place ComboBox Settings"); }

class Test_Place : public Gfc_Contained, public Gui_ComboBox_Interface {
public:
    Test_Place() = default;
    explicit Test_Place(const char* placeName) : name(placeName) {}
    CString name;
    // Shared by all copies and never reset here; a test sets it to zero before counting.
    inline static int selections = 0;

    std::istream& Read(std::istream& is) override { return is; }
    std::ostream& Write(std::ostream& os) const override { return os; }
    // Case counts, and the name is the whole key, so a temporary record with the right name is
    // enough to find or remove an entry.
    int Compare(const Gfc_Contained& other) const override { return name.Compare(Gfc_Reference_Cast<const Test_Place>(other).name); }
    Gfc_Contained* Clone(bool copyContents) const override { return copyContents ? new Test_Place(*this) : new Test_Place; }
    void Assign(const Gfc_Contained& other) override { *this = Gfc_Reference_Cast<const Test_Place>(other); }

    void getSettingsName(CString& settingsName) override { settingsName = ComboSettingsName(); }
    const CString& getText() override { return name; }
    // Gives indents from 0 to 2: "My Computer" has 11 characters and gets 2, "Work" has 4 and gets
    // 1, "C:\" has 3 and gets 0.
    int getIndent() override { return name.GetLength() % 3; }
    bool selected() override {
        ++selections;
        return true;
    }
};

class Place_Table : public Frm_Container<Test_Place> {
public:
    Place_Table() : Frm_Container<Test_Place>(Frm_Storage_Memory) {}
    Frm_Container_Base* Clone(bool copyContents) override { return copyContents ? new Place_Table(*this) : new Place_Table; }
};

class ContainerComboBox : public ::testing::Test {
protected:
    void SetUp() override {
        Clear();
        for (const char* name : {"Desktop", "My Computer", "C:\\", "Work"}) {
            Test_Place place(name);
            table.Insert(&place);
        }
        ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(10, 10, 210, 200), &host, 15261));
    }
    // The window goes before the key is cleared, because destroying it can store the remembered
    // entry again. Some tests have destroyed it already, hence the check of the handle.
    void TearDown() override {
        if (combo->m_hWnd) combo->DestroyWindow();
        Clear();
    }
    void Clear() {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kv_test::SettingsPath(ComboSettingsName()));
        ::RegDeleteKeyA(HKEY_CURRENT_USER, kv_test::SettingsPath(ComboSettingsName()));
    }
    // Reads through a settings table of its own, so it sees what was stored and not what the combo
    // box still holds in memory.
    CString Remembered() {
        Gui_ComboBox_Settings_Container settings;
        settings.SetQualifier(ComboSettingsName());
        return settings.GetCount() > 0 ? CString(settings.GetFirst()->getText()) : CString("(nothing)");
    }
    kv_test::List_Host host;
    Place_Table table;
    // Declared last and so destroyed first, while the table and the host window still exist.
    std::unique_ptr<Gui_Container_ComboBox> combo = std::make_unique<Gui_Container_ComboBox>();
};

CString SelectedName(Gui_Container_ComboBox& combo) {
    // With nothing selected the cast of a null pointer stays null, and the answer is "(none)".
    auto* place = dynamic_cast<Test_Place*>(combo.getSelectedRecord());
    return place ? place->name : CString("(none)");
}

}  // namespace

TEST_F(ContainerComboBox, TheEntriesAreTheTablesRecordsOwnerDrawn) {
    // SetUp did not ask for this style; the combo box adds it by itself.
    EXPECT_EQ(static_cast<DWORD>(CBS_OWNERDRAWFIXED), combo->GetStyle() & CBS_OWNERDRAWFIXED);
    combo->setContainer(&table, false);
    ASSERT_EQ(4, combo->GetCount());
    EXPECT_STREQ("Desktop", SelectedName(*combo)) << "the first entry without a remembered one";
    EXPECT_EQ(2, combo->findText("C:\\"));
    EXPECT_EQ(-1, combo->findText("c:\\")) << "texts match exactly";
    EXPECT_TRUE(combo->selectRecord(Test_Place("Work")));
    EXPECT_STREQ("Work", SelectedName(*combo));
    EXPECT_FALSE(combo->selectRecord(Test_Place("Elsewhere")));
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Cast>([&] {
        // A record that can be stored but lacks Gui_ComboBox_Interface, so it has no text to show.
        // The count checked afterwards proves that the refused record left no entry behind.
        struct Not_An_Entry : Gfc_Contained {
            std::istream& Read(std::istream& is) override { return is; }
            std::ostream& Write(std::ostream& os) const override { return os; }
            int Compare(const Gfc_Contained&) const override { return 0; }
            Gfc_Contained* Clone(bool) const override { return new Not_An_Entry; }
            void Assign(const Gfc_Contained&) override {}
        } record;
        combo->addRecord(record);
    }));
    EXPECT_EQ(4, combo->GetCount());
}

TEST_F(ContainerComboBox, TheRememberedEntryIsSelectedAgainOrTheFirstWhenItWent) {
    combo->setContainer(&table, true);
    combo->setSelection(combo->findText("C:\\"));
    combo->DestroyWindow();
    EXPECT_STREQ("C:\\", Remembered());

    const struct Case {
        const char* name;
        bool removeRemembered;
        const char* selected;
    } cases[] = {{"still there", false, "C:\\"}, {"gone: the first", true, "Desktop"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removeRemembered) {
            Test_Place gone("C:\\");
            table.Remove(&gone);
        }
        Gui_Container_ComboBox again;
        ASSERT_TRUE(again.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 210, 200), &host, 15262));
        again.setContainer(&table, true);
        EXPECT_STREQ(c.selected, SelectedName(again));
        again.setContainer(nullptr, false);
        again.DestroyWindow();
    }
}

TEST_F(ContainerComboBox, PickingTheCurrentEntryAgainIsNotPassedToItsRecord) {
    combo->setContainer(&table, false);
    // Cleared after the table is bound, so that a selection made while filling the box does not
    // count.
    Test_Place::selections = 0;
    EXPECT_TRUE(combo->selectionChanged(0)) << "the current entry";
    EXPECT_EQ(0, Test_Place::selections);
    EXPECT_TRUE(combo->selectionChanged(3));
    EXPECT_EQ(1, Test_Place::selections);
    EXPECT_STREQ("Work", dynamic_cast<Test_Place*>(combo->getCurrentRecord())->name);
    // With four entries the valid indexes run from 0 to 3. Both refused picks must leave the
    // counter at 1.
    EXPECT_FALSE(combo->selectionChanged(4)) << "past the last entry";
    EXPECT_FALSE(combo->selectionChanged(-1));
    EXPECT_EQ(1, Test_Place::selections);
}

TEST_F(ContainerComboBox, AnEmptyTableSelectsNothingAndRemembersNothing) {
    Place_Table empty;
    // Remembering is switched on here, so the missing record below is due to the empty table and
    // not to the setting.
    combo->setContainer(&empty, true);
    EXPECT_EQ(0, combo->GetCount());
    EXPECT_EQ(nullptr, combo->getSelectedRecord());
    combo->DestroyWindow();
    EXPECT_STREQ("(nothing)", Remembered());
}

TEST_F(ContainerComboBox, WriteBackInsertsNewEntriesAndUpdatesTheOthers) {
    combo->setContainer(&table, false);
    combo->addRecord(Test_Place("Zeta"));
    combo->writeBack();
    // Four old entries and one new one make 5; inserting the old ones again instead of updating
    // them would give more.
    EXPECT_EQ(5, table.GetCount());
    Test_Place key("Zeta");
    EXPECT_TRUE(table.Contains(&key));
}

TEST(ComboBoxToolBar, ItHoldsAsManyComboBoxesAsItWasMadeFor) {
    kv_test::List_Host host;
    Gui_ComboBox_ToolBar toolBar(2);
    ASSERT_TRUE(toolBar.Create(&host, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, AFX_IDW_TOOLBAR));
    // Three places for a toolbar made for two boxes: the refusal of the third box below then comes
    // from that limit and not from a missing button.
    for (int i = 0; i < 3; ++i) {
        TBBUTTON placeholder = {};
        placeholder.fsStyle = TBSTYLE_SEP;
        ASSERT_TRUE(toolBar.insertButton(i, &placeholder));
    }
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Exception>([&] { toolBar.getSelectedRecord(0); })) << "not made yet";
    // The refusal must also leave place 0 free, since the loop below puts a box there.
    EXPECT_FALSE(toolBar.addComboBox(0, 7, CRect(0, 0, 150, 120), 15261)) << "no such kind";
    const struct Case {
        int kind;
        DWORD type;
        DWORD sorted;
    } kinds[] = {{Gui_ComboBox_ToolBar::kDropDownList, CBS_DROPDOWNLIST, 0}, {Gui_ComboBox_ToolBar::kSortedDropDown, CBS_DROPDOWN, CBS_SORT}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(toolBar.addComboBox(i, kinds[i].kind, CRect(0, 0, 150, 120), 15261 + i));
        Gui_Container_ComboBox* combo = toolBar.getComboBox(i);
        ASSERT_TRUE(combo && combo->m_hWnd);
        // The type is a value in the two lowest bits, CBS_DROPDOWN being 2 and CBS_DROPDOWNLIST 3,
        // so both bits are compared together; testing for CBS_DROPDOWN alone would match either
        // type.
        EXPECT_EQ(kinds[i].type, combo->GetStyle() & 3);
        EXPECT_EQ(kinds[i].sorted, combo->GetStyle() & CBS_SORT);
        CRect button, placed;
        // The button's rectangle comes in the toolbar's client coordinates but the window's in
        // screen coordinates, so the latter is converted before the left edges are compared.
        toolBar.SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        combo->GetWindowRect(&placed);
        toolBar.ScreenToClient(&placed);
        EXPECT_EQ(button.left, placed.left) << "at the button's left edge";
        EXPECT_EQ(150, button.Width()) << "the button is as wide as the combo box";
    }
    EXPECT_FALSE(toolBar.addComboBox(2, Gui_ComboBox_ToolBar::kDropDownList, CRect(0, 0, 150, 120), 15263)) << "a third";

    // The combo boxes' notifications reach the toolbar's parent.
    host.posted.clear();
    Gui_Container_ComboBox* first = toolBar.getComboBox(0);
    // Sent as the control itself would send it, with its handle in lParam; the host keeps a
    // WM_COMMAND only when that is not zero.
    toolBar.SendMessage(WM_COMMAND, MAKEWPARAM(15261, CBN_SELCHANGE), reinterpret_cast<LPARAM>(first->m_hWnd));
    ASSERT_EQ(1u, host.posted.size());
    EXPECT_EQ(static_cast<WPARAM>(MAKEWPARAM(15261, CBN_SELCHANGE)), host.posted[0].wParam);
    ASSERT_NE(nullptr, toolBar.getToolTipControl());
    EXPECT_GE(toolBar.getToolTipControl()->SendMessage(TTM_GETTOOLCOUNT), 2) << "each combo box has its tip";
}
