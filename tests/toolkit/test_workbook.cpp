// The workbook: the tab width from the client and the sheets, the place of each tab (hidden
// sheets leave no gap), clicks on tabs, and the tool tips of titles that do not fit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dtk_control_bar.h"
#include "dtk_workbook.h"
#include "dtk_worksheet.h"
#include "support/frame_test_app.h"
#include "support/frame_test_bars.h"

using namespace kv_test;

namespace {

const UINT IDR_TEST_SHEET = 0x6100;  // no resources: the sheets go without icon and menu

// A sheet that counts its activations.
class CountingSheet : public DTKWorksheet {
public:
    int m_nActivations = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MDIACTIVATE && reinterpret_cast<HWND>(lParam) == m_hWnd) ++m_nActivations;
        return DTKWorksheet::WindowProc(message, wParam, lParam);
    }
};

struct WorkbookFixture {
    FrameTestApp app;
    ScopedFrame<DTKWorkbook> frame;
    std::vector<CountingSheet*> sheets;

    // A workbook whose MDI client is clientWidth pixels wide, in workbook mode.
    bool Create(int clientWidth = 600) {
        if (!frame.Create(CSize(clientWidth, 400))) return false;
        app.m_pMainWnd = frame.get();
        frame->SetWorkbookMode(TRUE);
        // The frame made as wide as the MDI client must be.
        CRect rectFrame;
        frame->GetWindowRect(&rectFrame);
        frame->SetWindowPos(nullptr, 0, 0, rectFrame.Width() + clientWidth - frame->GetClientAreaRect().Width(),
                            rectFrame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        frame->RecalcLayout();
        const int width = frame->GetClientAreaRect().Width();
        EXPECT_EQ(clientWidth, width);
        return width == clientWidth;
    }
    CountingSheet* AddSheet(const char* title) {
        auto* pSheet = new CountingSheet;
        if (!pSheet->LoadFrame(IDR_TEST_SHEET, WS_CHILD | WS_OVERLAPPEDWINDOW, frame.get())) return nullptr;
        pSheet->SetWindowText(title);
        pSheet->ActivateFrame(SW_SHOWNORMAL);
        sheets.push_back(pSheet);
        return pSheet;
    }
    // The tab's outline.
    std::vector<POINT> Polygon(DTKWorksheet* pSheet) {
        POINT points[8] = {};
        int nCount = 0;
        frame->GetTabPolygon(pSheet, points, nCount);
        return std::vector<POINT>(points, points + nCount);
    }
    // A point well inside a sheet's tab.
    CPoint InTab(DTKWorksheet* pSheet) {
        const std::vector<POINT> p = Polygon(pSheet);
        return CPoint((p[0].x + p[5].x) / 2, (p[0].y + p[2].y) / 2);
    }
    void Click(CPoint point) {
        frame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        frame->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    }
};

}  // namespace

TEST(ToolkitWorkbook, TabsShareTheClientsWidthUpToTheMaximum) {
    struct Case {
        int nSheets;
        int clientWidth;
        int nTabWidth;  // (width + 5) / sheets, at most 90
    };
    const Case cases[] = {{10, 600, 60}, {2, 600, 90}, {7, 600, 86}, {1, 600, 90}, {12, 400, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nSheets << " sheets in " << c.clientWidth);
        WorkbookFixture f;
        ASSERT_TRUE(f.Create(c.clientWidth));
        for (int i = 0; i < c.nSheets; ++i) ASSERT_NE(nullptr, f.AddSheet(("Sheet " + std::to_string(i + 1)).c_str()));
        EXPECT_EQ(c.nSheets, f.frame->GetSheetCount());
        EXPECT_EQ(c.nTabWidth, f.frame->GetTabWidth());
        // Each tab stands one width right of the one before.
        const CRect client = f.frame->GetClientAreaRect();
        for (int i = 0; i + 1 < c.nSheets; ++i) {
            SCOPED_TRACE(i);
            if (f.frame->MDIGetActive() == f.sheets[static_cast<size_t>(i)]) continue;
            const std::vector<POINT> p = f.Polygon(f.sheets[static_cast<size_t>(i)]);
            EXPECT_EQ(client.left + i * c.nTabWidth, p[0].x);
            EXPECT_EQ(client.bottom + 4, p[0].y);
            EXPECT_EQ(client.left + (i + 1) * c.nTabWidth, p[5].x);
            // Inactive: 23 high, slanted 2 at the bottom corners.
            EXPECT_EQ(client.bottom + 4 + 21, p[1].y);
            EXPECT_EQ(client.bottom + 4 + 23, p[2].y);
            EXPECT_EQ(p[0].x + 2, p[2].x);
        }
    }
    // Sheets that close give the others their room back.
    WorkbookFixture f;
    ASSERT_TRUE(f.Create(600));
    for (int i = 0; i < 10; ++i) ASSERT_NE(nullptr, f.AddSheet("Sheet"));
    ASSERT_EQ(60, f.frame->GetTabWidth());
    for (int i = 0; i < 8; ++i) f.sheets[static_cast<size_t>(i)]->MDIDestroy();
    EXPECT_EQ(2, f.frame->GetSheetCount());
    EXPECT_EQ(90, f.frame->GetTabWidth());
    EXPECT_EQ(0, f.sheets[8]->m_nTabPosition);
    EXPECT_EQ(1, f.sheets[9]->m_nTabPosition);
}

TEST(ToolkitWorkbook, TheActiveTabIsRaisedAndAHiddenSheetLeavesNoGap) {
    WorkbookFixture f;
    ASSERT_TRUE(f.Create(600));
    CountingSheet* a = f.AddSheet("A");
    CountingSheet* b = f.AddSheet("B");
    CountingSheet* c = f.AddSheet("C");
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(c, f.frame->MDIGetActive());
    const CRect client = f.frame->GetClientAreaRect();
    const int W = f.frame->GetTabWidth();
    ASSERT_EQ(90, W);
    // The active tab: 2 further left, 4 wider, 2 lower.
    const std::vector<POINT> pc = f.Polygon(c);
    EXPECT_EQ(client.left + 2 * W - 2, pc[0].x);
    EXPECT_EQ(client.left + 2 * W - 2 + W + 4, pc[5].x);
    EXPECT_EQ(client.bottom + 4 + 23 + 2, pc[3].y);

    f.frame->MDIActivate(a);
    b->ShowWindow(SW_HIDE);
    EXPECT_EQ(0, f.frame->GetTabPosition(a));
    EXPECT_EQ(-1, f.frame->GetTabPosition(b));
    EXPECT_EQ(1, f.frame->GetTabPosition(c));
    const std::vector<POINT> pcAfter = f.Polygon(c);
    EXPECT_EQ(client.left + W, pcAfter[0].x);
    // The place B's tab had is C's, and nothing answers for B.
    EXPECT_EQ(c, f.frame->SheetAtPoint(f.InTab(c)));
    b->ShowWindow(SW_SHOW);
    EXPECT_EQ(1, f.frame->GetTabPosition(b));
    EXPECT_EQ(2, f.frame->GetTabPosition(c));
}

TEST(ToolkitWorkbook, ClickingATabActivatesItsSheetAndTheActiveTabDoesNothing) {
    WorkbookFixture f;
    ASSERT_TRUE(f.Create(600));
    CountingSheet* a = f.AddSheet("A");
    CountingSheet* b = f.AddSheet("B");
    CountingSheet* c = f.AddSheet("C");
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(c, f.frame->MDIGetActive());
    const int nA = a->m_nActivations, nC = c->m_nActivations;

    // The press marks the tab and activates the sheet; the release clears the mark.
    const CPoint inA = f.InTab(a);
    f.frame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inA.x, inA.y));
    EXPECT_EQ(a, f.frame->MDIGetActive());
    EXPECT_TRUE(a->m_bTabPressed);
    EXPECT_EQ(nA + 1, a->m_nActivations);
    f.frame->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(inA.x, inA.y));
    EXPECT_FALSE(a->m_bTabPressed);

    // The active tab: nothing.
    f.frame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inA.x, inA.y));
    EXPECT_FALSE(a->m_bTabPressed);
    f.frame->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(inA.x, inA.y));
    EXPECT_EQ(nA + 1, a->m_nActivations);
    EXPECT_EQ(nC, c->m_nActivations);
    EXPECT_EQ(a, f.frame->MDIGetActive());

    // Beside the tabs, and out of workbook mode: nothing either.
    const CRect client = f.frame->GetClientAreaRect();
    f.Click(CPoint(client.left + 3 * 90 + 30, client.bottom + 10));
    EXPECT_EQ(a, f.frame->MDIGetActive());
    f.frame->SetWorkbookMode(FALSE);
    f.Click(f.InTab(b));
    EXPECT_EQ(a, f.frame->MDIGetActive());
}

TEST(ToolkitWorkbook, OnlyATitleThatDoesNotFitItsTabHasATip) {
    WorkbookFixture f;
    ASSERT_TRUE(f.Create(600));
    CountingSheet* shortTitle = f.AddSheet("Q1");
    const char* longText = "Quarterly figures for the northern region, revised";
    CountingSheet* longTitle = f.AddSheet(longText);
    CountingSheet* last = f.AddSheet("Last");
    ASSERT_TRUE(shortTitle && longTitle && last);

    TOOLINFO ti = {};
    ti.cbSize = sizeof ti;
    EXPECT_EQ(-1, f.frame->OnToolHitTest(f.InTab(shortTitle), &ti));
    EXPECT_EQ(nullptr, ti.lpszText);

    ti = TOOLINFO{};
    ti.cbSize = sizeof ti;
    const CPoint inLong = f.InTab(longTitle);
    ASSERT_EQ(2, f.frame->OnToolHitTest(inLong, &ti));
    ASSERT_NE(nullptr, ti.lpszText);
    EXPECT_STREQ(longText, ti.lpszText);
    std::free(ti.lpszText);
    EXPECT_EQ(f.frame->m_hWnd, ti.hwnd);
    EXPECT_EQ(2u, ti.uId);
    // The tool is the tab's bounding box.
    const std::vector<POINT> p = f.Polygon(longTitle);
    EXPECT_EQ(CRect(p[0].x, p[0].y, p[5].x, p[2].y), CRect(ti.rect));
}

TEST(ToolkitWorkbook, ABarFloatedIntoTheMainWindowIsASheetWithATab) {
    WorkbookFixture f;
    ASSERT_TRUE(f.Create(600));
    f.frame->EnableDocking(CBRS_ALIGN_ANY);
    DTKControlBar bar;
    ASSERT_TRUE(bar.Create(f.frame.get(), "Tools", WS_CHILD | WS_VISIBLE | CBRS_TOP, EXBS_MDIFLOAT,
                           AFX_IDW_CONTROLBAR_FIRST + 0x40));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    CountingSheet* sheet = f.AddSheet("Data");
    ASSERT_NE(nullptr, sheet);
    f.frame->FloatControlBarInMDIChild(&bar, -1, -1, CBRS_ALIGN_TOP);
    f.app.Idle();
    ASSERT_TRUE(bar.IsInMDIChild());
    auto* host = DYNAMIC_DOWNCAST(DTKControlBarWorksheet, bar.m_pDockBar->GetParentFrame());
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(2, f.frame->GetSheetCount());
    EXPECT_EQ(1, f.frame->GetTabPosition(host));
    CString title;
    host->GetWindowText(title);
    EXPECT_STREQ("Tools", title);
    // Closing it hides the bar and takes its tab away; showing the bar brings both back.
    host->SendMessage(WM_CLOSE);
    f.app.Idle();
    EXPECT_FALSE(host->IsWindowVisible());
    EXPECT_EQ(-1, f.frame->GetTabPosition(host));
    f.frame->ShowControlBar(&bar, TRUE, FALSE);
    f.app.Idle();
    EXPECT_TRUE(host->IsWindowVisible());
    EXPECT_EQ(1, f.frame->GetTabPosition(host));
    // A click on its tab activates it as any sheet's.
    f.frame->MDIActivate(sheet);
    f.Click(f.InTab(host));
    EXPECT_EQ(static_cast<CMDIChildWnd*>(host), f.frame->MDIGetActive());
}
