// The colour wells: colours set in and out of the grid, the custom cell and the button that
// gives way to it, the arrow keys' wrap, the pop-up's picks and closings, the colour button's
// protocol with its parent and the colour dialog (a stand-in, and the system's own).
#include <gtest/gtest.h>

#include <vector>

#include "dtk_choose_color.h"
#include "dtk_color_well.h"
#include "dtk_popup_color_well.h"
#include "dtk_well_button.h"
#include "support/frame_test_app.h"
#include "support/message_pump.h"
#include <afx_window_handles.h>

using namespace kv_test;

namespace {

const UINT ID_WELL = 301;
const UINT ID_BUTTON = 302;

// A parent that records the colours its controls report and reflects their drawing.
class WellParent : public CWnd {
public:
    struct Report {
        WPARAM id;
        COLORREF colour;
        bool operator==(const Report& other) const { return id == other.id && colour == other.colour; }
    };
    std::vector<Report> m_reports;
    int m_nClicks = 0;

    bool Create() {
        return CreateEx(0, AfxRegisterWndClass(0), "Wells", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 450, 350),
                        nullptr, 0) != FALSE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_DTK_WELLCOLOR) {
            m_reports.push_back({wParam, static_cast<COLORREF>(lParam)});
            return 0;
        }
        if (message == WM_LBUTTONDOWN) ++m_nClicks;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
std::ostream& operator<<(std::ostream& os, const WellParent::Report& r) {
    return os << "{" << r.id << ", " << std::hex << r.colour << std::dec << "}";
}

// Replaces the colour dialog for a scope: answers with the given colour (or Cancel) and
// records what it was asked.
struct DialogStandIn {
    int nCalls = 0;
    COLORREF asked = CLR_INVALID;
    HWND hOwner = nullptr;
    DTKChooseColorStep previous;
    DialogStandIn(BOOL bOk, COLORREF answer) {
        previous = DTKSetChooseColorStep([this, bOk, answer](HWND owner, DWORD, COLORREF& colour) {
            ++nCalls;
            asked = colour;
            hOwner = owner;
            if (bOk) colour = answer;
            return bOk;
        });
    }
    ~DialogStandIn() { DTKSetChooseColorStep(previous); }
};

struct WellFixture {
    FrameTestApp app;
    WellParent parent;
    DTKColorWell well;
    bool Create(BOOL bCustom) {
        return parent.Create() &&
               well.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CPoint(10, 10), &parent, ID_WELL, bCustom);
    }
    ~WellFixture() {
        if (parent.m_hWnd) parent.DestroyWindow();
    }
    CRect OtherButtonRect() {
        CRect rect;
        well.GetOtherButton()->GetWindowRect(&rect);
        return rect;
    }
    void Key(UINT nKey) { well.SendMessage(WM_KEYDOWN, nKey, 0); }
    std::pair<int, int> Selection() const { return {well.GetSelectedColumn(), well.GetSelectedRow()}; }
};

}  // namespace

TEST(ToolkitColorWell, SetColorSelectsTheGridCellOrTheCustomCellWhenItIsOn) {
    struct Case {
        const char* what;
        BOOL bCustom;
        COLORREF colour;
        std::pair<int, int> selected;  // column, row
        bool bCustomShown;
    };
    // The grid's red is its third row's first cell; white is its last cell.
    const Case cases[] = {
        {"in the grid, custom cell on", TRUE, RGB(255, 0, 0), {0, 2}, false},
        {"in the grid, custom cell off", FALSE, RGB(255, 255, 255), {7, 4}, false},
        {"not in the grid, custom cell on", TRUE, RGB(10, 20, 30), {7, 5}, true},
        {"not in the grid, custom cell off: nothing changes", FALSE, RGB(10, 20, 30), {0, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WellFixture f;
        ASSERT_TRUE(f.Create(c.bCustom));
        f.well.SetColor(RGB(255, 0, 0));
        f.well.SetColor(c.colour);
        EXPECT_EQ(c.selected, f.Selection());
        EXPECT_EQ(c.bCustomShown, f.well.IsCustomCellShown() != FALSE);
        if (c.colour != RGB(10, 20, 30) || c.bCustom) EXPECT_EQ(c.colour, f.well.GetSelectedColor());
        // No colour is reported for a colour the program set.
        EXPECT_TRUE(f.parent.m_reports.empty());
    }
}

TEST(ToolkitColorWell, TheFirstCustomColourNarrowsTheOtherButtonOnce) {
    WellFixture f;
    ASSERT_TRUE(f.Create(TRUE));
    ASSERT_NE(nullptr, f.well.GetOtherButton());
    const CRect before = f.OtherButtonRect();
    // The grid is 8 cells of 16 pixels, 2 apart.
    EXPECT_EQ(8 * 18 - 2, before.Width());
    f.well.SetColor(RGB(255, 0, 0));
    EXPECT_EQ(before, f.OtherButtonRect());
    f.well.SetColor(RGB(10, 20, 30));
    const CRect after = f.OtherButtonRect();
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.right - 18, after.right);
    f.well.SetColor(RGB(40, 50, 60));
    EXPECT_EQ(after, f.OtherButtonRect());
    EXPECT_EQ(RGB(40, 50, 60), f.well.GetColor(7, 5));
    EXPECT_EQ(std::make_pair(7, 5), f.Selection());
    // The custom cell takes clicks now, a pixel round it included.
    CRect cell = f.well.GetCellRect(7, 5);
    int nColumn = -1, nRow = -1;
    EXPECT_TRUE(f.well.HitTest(CPoint(cell.left - 1, cell.top - 1), nColumn, nRow));
    EXPECT_EQ(std::make_pair(7, 5), std::make_pair(nColumn, nRow));
    // A well made after its custom colour was set starts narrowed.
    FrameTestApp app2("FrameTest2");
    DTKColorWell late;
    late.SetColor(RGB(10, 20, 30));
    ASSERT_TRUE(late.Create(WS_CHILD, CPoint(10, 200), &f.parent, ID_WELL + 1, TRUE));
    CRect rectLate;
    late.GetOtherButton()->GetWindowRect(&rectLate);
    EXPECT_EQ(after.Width(), rectLate.Width());
}

TEST(ToolkitColorWell, ArrowKeysWrapThroughTheCustomCellWhenItShows) {
    struct Case {
        const char* what;
        bool bCustomShown;
        std::pair<int, int> from;
        UINT nKey;
        std::pair<int, int> to;
    };
    const Case cases[] = {
        {"right along a row", false, {3, 1}, VK_RIGHT, {4, 1}},
        {"right off a row's end to the next row", false, {7, 1}, VK_RIGHT, {0, 2}},
        {"right off the last cell, no custom cell", false, {7, 4}, VK_RIGHT, {0, 0}},
        {"right off the last cell onto the custom cell", true, {7, 4}, VK_RIGHT, {7, 5}},
        {"right off the custom cell to the first", true, {7, 5}, VK_RIGHT, {0, 0}},
        {"left off the first cell, no custom cell", false, {0, 0}, VK_LEFT, {7, 4}},
        {"left off the first cell onto the custom cell", true, {0, 0}, VK_LEFT, {7, 5}},
        {"left off a row's start", false, {0, 3}, VK_LEFT, {7, 2}},
        {"down off the last row", false, {2, 4}, VK_DOWN, {2, 0}},
        {"down into the custom cell", true, {7, 4}, VK_DOWN, {7, 5}},
        {"down off the custom cell", true, {7, 5}, VK_DOWN, {7, 0}},
        {"up off the first row", false, {5, 0}, VK_UP, {5, 4}},
        {"up off the first row into the custom cell", true, {7, 0}, VK_UP, {7, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WellFixture f;
        ASSERT_TRUE(f.Create(TRUE));
        if (c.bCustomShown) f.well.SetColor(RGB(10, 20, 30));
        if (c.from == std::make_pair(7, 5))
            f.well.SetColor(RGB(10, 20, 30));
        else
            f.well.SetColor(f.well.GetColor(c.from.first, c.from.second));
        ASSERT_EQ(c.from, f.Selection());
        f.Key(c.nKey);
        EXPECT_EQ(c.to, f.Selection());
        // A key in a well of a dialog reports the colour it moved to.
        ASSERT_EQ(1u, f.parent.m_reports.size());
        EXPECT_EQ((WellParent::Report{ID_WELL, f.well.GetColor(c.to.first, c.to.second)}), f.parent.m_reports[0]);
    }
}

TEST(ToolkitColorWell, AClickPicksTheCellAndTheOtherButtonOpensTheDialog) {
    WellFixture f;
    ASSERT_TRUE(f.Create(TRUE));
    const CPoint red = f.well.GetCellRect(0, 2).CenterPoint();
    f.well.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(red.x, red.y));
    EXPECT_EQ(std::make_pair(0, 2), f.Selection());
    ASSERT_EQ(1u, f.parent.m_reports.size());
    EXPECT_EQ((WellParent::Report{ID_WELL, RGB(255, 0, 0)}), f.parent.m_reports[0]);
    // Cells grown by a pixel meet; the margin round them hits nothing.
    const CRect cell = f.well.GetCellRect(1, 1);
    int nColumn = -1, nRow = -1;
    EXPECT_TRUE(f.well.HitTest(CPoint(cell.left - 2, cell.top - 2), nColumn, nRow));
    EXPECT_EQ(std::make_pair(0, 0), std::make_pair(nColumn, nRow));
    EXPECT_FALSE(f.well.HitTest(CPoint(2, 2), nColumn, nRow));

    // The dialog, cancelled: nothing changes; OK: its colour goes to the custom cell.
    {
        DialogStandIn dialog(FALSE, 0);
        f.well.SendMessage(WM_COMMAND, MAKEWPARAM(DTK_IDC_WELL_OTHER, BN_CLICKED),
                           reinterpret_cast<LPARAM>(f.well.GetOtherButton()->m_hWnd));
        EXPECT_EQ(1, dialog.nCalls);
        EXPECT_EQ(RGB(255, 0, 0), dialog.asked);
        EXPECT_EQ(f.parent.m_hWnd, dialog.hOwner);
        EXPECT_EQ(std::make_pair(0, 2), f.Selection());
        EXPECT_EQ(1u, f.parent.m_reports.size());
    }
    {
        DialogStandIn dialog(TRUE, RGB(1, 2, 3));
        f.well.SendMessage(WM_COMMAND, MAKEWPARAM(DTK_IDC_WELL_OTHER, BN_CLICKED),
                           reinterpret_cast<LPARAM>(f.well.GetOtherButton()->m_hWnd));
        EXPECT_EQ(1, dialog.nCalls);
        EXPECT_EQ(std::make_pair(7, 5), f.Selection());
        EXPECT_EQ(RGB(1, 2, 3), f.well.GetSelectedColor());
        ASSERT_EQ(2u, f.parent.m_reports.size());
        EXPECT_EQ((WellParent::Report{ID_WELL, RGB(1, 2, 3)}), f.parent.m_reports[1]);
    }
}

namespace {

// The colour button of a parent, with its pop-up opened by a click.
struct ButtonFixture {
    FrameTestApp app;
    WellParent parent;
    DTKWellButton button;
    bool Create() {
        if (!parent.Create()) return false;
        if (!button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 20, 80, 44), &parent, ID_BUTTON))
            return false;
        button.SetColor(RGB(0, 128, 0));
        parent.SetForegroundWindow();
        return true;
    }
    ~ButtonFixture() {
        if (parent.m_hWnd) parent.DestroyWindow();
    }
    // A click on the button: pressed, then released inside while it holds the mouse.
    DTKPopupColorWell* Open() {
        button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        return button.GetOpenWell();
    }
    // Whether the pop-up's window went once the queued messages ran.
    static bool Gone(HWND hWell) {
        PumpUntil([&] { return !::IsWindow(hWell); }, 2000);
        return !::IsWindow(hWell);
    }
};

}  // namespace

TEST(ToolkitColorWell, TheButtonsPopUpClosesOnEscOnAPickAndOnAClickElsewhere) {
    // Esc: closed, the colour kept, nothing told.
    {
        ButtonFixture f;
        ASSERT_TRUE(f.Create());
        DTKPopupColorWell* pWell = f.Open();
        ASSERT_NE(nullptr, pWell);
        const HWND hWell = pWell->m_hWnd;
        EXPECT_TRUE(::IsWindowVisible(hWell));
        EXPECT_EQ(hWell, ::GetCapture());
        // The green it shows is selected.
        EXPECT_EQ(RGB(0, 128, 0), pWell->GetSelectedColor());
        pWell->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_FALSE(::IsWindowVisible(hWell));
        EXPECT_NE(hWell, ::GetCapture());
        EXPECT_TRUE(ButtonFixture::Gone(hWell));
        EXPECT_EQ(RGB(0, 128, 0), f.button.GetColor());
        EXPECT_TRUE(f.parent.m_reports.empty());
    }
    // A pick by the mouse, by Enter and by Space: closed, the button and its parent take it.
    for (int nWay = 0; nWay < 3; ++nWay) {
        SCOPED_TRACE(nWay);
        ButtonFixture f;
        ASSERT_TRUE(f.Create());
        DTKPopupColorWell* pWell = f.Open();
        ASSERT_NE(nullptr, pWell);
        const HWND hWell = pWell->m_hWnd;
        if (nWay == 0) {
            const CPoint red = pWell->GetCellRect(0, 2).CenterPoint();
            pWell->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(red.x, red.y));
        } else {
            // From green (4th of row 1) one right: teal.
            pWell->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
            EXPECT_TRUE(f.parent.m_reports.empty());
            if (nWay == 1)
                pWell->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
            else
                pWell->SendMessage(WM_CHAR, ' ', 0);
        }
        const COLORREF expected = nWay == 0 ? RGB(255, 0, 0) : RGB(0, 128, 128);
        EXPECT_TRUE(ButtonFixture::Gone(hWell));
        EXPECT_EQ(expected, f.button.GetColor());
        ASSERT_EQ(1u, f.parent.m_reports.size());
        EXPECT_EQ((WellParent::Report{ID_BUTTON, expected}), f.parent.m_reports[0]);
    }
    // A click outside: on the button it is ignored; elsewhere it closes the pop-up and goes on
    // to the window under the pointer.
    {
        ButtonFixture f;
        ASSERT_TRUE(f.Create());
        DTKPopupColorWell* pWell = f.Open();
        ASSERT_NE(nullptr, pWell);
        const HWND hWell = pWell->m_hWnd;
        auto pressAt = [&](CPoint ptScreen) {
            CPoint pt = ptScreen;
            pWell->ScreenToClient(&pt);
            pWell->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        };
        CRect rectButton;
        f.button.GetWindowRect(&rectButton);
        pressAt(rectButton.CenterPoint());
        EXPECT_TRUE(::IsWindowVisible(hWell));
        CRect rectParent;
        f.parent.GetClientRect(&rectParent);
        CPoint ptElsewhere(rectParent.right - 20, rectParent.bottom - 20);
        f.parent.ClientToScreen(&ptElsewhere);
        pressAt(ptElsewhere);
        EXPECT_TRUE(ButtonFixture::Gone(hWell));
        PumpFor(50);
        EXPECT_EQ(1, f.parent.m_nClicks);
        EXPECT_TRUE(f.parent.m_reports.empty());
        EXPECT_EQ(RGB(0, 128, 0), f.button.GetColor());
    }
}

TEST(ToolkitColorWell, TheButtonTakesColoursByItsMessagesAndTheDialogByThePopUpsRequest) {
    ButtonFixture f;
    ASSERT_TRUE(f.Create());
    // WM_DTK_WELLCOLOR (0x0465): the colour, and the parent told with the button's id.
    EXPECT_EQ(0x0465, WM_DTK_WELLCOLOR);
    EXPECT_EQ(0x0466, WM_DTK_WELLOTHERCOLOR);
    f.button.SendMessage(WM_DTK_WELLCOLOR, 0, RGB(12, 34, 56));
    EXPECT_EQ(RGB(12, 34, 56), f.button.GetColor());
    ASSERT_EQ(1u, f.parent.m_reports.size());
    EXPECT_EQ((WellParent::Report{ID_BUTTON, RGB(12, 34, 56)}), f.parent.m_reports[0]);
    // SetColor alone tells nobody.
    f.button.SetColor(RGB(1, 1, 1));
    EXPECT_EQ(1u, f.parent.m_reports.size());

    // The pop-up's other-colour button: the pop-up closes, the button opens the dialog at its
    // colour; Cancel changes nothing, OK takes the chosen colour as WM_DTK_WELLCOLOR does.
    struct Case {
        BOOL bOk;
        COLORREF answer;
        COLORREF after;
        size_t nReports;
    };
    for (const Case& c : {Case{FALSE, 0, RGB(1, 1, 1), 1}, Case{TRUE, RGB(200, 100, 50), RGB(200, 100, 50), 2}}) {
        SCOPED_TRACE(c.bOk);
        DialogStandIn dialog(c.bOk, c.answer);
        DTKPopupColorWell* pWell = f.Open();
        ASSERT_NE(nullptr, pWell);
        const HWND hWell = pWell->m_hWnd;
        CRect rectOther;
        pWell->GetOtherButton()->GetWindowRect(&rectOther);
        pWell->ScreenToClient(&rectOther);
        pWell->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rectOther.left + 3, rectOther.top + 3));
        EXPECT_FALSE(::IsWindowVisible(hWell));
        // The request is posted: the dialog opens once the pop-up is done.
        EXPECT_EQ(0, dialog.nCalls);
        EXPECT_TRUE(ButtonFixture::Gone(hWell));
        PumpUntil([&] { return dialog.nCalls > 0; }, 2000);
        EXPECT_EQ(1, dialog.nCalls);
        EXPECT_EQ(RGB(1, 1, 1), dialog.asked);
        EXPECT_EQ(f.parent.m_hWnd, dialog.hOwner);
        EXPECT_EQ(c.after, f.button.GetColor());
        EXPECT_EQ(c.nReports, f.parent.m_reports.size());
        f.button.SetColor(RGB(1, 1, 1));
    }
}

TEST(ToolkitColorWell, WithoutAStandInTheSystemsColourDialogOpens) {
    ButtonFixture f;
    ASSERT_TRUE(f.Create());
    // The dialog is closed with Cancel from a timer that finds it in this thread.
    static HWND s_hDialog, s_hOwner;
    s_hDialog = s_hOwner = nullptr;
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND hWnd, LPARAM) -> BOOL {
                char name[16] = "";
                ::GetClassNameA(hWnd, name, sizeof name);
                if (::lstrcmpA(name, "#32770") != 0 || !::IsWindowVisible(hWnd)) return TRUE;
                s_hDialog = hWnd;
                s_hOwner = KvGetWindow(hWnd, GW_OWNER);
                ::PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
                return FALSE;
            },
            0);
    });
    ASSERT_NE(0u, nTimer);
    f.button.SendMessage(WM_DTK_WELLOTHERCOLOR);
    ::KillTimer(nullptr, nTimer);
    ASSERT_NE(nullptr, s_hDialog);
    // Owned by the button's window, cancelled: the colour stays.
    EXPECT_EQ(f.parent.m_hWnd, s_hOwner);
    EXPECT_EQ(RGB(0, 128, 0), f.button.GetColor());
    EXPECT_TRUE(f.parent.m_reports.empty());
}
