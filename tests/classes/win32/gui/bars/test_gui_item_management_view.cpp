// The item-management view: a file management bar fills the view and its list shows the
// table; the bar and its list see the commands first; records handed over from another
// thread (as the external-updates worker does) appear in the list; a view without a table
// refuses to start.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "bar_test_support.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/bars/gui_container_item_management_view.h"
#include "list_test_rows.h"
#include "list_test_support.h"
#include "support/throws_own.h"

using kv_test::ColumnTexts;
using kv_test::Test_Row;

namespace {

// Each test starts with OLE up, a two-record table and a freshly created view under a host window.
// The tests reach the list through the view's bar, and hand the table over with initialize, a step
// separate from creating the window. TearDown undoes this in reverse: window, leftover messages,
// then OLE.
class ItemManagementView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        // Inserted out of alphabetical order, so that "alpha beta" later can only come from
        // sorting.
        for (const auto& row : {Test_Row("beta", 2), Test_Row("alpha", 1)}) table.Insert(new Test_Row(row));
        view = new Gui_Container_Item_Management_View;  // deletes itself with its window
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 260), &host, AFX_IDW_PANE_FIRST, nullptr));
        // Kept apart from the view because the object is gone once its window is; TearDown asks
        // about this handle before it touches the pointer.
        viewWindow = view->m_hWnd;
    }
    void TearDown() override {
        if (::IsWindow(viewWindow)) view->DestroyWindow();
        kv_test::PumpPending();
        ::OleUninitialize();
    }
    kv_test::FrameTestApp m_app{"ItemManagementView"};
    kv_test::List_Host host;
    kv_test::Test_Row_Table table;
    Gui_Container_Item_Management_View* view = nullptr;
    HWND viewWindow = nullptr;
};

}  // namespace

TEST_F(ItemManagementView, TheBarFillsTheViewAndItsListShowsTheTable) {
    Gui_File_Management_Bar& bar = view->getBar();
    ASSERT_TRUE(bar.m_hWnd);
    EXPECT_EQ(static_cast<int>(Gui_Container_Item_Management_View::kBarId), bar.GetDlgCtrlID());
    EXPECT_TRUE(bar.GetStyle() & WS_CLIPCHILDREN);
    CRect client, barRect;
    view->GetClientRect(&client);
    bar.GetWindowRect(&barRect);
    // GetWindowRect gives screen coordinates, so they are converted before the comparison with the
    // client area, which starts at 0,0.
    view->ScreenToClient(&barRect);
    EXPECT_EQ(client, barRect);

    view->initialize(&table);
    EXPECT_EQ(bar.getListControl(), view->getContainerListControl());
    EXPECT_FALSE(view->isReceivingUpdates()) << "ordinary records start no worker";
    bar.getListControl()->sort(0, true);
    EXPECT_EQ("alpha beta", ColumnTexts(*bar.getListControl(), 0));

    // Starting from the report style makes both commands below cause a visible change.
    bar.getListControl()->setViewStyle(LVS_REPORT);
    view->SendMessage(WM_COMMAND, ID_GUI_VIEW_LIST);
    EXPECT_EQ(LVS_LIST, bar.getListControl()->getViewStyle()) << "the command reached the bar's list";
    view->SendMessage(WM_COMMAND, ID_GUI_BAR_DETAILS_VIEW);
    EXPECT_EQ(LVS_REPORT, bar.getListControl()->getViewStyle()) << "the bar's own command";
}

TEST_F(ItemManagementView, RecordsHandedOverFromAnotherThreadAppearInTheList) {
    view->initialize(&table);
    // The join comes before any pumping, so addRecord must return without waiting for this thread
    // to handle a message. The row is a temporary, gone before the list is looked at.
    std::thread worker([this] { view->addRecord(Test_Row("gamma", 3)); });
    worker.join();
    EXPECT_TRUE(kv_test::PumpUntil([&] { return view->getBar().getListControl()->GetItemCount() == 3; }));
    EXPECT_NE(-1, view->getBar().getListControl()->findItem("gamma"));
}

TEST_F(ItemManagementView, AViewWithoutATableRefusesToStart) {
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Data>([&] { view->initialize(nullptr); }));
    EXPECT_EQ(nullptr, view->getContainer());
}
