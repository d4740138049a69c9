// A main frame's placement and docking layout as named records in the registry: the placement
// saved when the frame closes (as the program's frames do) is the record's exact text, and
// the next frame of that name opens shown, minimised or maximised where the last one was; a
// layout saved under a name comes back by that name. Empty names are refused; a record that
// cannot be read is no placement and is written over by the next save.
#include <gtest/gtest.h>

#include <afxext.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "classes/base/exc_logic.h"
#include "classes/records/gfcregif.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "dtk_control_bar.h"
#include "dtk_dock_bar.h"
#include "registry_scratch.h"
#include "support/frame_test_app.h"
#include "support/geometry_print.h"

namespace {

// Names of this test process alone: test programs running at once never meet.
CString RecordName(const char* stem) {
    CString name;
    name.Format("%s %lu", stem, ::GetCurrentProcessId());
    return name;
}

CString TablePath(const char* table, const CString& name) {
    // The path is relative to HKEY_CURRENT_USER. The cleanup and the checks both build it here, so
    // they address the same key.
    return CString(Gfc_Registry_Default_Base_Key) + "\\" + table + "\\" + name;
}

void DeleteTable(const char* table, const CString& name) {
    ::RegDeleteTreeA(HKEY_CURRENT_USER, TablePath(table, name));
    ::RegDeleteKeyA(HKEY_CURRENT_USER, TablePath(table, name));
}

// The record text of a placement, as the store writes it into its value.
std::string PlacementText(const WINDOWPLACEMENT& p) {
    char text[256];
    // A placement of length 44, flags 0, showCmd 1, both points at -1 and the rectangle 100, 50,
    // 740, 530 gives "< 1 >(44 ,0 ,1 ,-1 ,-1 ,-1 ,-1 ,100 ,50 ,740 ,530)". The comparison is
    // exact, so the space before each comma counts.
    std::snprintf(text, sizeof text, "< 1 >(%u ,%u ,%u ,%ld ,%ld ,%ld ,%ld ,%ld ,%ld ,%ld ,%ld)", p.length, p.flags,
                  p.showCmd, p.ptMinPosition.x, p.ptMinPosition.y, p.ptMaxPosition.x, p.ptMaxPosition.y,
                  p.rcNormalPosition.left, p.rcNormalPosition.top, p.rcNormalPosition.right, p.rcNormalPosition.bottom);
    // The stored bytes include the closing NUL. Appending it as a character makes it part of the
    // string's size, which the conversion from char* alone would not.
    return std::string(text) + '\0';
}

// A frame of the program: it keeps its placement when it closes.
class Placement_Frame : public Gui_MainFrame {
public:
    explicit Placement_Frame(const CString& name) : m_name(name) {}

protected:
    afx_msg void OnClose() {
        // The save has to come first: the base handler destroys the window, and after that there
        // is no placement left to read.
        saveWindowPlacement(m_name);
        Gui_MainFrame::OnClose();
    }
    DECLARE_MESSAGE_MAP()

private:
    CString m_name;
};

// Without this entry WM_CLOSE would go straight to the base class, and nothing would be saved.
BEGIN_MESSAGE_MAP(Placement_Frame, Gui_MainFrame)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

Placement_Frame* NewHiddenFrame(const CString& name) {
    // No WS_VISIBLE is passed, so the frame stays hidden until a test shows it or restores a
    // placement. Callers do not delete the frame, because an MFC frame window deletes itself once
    // its window is destroyed.
    auto* frame = new Placement_Frame(name);
    if (!frame->Create(nullptr, "Kestravon", WS_OVERLAPPEDWINDOW)) return nullptr;
    return frame;
}

class MainFrameRecords : public ::testing::Test {
protected:
    void SetUp() override {
        // Process numbers are reused, so a run that broke off may have left records under this
        // very name. The tests that expect no record depend on this cleanup.
        DeleteTable("Window Data", m_name);
        DeleteTable("DockState", m_name);
    }
    void TearDown() override {
        DeleteTable("Window Data", m_name);
        DeleteTable("DockState", m_name);
        // The layout test uses this second name only for loading. Deleting it leaves nothing
        // behind even if a load creates the key.
        DeleteTable("DockState", m_name + " other");
    }
    const CString m_name = RecordName("Frame Records Test");
};

}  // namespace

TEST_F(MainFrameRecords, APlacementSavedOnCloseIsTheRecordTextAndReopensTheFrameAsItWas) {
    struct Case {
        const char* name;
        UINT showCmd;
        bool iconic, zoomed;
    } cases[] = {
        {"shown", SW_SHOWNORMAL, false, false},
        {"minimised", SW_SHOWMINIMIZED, true, false},
        {"maximised", SW_SHOWMAXIMIZED, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Placement_Frame* first = NewHiddenFrame(m_name);
        ASSERT_NE(nullptr, first);
        WINDOWPLACEMENT wanted = {};
        // The system checks this length and refuses the structure if it is wrong; the same holds
        // for the structures that are read back below.
        wanted.length = sizeof wanted;
        wanted.showCmd = c.showCmd;
        wanted.ptMinPosition = {-1, -1};
        wanted.ptMaxPosition = {-1, -1};
        wanted.rcNormalPosition = {100, 50, 740, 530};
        ASSERT_TRUE(first->SetWindowPlacement(&wanted));
        // The expected text is built from what the system reports, not from the values asked for,
        // since the system may adjust them.
        WINDOWPLACEMENT before = {};
        before.length = sizeof before;
        ASSERT_TRUE(::GetWindowPlacement(first->m_hWnd, &before));
        // SendMessage returns only after OnClose has saved the placement and the frame is gone, so
        // first must not be used from here on. The record of an earlier round is still there, and
        // this save has to replace it.
        first->SendMessage(WM_CLOSE);
        EXPECT_TRUE(kv_test::ValueIs(TablePath("Window Data", m_name), "1", REG_BINARY, PlacementText(before)));

        Placement_Frame* next = NewHiddenFrame(m_name);
        ASSERT_NE(nullptr, next);
        // Makes sure that the visibility checked below comes from restoreWindowPlacement and not
        // from Create.
        ASSERT_FALSE(next->IsWindowVisible());
        next->restoreWindowPlacement(m_name);
        EXPECT_TRUE(next->IsWindowVisible());
        EXPECT_EQ(c.iconic, next->IsIconic() != FALSE);
        EXPECT_EQ(c.zoomed, next->IsZoomed() != FALSE);
        WINDOWPLACEMENT after = {};
        after.length = sizeof after;
        ::GetWindowPlacement(next->m_hWnd, &after);
        // The normal rectangle is the one the window returns to, so it stays the same in the
        // minimised and maximised rounds, where the window's actual rectangle differs.
        EXPECT_EQ(CRect(100, 50, 740, 530), CRect(after.rcNormalPosition));
        // DestroyWindow sends no WM_CLOSE, so this frame saves nothing.
        next->DestroyWindow();
    }
}

TEST_F(MainFrameRecords, WithoutASavedPlacementTheFrameIsShownWhereItOpened) {
    Placement_Frame* frame = NewHiddenFrame(m_name);
    ASSERT_NE(nullptr, frame);
    CRect opened;
    // Taken while the frame is still hidden, to compare with its place once shown.
    frame->GetWindowRect(&opened);
    WINDOWPLACEMENT placement = {};
    EXPECT_FALSE(frame->loadWindowPlacement(m_name, placement));
    frame->restoreWindowPlacement(m_name);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_FALSE(frame->IsIconic());
    CRect shown;
    frame->GetWindowRect(&shown);
    EXPECT_EQ(opened, shown);
    frame->DestroyWindow();
}

TEST_F(MainFrameRecords, ADamagedPlacementIsNoPlacementAndTheNextSaveWritesOverIt) {
    // Three numbers are readable and the fourth is not, so reading fails partway through the
    // record, not at its start.
    ASSERT_TRUE(kv_test::WriteRawValue(TablePath("Window Data", m_name), "1", REG_BINARY,
                                       std::string("< 1 >(44 ,0 ,1 ,x") + '\0'));
    Placement_Frame* frame = NewHiddenFrame(m_name);
    ASSERT_NE(nullptr, frame);
    WINDOWPLACEMENT placement = {};
    EXPECT_FALSE(frame->loadWindowPlacement(m_name, placement));
    frame->ShowWindow(SW_SHOWNORMAL);
    // Read before the save and with no change in between, so the saved text must describe this
    // same state.
    WINDOWPLACEMENT now = {};
    now.length = sizeof now;
    ::GetWindowPlacement(frame->m_hWnd, &now);
    frame->saveWindowPlacement(m_name);
    EXPECT_TRUE(kv_test::ValueIs(TablePath("Window Data", m_name), "1", REG_BINARY, PlacementText(now)));
    // A second value would mean that the save had added a record beside the damaged one instead of
    // replacing it.
    EXPECT_FALSE(kv_test::ReadRawValue(TablePath("Window Data", m_name), "2").exists);
    frame->DestroyWindow();
}

TEST_F(MainFrameRecords, EmptyRecordNamesAreRefused) {
    Placement_Frame* frame = NewHiddenFrame(m_name);
    ASSERT_NE(nullptr, frame);
    WINDOWPLACEMENT placement = {};
    // Each call is paired with its name for the failure trace. The lambdas capture by reference,
    // so they must run while the frame and placement exist, as they do in the loop below.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"saveWindowPlacement", [&] { frame->saveWindowPlacement(""); }},
        {"loadWindowPlacement", [&] { frame->loadWindowPlacement("", placement); }},
        {"restoreWindowPlacement", [&] { frame->restoreWindowPlacement(""); }},
        {"saveDockState", [&] { frame->saveDockState(""); }},
        {"loadDockState", [&] { frame->loadDockState(""); }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.first);
        bool refused = false;
        try {
            operation.second();
        } catch (Exc_Bad_Parameter* e) {
            refused = true;
            e->Delete();
        }
        EXPECT_TRUE(refused);
    }
    frame->DestroyWindow();
}

TEST_F(MainFrameRecords, ALayoutSavedUnderANameComesBackByThatNameOnly) {
    kv_test::FrameTestApp app("FrameRecords");
    auto* frame = new Gui_MainFrame(true);
    ASSERT_TRUE(frame->Create(nullptr, "Kestravon", WS_OVERLAPPEDWINDOW));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    {
        // The bars go before their frame.
        DTKControlBar top, side;
        ASSERT_TRUE(top.Create(frame, "top", WS_CHILD | WS_VISIBLE | CBRS_TOP, EXBS_GRIPPER, AFX_IDW_CONTROLBAR_FIRST + 0x40));
        // The bars need different control IDs, because MFC's docking state tells bars apart by ID.
        ASSERT_TRUE(side.Create(frame, "side", WS_CHILD | WS_VISIBLE | CBRS_TOP, EXBS_GRIPPER, AFX_IDW_CONTROLBAR_FIRST + 0x41));
        top.EnableDocking(CBRS_ALIGN_ANY);
        side.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBarEx(&top, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 60);
        frame->DockControlBarEx(&side, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 120);
        frame->RecalcLayout();

        frame->saveDockState(m_name);
        const kv_test::RawValue stored = kv_test::ReadRawValue(TablePath("DockState", m_name), "1");
        ASSERT_TRUE(stored.exists);
        // find gives 0 only when the text begins with this prefix; the rest of the layout is left
        // unchecked.
        EXPECT_EQ(0u, stored.bytes.find("< 1 >(("));

        // The bar moves; the layout of another name, which was never saved, changes nothing.
        frame->DockControlBarEx(&side, AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 120);
        frame->RecalcLayout();
        // Proves that the bar really moved. Had it stayed at the left, the check after the second
        // load would pass without anything being restored.
        ASSERT_EQ(AFX_IDW_DOCKBAR_RIGHT, side.m_pDockBar->GetDlgCtrlID());
        frame->loadDockState(m_name + " other");
        EXPECT_EQ(AFX_IDW_DOCKBAR_RIGHT, side.m_pDockBar->GetDlgCtrlID());

        frame->loadDockState(m_name);
        frame->RecalcLayout();
        EXPECT_EQ(AFX_IDW_DOCKBAR_LEFT, side.m_pDockBar->GetDlgCtrlID());
        // This bar was never moved, so the check shows that loading the layout leaves it docked
        // where it was.
        EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, top.m_pDockBar->GetDlgCtrlID());
    }
    frame->DestroyWindow();
}
