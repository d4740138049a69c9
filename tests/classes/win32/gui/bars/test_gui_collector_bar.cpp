// The collector bar: its three drop buttons (ids 575, 15242, 15263) stand in a column left of
// the file list, the icon button never shorter than 32 pixels; a file dropped on a button
// goes to the button's table and reaches the bar as WM_COMMAND (id, 0x73FF); the queue button
// toggles on a click.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "bar_test_support.h"
#include "classes/win32/gui/bars/gui_collector_bar.h"
#include "list_test_rows.h"

namespace {

// A collector bar that keeps the control notifications its buttons post.
class Recording_Collector_Bar : public Gui_Collector_Bar {
public:
    // Each entry holds the raw wParam and lParam of one notification, in the order of arrival, so
    // a test can check both the count and the exact values.
    std::vector<std::pair<WPARAM, LPARAM>> commands;

protected:
    // A control's WM_COMMAND carries the control's window handle in lParam, while menu and
    // accelerator commands carry zero there, so the test on lParam keeps those out of the list.
    // The message is recorded before it goes on to the base class, which still handles it as
    // usual.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && lParam != 0) commands.emplace_back(wParam, lParam);
        return Gui_Collector_Bar::WindowProc(message, wParam, lParam);
    }
};

// A table that takes file drops and counts them.
class Counting_Table : public kv_test::Test_Row_Table {
public:
    int drops = 0;
    // The BOOL return carries a drop effect here: DROPEFFECT_COPY when the data offers a file list
    // (CF_HDROP), 0 to refuse.
    BOOL CanAcceptDrop(COleDataObject* data, DWORD) override { return data->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : 0; }
    int DoDrop(COleDataObject*, DWORD, DWORD, DWORD, POINT) override {
        ++drops;
        return DROPEFFECT_COPY;
    }
};

class CollectorBar : public ::testing::Test {
protected:
    // Drop targets can only be registered on a thread where OLE is initialized, so this has to
    // come before any bar is created. A failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr))); }
    void TearDown() override { ::OleUninitialize(); }
    kv_test::FrameTestApp m_app{"CollectorBar"};
};

}  // namespace

TEST_F(CollectorBar, ItsButtonsHaveTheirIdsStylesAndCaptions) {
    // The bar is declared before the frame. Locals are destroyed in reverse order, so the frame
    // goes first, while the bar object still exists.
    Recording_Collector_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(f.Create(bar));
    struct Case {
        UINT id;
        const char* caption;
        DWORD typeBits;  // the low byte of the style
        const CRuntimeClass* kind;
    } cases[] = {
        {575, "", BS_OWNERDRAW | BS_ICON, RUNTIME_CLASS(Gui_Drop_Button)},
        {15242, "&Deliver Now", BS_OWNERDRAW, RUNTIME_CLASS(Gui_Drop_Button)},
        {15263, "&Queue for Pickup", BS_OWNERDRAW, RUNTIME_CLASS(Gui_State_Button)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CWnd* button = bar.GetDlgItem(static_cast<int>(c.id));
        ASSERT_NE(nullptr, button);
        // GetDlgItem can hand back a temporary CWnd for a window that no C++ object is attached
        // to. The permanent map holds attached objects only, so the class check below looks at the
        // bar's real button object.
        CWnd* permanent = CWnd::FromHandlePermanent(button->m_hWnd);
        ASSERT_NE(nullptr, permanent);
        EXPECT_TRUE(permanent->IsKindOf(c.kind));
        CString caption;
        button->GetWindowText(caption);
        EXPECT_STREQ(c.caption, caption);
        // BS_OWNERDRAW is 0x0B and BS_ICON is 0x40, so the icon button must show 0x4B here and the
        // two captioned buttons 0x0B.
        EXPECT_EQ(c.typeBits, button->GetStyle() & 0xFF);
        EXPECT_TRUE(button->GetStyle() & WS_CLIPCHILDREN);
        EXPECT_TRUE(button->GetExStyle() & WS_EX_ACCEPTFILES);
    }
    // Comparing handles shows that the buttons share the bar's one caption font; a second font
    // with equal attributes would fail.
    EXPECT_EQ(bar.getDeliverButton().GetFont()->GetSafeHandle(), bar.getCaptionFont().GetSafeHandle());
    EXPECT_EQ(bar.getQueueButton().GetFont()->GetSafeHandle(), bar.getCaptionFont().GetSafeHandle());
    LOGFONT font = {};
    bar.getCaptionFont().GetLogFont(&font);
    EXPECT_STREQ("MS Sans Serif", font.lfFaceName);
    HDC screen = ::GetDC(nullptr);
    // A negative lfHeight gives the character height without the internal leading. At 96 dots per
    // inch, 8 * 96 / 72 is 10.67, which MulDiv rounds to 11, so -11 is expected.
    EXPECT_EQ(-::MulDiv(8, ::GetDeviceCaps(screen, LOGPIXELSY), 72), font.lfHeight) << "8 points";
    ::ReleaseDC(nullptr, screen);
    EXPECT_NE(nullptr, bar.getStatusBar()) << "the collector's list has a status bar";
}

TEST_F(CollectorBar, TheButtonsStandInAColumnLeftOfTheList) {
    const struct Case {
        const char* name;
        int height;
    } cases[] = {{"a tall bar", 300}, {"a short bar: the icon button keeps 32 pixels", 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording_Collector_Bar bar;
        kv_test::Bar_Frame f;
        ASSERT_TRUE(f.Create(bar, 0, c.height));
        // Sent, not posted, so the layout for a width of 500 has been done by the time the child
        // rectangles are read.
        bar.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(500, c.height));
        Gui_Container_List_Control& list = *bar.getListControl();
        const CRect listRect = kv_test::ChildRect(list);
        const CRect deliver = kv_test::ChildRect(bar.getDeliverButton());
        const CRect queue = kv_test::ChildRect(bar.getQueueButton());
        const CRect icon = kv_test::ChildRect(bar.getIconButton());
        // Both captioned buttons get the same width, so the wider of the two captions decides how
        // far the list moves. With a frame width of 4 and an ideal width of 100, the list starts
        // at 104, the captioned buttons run from 5 to 99 and the icon button from 0 to 103.
        const int ideal = std::max(bar.getDeliverButton().getIdealSize().cx, bar.getQueueButton().getIdealSize().cx);
        const int frameLeft = ::GetSystemMetrics(SM_CXFRAME);
        EXPECT_EQ(frameLeft + ideal, listRect.left) << "the list moved right by the wider caption";
        EXPECT_EQ(5, deliver.left);
        EXPECT_EQ(listRect.left - 5, deliver.right);
        EXPECT_EQ(listRect.top + 1, deliver.top);
        EXPECT_EQ(bar.getDeliverButton().getIdealSize().cy, deliver.Height());
        EXPECT_EQ(deliver.bottom + 5, queue.top);
        EXPECT_EQ(deliver.left, queue.left);
        EXPECT_EQ(deliver.right, queue.right);
        EXPECT_EQ(0, icon.left);
        EXPECT_EQ(listRect.left - 1, icon.right);
        EXPECT_EQ(queue.bottom + 1, icon.top);
        EXPECT_GE(icon.Height(), Gui_Collector_Bar::kIconButtonMinHeight);
        // The icon button reaches down to the list's bottom unless that leaves it under 32 pixels.
        // With its top at 60, a list bottom of 280 gives 280, but a list bottom of 30 gives 92,
        // below the list.
        EXPECT_EQ(std::max(static_cast<int>(listRect.bottom), static_cast<int>(icon.top) + 32), static_cast<int>(icon.bottom));
        // The status bar spans the list's width under it.
        const CRect status = kv_test::ChildRect(*bar.getStatusBar());
        EXPECT_EQ(listRect.left, status.left);
        EXPECT_EQ(listRect.Width(), status.Width());
        EXPECT_EQ(listRect.bottom, status.top);
    }
}

TEST_F(CollectorBar, AFileDroppedOnAButtonGoesToItsTableAndTheBarHearsOfIt) {
    Recording_Collector_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(f.Create(bar));
    Gui_Drop_Button* buttons[] = {&bar.getIconButton(), &bar.getDeliverButton(), &bar.getQueueButton()};
    for (Gui_Drop_Button* button : buttons) {
        SCOPED_TRACE(button->GetDlgCtrlID());
        bar.commands.clear();
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE),
                  kv_test::DropFileOn(button->getDropTarget(), *button, "C:\\one.txt"))
            << "no table yet: refused";
        // Pending messages are delivered first; otherwise an empty list could just mean that a
        // posted notification had not arrived yet.
        kv_test::PumpPending();
        EXPECT_TRUE(bar.commands.empty());

        Counting_Table table;
        button->setTable(&table);
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), kv_test::DropFileOn(button->getDropTarget(), *button, "C:\\one.txt"));
        kv_test::PumpPending();
        // The table lives for one pass of the loop but the button lives on, so the pointer is
        // taken back before the table is destroyed.
        button->setTable(nullptr);
        EXPECT_EQ(1, table.drops);
        ASSERT_EQ(1u, bar.commands.size());
        // The low word is the button's id and the high word the notification code. For button 575
        // (0x023F) the value is 0x73FF023F.
        EXPECT_EQ(static_cast<WPARAM>(button->GetDlgCtrlID() | (0x73FF << 16)), bar.commands[0].first);
        EXPECT_EQ(reinterpret_cast<LPARAM>(button->m_hWnd), bar.commands[0].second);
    }
}

TEST_F(CollectorBar, AClickOnTheQueueButtonTogglesItAndTellsTheBar) {
    Recording_Collector_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(f.Create(bar));
    Gui_State_Button& queue = bar.getQueueButton();
    ASSERT_FALSE(queue.isPressed());
    // The point (3, 3) is in client coordinates and lies inside the button for both messages, so
    // press and release make one complete click.
    queue.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    queue.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    kv_test::PumpPending();
    EXPECT_TRUE(queue.isPressed());
    ASSERT_EQ(1u, bar.commands.size());
    // BN_CLICKED is 0, so the whole wParam equals the button's id, 15263.
    EXPECT_EQ(static_cast<WPARAM>(MAKEWPARAM(15263, BN_CLICKED)), bar.commands[0].first);
}
