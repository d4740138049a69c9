// The icon column of a table: one item per record with its own copy, the first selected, items
// as high as an icon and a margin, the selected item drawn on the highlight colour.
#include <gtest/gtest.h>

#include <windows.h>

#include "classes/win32/gui/lists/gui_container_listbox.h"
#include "list_test_rows.h"
#include "list_test_support.h"

namespace {

class Icon_Row : public kv_test::Test_Row, public Gui_ListBox_Interface {
public:
    using Test_Row::Test_Row;
    HICON getIcon() override { return ::LoadIcon(nullptr, IDI_APPLICATION); }
    Gfc_Contained* Clone(bool copyContents) const override { return copyContents ? new Icon_Row(*this) : new Icon_Row; }
    void Assign(const Gfc_Contained& other) override { *this = Gfc_Reference_Cast<const Icon_Row>(other); }
};

class Icon_Table : public Frm_Container<Icon_Row> {
public:
    Icon_Table() : Frm_Container<Icon_Row>(Frm_Storage_Memory) {}
};

}  // namespace

TEST(ContainerListBox, ShowsOneIconItemPerRecordWithTheFirstSelected) {
    kv_test::List_Host host;
    Gui_Container_ListBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 60, 200), &host, 300));
    EXPECT_EQ(static_cast<DWORD>(WS_BORDER | LBS_OWNERDRAWFIXED), box.GetStyle() & (WS_BORDER | LBS_OWNERDRAWFIXED));
    Icon_Table table;
    for (const char* name : {"one", "two", "three"}) {
        Icon_Row row(name, 1);
        table.Insert(&row);
    }
    EXPECT_EQ(nullptr, box.setContainer(&table));
    ASSERT_EQ(3, box.GetCount());
    EXPECT_EQ(0, box.GetCurSel());
    EXPECT_STREQ("two", static_cast<Icon_Row*>(box.getRecord(1))->name);
    EXPECT_NE(static_cast<Gfc_Contained*>(table.GetAt(1)), box.getRecord(1)) << "the item's own copy";
    EXPECT_EQ(::GetSystemMetrics(SM_CYICON) + 4, static_cast<int>(box.SendMessage(LB_GETITEMHEIGHT, 0)));

    // The selected item is drawn on the highlight colour.
    box.UpdateWindow();
    HDC dc = ::GetDC(box.m_hWnd);
    const COLORREF corner = ::GetPixel(dc, 2, 2);
    ::ReleaseDC(box.m_hWnd, dc);
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), corner);

    Icon_Table empty;
    EXPECT_EQ(&table, box.setContainer(&empty));
    EXPECT_EQ(0, box.GetCount());
    EXPECT_EQ(-1, box.GetCurSel());
}
