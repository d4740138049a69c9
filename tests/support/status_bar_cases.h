// The cases every status bar of the layer's pane logic (KvStatusBarOver) must hold, as typed
// tests: the library's CStatusBar (test_mfc_frames) and the toolkit's DTKStatusBar
// (test_toolkit) each run them over their own bar, so that where the two share the logic a
// pane's width, its text and its state hold for both. A program instantiates them with a kind:
//
//     struct ToolkitStatusBarKind {
//         using Bar = DTKStatusBar;
//         static constexpr UINT kIndicatorA = ID_INDICATOR_TEST_A;  // a string resource "CAPS"
//         static constexpr UINT kIndicatorB = ID_INDICATOR_TEST_B;  // one of "Connected"
//     };
//     INSTANTIATE_TYPED_TEST_SUITE_P(Toolkit, StatusBarPanes, ToolkitStatusBarKind);
#pragma once

#include <gtest/gtest.h>

#include <afxext.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/frame_test_bars.h"
#include "support/refused_indices.h"

namespace kv_test {

// The texts of the indicators' string resources that every kind's program carries.
constexpr const char* kStatusIndicatorTextA = "CAPS";
constexpr const char* kStatusIndicatorTextB = "Connected";

// A status bar that counts the texts sent to its control.
template <class Bar>
class CountingStatusBar : public Bar {
public:
    int m_nSetTexts = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == SB_SETTEXTA) ++m_nSetTexts;
        return Bar::WindowProc(message, wParam, lParam);
    }
};

// A frame whose handler shows "ON" in the pane of indicator A.
template <class Kind>
class IndicatorFrame : public CFrameWnd {
protected:
    afx_msg void OnUpdateA(CCmdUI* pCmdUI) { pCmdUI->SetText("ON"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_TEMPLATE_MESSAGE_MAP(Kind, IndicatorFrame<Kind>, CFrameWnd)
    ON_UPDATE_COMMAND_UI(Kind::kIndicatorA, OnUpdateA)
END_MESSAGE_MAP()

// A frame that cannot be sized (so the bar has no size grip) with a status bar at its bottom.
template <class Kind>
struct StatusFrame {
    FrameTestApp app;
    ScopedFrame<IndicatorFrame<Kind>> frame;
    CountingStatusBar<typename Kind::Bar> bar;

    bool Create() {
        if (!frame.Create(CSize(500, 300), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU)) return false;
        app.m_pMainWnd = frame.get();
        if (!bar.Create(frame.get())) return false;
        frame->RecalcLayout();
        return true;
    }
    // The control's right edges of its panes.
    std::vector<int> Rights() {
        int rights[16];
        const int n = static_cast<int>(::SendMessageA(bar.m_hWnd, SB_GETPARTS, 16, reinterpret_cast<LPARAM>(rights)));
        return std::vector<int>(rights, rights + n);
    }
    // The control's borders: horizontal, vertical, between panes.
    std::vector<int> Borders() {
        int borders[3] = {0, 0, 0};
        ::SendMessageA(bar.m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
        return {borders[0], borders[1], borders[2]};
    }
    // The text the control shows in pane nIndex.
    std::string Shown(int nIndex) {
        char text[256] = "";
        ::SendMessageA(bar.m_hWnd, SB_GETTEXTA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(text));
        return text;
    }
    int TextWidth(const char* text) {
        HFONT hFont = reinterpret_cast<HFONT>(bar.SendMessage(WM_GETFONT));
        HDC hdc = ::GetDC(nullptr);
        HGDIOBJ hOld = hFont ? ::SelectObject(hdc, hFont) : nullptr;
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(hdc, text, static_cast<int>(std::strlen(text)), &size);
        if (hOld) ::SelectObject(hdc, hOld);
        ::ReleaseDC(nullptr, hdc);
        return size.cx;
    }
};

template <class Kind>
class StatusBarPanes : public ::testing::Test {
protected:
    using PaneCmdUI = typename Kind::Bar::PaneCmdUI;
    static constexpr UINT kA = Kind::kIndicatorA;
    static constexpr UINT kB = Kind::kIndicatorB;
};

TYPED_TEST_SUITE_P(StatusBarPanes);

TYPED_TEST_P(StatusBarPanes, IndicatorsGetTheirWidthsAndTheFirstSeparatorPaneStretches) {
    StatusFrame<TypeParam> f;
    ASSERT_TRUE(f.Create());
    ASSERT_EQ(1024, ::GetSystemMetrics(SM_CXSCREEN));  // the null graphics driver's screen
    const UINT ids[] = {ID_SEPARATOR, this->kA, this->kB};
    ASSERT_TRUE(f.bar.SetIndicators(ids, 3));

    UINT nID, nStyle;
    int cxWidth;
    f.bar.GetPaneInfo(0, nID, nStyle, cxWidth);
    EXPECT_EQ(0u, nID);
    EXPECT_EQ(static_cast<UINT>(SBPS_STRETCH | SBPS_NOBORDERS), nStyle);
    EXPECT_EQ(1024 / 4, cxWidth);
    const int cxA = f.TextWidth(kStatusIndicatorTextA), cxB = f.TextWidth(kStatusIndicatorTextB);
    f.bar.GetPaneInfo(1, nID, nStyle, cxWidth);
    EXPECT_EQ(this->kA, nID);
    EXPECT_EQ(cxA, cxWidth);
    f.bar.GetPaneInfo(2, nID, nStyle, cxWidth);
    EXPECT_EQ(cxB, cxWidth);
    EXPECT_EQ(kStatusIndicatorTextB, std::string(f.bar.GetPaneText(2)));

    // The bar is as wide as the frame's client area and has no borders at its sides: the
    // first pane takes all the width the others leave.
    CRect rect;
    f.bar.GetWindowRect(&rect);
    ASSERT_EQ(500, rect.Width());
    const std::vector<int> b = f.Borders();
    const int nSpare = 500 + b[2] - (256 + 6 + b[2]) - (cxA + 6 + b[2]) - (cxB + 6 + b[2]);
    ASSERT_GT(nSpare, 0);
    const int right0 = b[0] + 256 + 6 + nSpare;
    const int right1 = right0 + b[2] + cxA + 6;
    EXPECT_EQ((std::vector<int>{right0, right1, right1 + b[2] + cxB + 6}), f.Rights());
}

TYPED_TEST_P(StatusBarPanes, StretchingPanesShareTheSpareWidthTheLastTakingTheRemainder) {
    struct Case {
        const char* name;
        UINT nStyle0, nStyle1;
        int nSpare;
        int nShare0, nShare1;
    };
    const Case cases[] = {
        {"two share 7", SBPS_STRETCH, SBPS_STRETCH, 7, 3, 4},
        {"the second takes all", 0, SBPS_STRETCH, 7, 0, 7},
        {"none stretches", 0, 0, 7, 0, 0},
        {"nothing to share", SBPS_STRETCH, SBPS_STRETCH, 0, 0, 0},
        {"less than nothing", SBPS_STRETCH, SBPS_STRETCH, -5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusFrame<TypeParam> f;
        ASSERT_TRUE(f.Create());
        ASSERT_TRUE(f.bar.SetIndicators(nullptr, 2));
        f.bar.SetPaneInfo(0, 0, c.nStyle0, 50);
        f.bar.SetPaneInfo(1, 0, c.nStyle1, 60);
        const std::vector<int> b = f.Borders();
        // The bar's inside is its window (no borders at the sides, no size grip).
        const int cxInside = c.nSpare + (50 + 6 + b[2]) + (60 + 6 + b[2]) - b[2];
        CRect rect;
        f.bar.GetWindowRect(&rect);
        f.frame->ScreenToClient(&rect);
        f.bar.MoveWindow(rect.left, rect.top, cxInside, rect.Height());
        const int right0 = b[0] + 56 + c.nShare0;
        EXPECT_EQ((std::vector<int>{right0, right0 + b[2] + 66 + c.nShare1}), f.Rights());
    }
}

TYPED_TEST_P(StatusBarPanes, TheWindowTextIsThePaneOfIdZero) {
    StatusFrame<TypeParam> f;
    ASSERT_TRUE(f.Create());
    const UINT ids[] = {this->kA, ID_SEPARATOR};
    ASSERT_TRUE(f.bar.SetIndicators(ids, 2));
    EXPECT_EQ(0, static_cast<int>(f.bar.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Hello"))));
    EXPECT_EQ("Hello", std::string(f.bar.GetPaneText(1)));
    EXPECT_EQ("Hello", f.Shown(1));
    EXPECT_EQ(5, static_cast<int>(f.bar.SendMessage(WM_GETTEXTLENGTH)));

    struct Case {
        WPARAM nMax;
        LRESULT nResult;
        const char* written;  // what the buffer holds, its unwritten bytes shown as '#'
    };
    const Case cases[] = {
        {0, 0, "########"},
        {1, 1, "\0#######"},
        {3, 3, "He\0#####"},
        {6, 6, "Hello\0##"},
        {8, 6, "Hello\0##"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nMax);
        char buffer[8];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(c.nResult, f.bar.SendMessage(WM_GETTEXT, c.nMax, reinterpret_cast<LPARAM>(buffer)));
        EXPECT_EQ(0, std::memcmp(c.written, buffer, sizeof buffer));
    }

    // Without a pane of id 0 there is no window text.
    const UINT noSeparator[] = {this->kA};
    ASSERT_TRUE(f.bar.SetIndicators(noSeparator, 1));
    EXPECT_EQ(-1, static_cast<int>(f.bar.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"))));
    char buffer[4] = "abc";
    EXPECT_EQ(1, static_cast<int>(f.bar.SendMessage(WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer))));
    EXPECT_EQ('\0', buffer[0]);
}

TYPED_TEST_P(StatusBarPanes, TheSameTextIsSentOnceAndATextForLaterAtTheNextPaint) {
    StatusFrame<TypeParam> f;
    ASSERT_TRUE(f.Create());
    ASSERT_TRUE(f.bar.SetIndicators(nullptr, 2));
    PumpPending();
    f.bar.m_nSetTexts = 0;
    EXPECT_TRUE(f.bar.SetPaneText(1, "abc"));
    EXPECT_TRUE(f.bar.SetPaneText(1, "abc"));
    EXPECT_EQ(1, f.bar.m_nSetTexts);
    EXPECT_EQ("abc", f.Shown(1));

    EXPECT_TRUE(f.bar.SetPaneText(1, "later", FALSE));
    EXPECT_EQ(1, f.bar.m_nSetTexts);
    EXPECT_EQ("abc", f.Shown(1));
    f.bar.Invalidate();
    f.bar.UpdateWindow();
    EXPECT_EQ(2, f.bar.m_nSetTexts);
    EXPECT_EQ("later", f.Shown(1));
}

TYPED_TEST_P(StatusBarPanes, ADisabledPaneKeepsItsTextButShowsNone) {
    StatusFrame<TypeParam> f;
    ASSERT_TRUE(f.Create());
    const UINT ids[] = {ID_SEPARATOR, this->kA};
    ASSERT_TRUE(f.bar.SetIndicators(ids, 2));
    f.bar.UpdateAllPanes(FALSE, TRUE);
    EXPECT_EQ(kStatusIndicatorTextA, f.Shown(1));
    typename TestFixture::PaneCmdUI state;
    state.m_pOther = &f.bar;
    state.m_nIndex = 1;
    state.Enable(FALSE);
    EXPECT_EQ("", f.Shown(1));
    EXPECT_EQ(kStatusIndicatorTextA, std::string(f.bar.GetPaneText(1)));
    state.Enable(TRUE);
    EXPECT_EQ(kStatusIndicatorTextA, f.Shown(1));
    // Checked: the pane pops out.
    state.SetCheck(1);
    EXPECT_EQ(static_cast<UINT>(SBPS_POPOUT), f.bar.GetPaneStyle(1) & SBPS_POPOUT);
    EXPECT_EQ(static_cast<UINT>(SBT_POPOUT), HIWORD(f.bar.SendMessage(SB_GETTEXTLENGTHA, 1)) & SBT_POPOUT);
}

TYPED_TEST_P(StatusBarPanes, TheIdleUpdateFillsThePanesThroughTheFramesHandlers) {
    StatusFrame<TypeParam> f;
    ASSERT_TRUE(f.Create());
    const UINT ids[] = {ID_SEPARATOR, this->kA, this->kB};
    ASSERT_TRUE(f.bar.SetIndicators(ids, 3));
    f.app.Idle();
    EXPECT_EQ("ON", std::string(f.bar.GetPaneText(1)));
    EXPECT_EQ("ON", f.Shown(1));
    // No handler for B: it keeps its text.
    EXPECT_EQ(kStatusIndicatorTextB, std::string(f.bar.GetPaneText(2)));
}

TYPED_TEST_P(StatusBarPanes, DockedAtASideItTakesNoRoom) {
    StatusFrame<TypeParam> f;
    ASSERT_TRUE(f.Create());
    EXPECT_EQ(CSize(0, 0), f.bar.CalcDynamicLayout(-1, LM_VERTDOCK));
    EXPECT_EQ(CSize(0, 0), f.bar.CalcFixedLayout(TRUE, FALSE));
    const CSize sizeHorz = f.bar.CalcFixedLayout(TRUE, TRUE);
    EXPECT_EQ(32767, sizeHorz.cx);
    EXPECT_GT(sizeHorz.cy, 0);
    // A least height the control accepted holds.
    f.bar.SendMessage(SB_SETMINHEIGHT, 60);
    EXPECT_EQ(60, f.bar.m_nMinHeight);
    EXPECT_EQ(60, f.bar.CalcFixedLayout(TRUE, TRUE).cy);
}

TYPED_TEST_P(StatusBarPanes, APaneIndexOutsideTheTableIsRefused) {
    StatusFrame<TypeParam> f;
    ASSERT_TRUE(f.Create());
    const UINT ids[] = {ID_SEPARATOR, this->kA, this->kB};
    ASSERT_TRUE(f.bar.SetIndicators(ids, 3));
    UINT nID, nStyle;
    int cxWidth;
    const std::vector<std::function<void(int)>> calls = {
        [&](int i) { f.bar.GetPaneInfo(i, nID, nStyle, cxWidth); },
        [&](int i) { f.bar.SetPaneInfo(i, 0, 0, 10); },
        [&](int i) { f.bar.GetPaneStyle(i); },
        [&](int i) { f.bar.SetPaneStyle(i, 0); },
        [&](int i) { f.bar.GetPaneText(i); },
        [&](int i) { f.bar.SetPaneText(i, "x"); },
        [&](int i) { f.bar.GetItemID(i); },
    };
    EXPECT_TRUE(EachCallRefusesEachIndex({-1, 3, 32, 100000}, calls));
    // The table is as it was.
    EXPECT_EQ(3, f.bar.GetPaneCount());
    EXPECT_EQ(kStatusIndicatorTextB, std::string(f.bar.GetPaneText(2)));
}

REGISTER_TYPED_TEST_SUITE_P(StatusBarPanes, IndicatorsGetTheirWidthsAndTheFirstSeparatorPaneStretches,
                            StretchingPanesShareTheSpareWidthTheLastTakingTheRemainder, TheWindowTextIsThePaneOfIdZero,
                            TheSameTextIsSentOnceAndATextForLaterAtTheNextPaint, ADisabledPaneKeepsItsTextButShowsNone,
                            TheIdleUpdateFillsThePanesThroughTheFramesHandlers, DockedAtASideItTakesNoRoom,
                            APaneIndexOutsideTheTableIsRefused);

}  // namespace kv_test
