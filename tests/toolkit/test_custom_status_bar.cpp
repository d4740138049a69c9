// The toolkit's custom status bar: each pane drawn in its own colours, alignment or bitmap
// (read back from the pixels of a drawing into a memory bitmap), a child window in the
// first pane that follows the pane, and pane indices out of range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "dtk_custom_status_bar.h"
#include "support/frame_test_bars.h"
#include "support/refused_indices.h"
#include "toolkit_test_resources.h"

using namespace kv_test;

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kWhite = RGB(255, 255, 255);

// A frame that cannot be sized, with a custom status bar of panes {0, A} at its bottom.
struct CustomStatusFrame {
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    DTKCustomStatusBar bar;

    bool Create() {
        if (!frame.Create(CSize(500, 300), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU)) return false;
        app.m_pMainWnd = frame.get();
        if (!bar.Create(frame.get())) return false;
        const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_TEST_A};
        if (!bar.SetIndicators(ids, 2)) return false;
        frame->RecalcLayout();
        return true;
    }
    int VerticalBorder() {
        int borders[3] = {0, 0, 0};
        ::SendMessageA(bar.m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
        return borders[1];
    }
};

// A white 24-bit picture that a pane is drawn into, as the control would ask the bar to.
class PaneDrawing {
public:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 20;

    PaneDrawing() {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = kWidth;
        bmi.bmiHeader.biHeight = -kHeight;  // rows from the top
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        m_hdc = ::CreateCompatibleDC(nullptr);
        m_hbm = ::CreateDIBSection(m_hdc, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_pBits), nullptr, 0);
        m_hOld = ::SelectObject(m_hdc, m_hbm);
        RECT rect = {0, 0, kWidth, kHeight};
        ::FillRect(m_hdc, &rect, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::GdiFlush();
    }
    ~PaneDrawing() {
        ::SelectObject(m_hdc, m_hOld);
        ::DeleteObject(m_hbm);
        ::DeleteDC(m_hdc);
    }
    PaneDrawing(const PaneDrawing&) = delete;
    PaneDrawing& operator=(const PaneDrawing&) = delete;

    void Draw(DTKCustomStatusBar& bar, int nPane) {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = 0;
        dis.itemID = static_cast<UINT>(nPane);
        dis.hwndItem = bar.m_hWnd;
        dis.hDC = m_hdc;
        dis.rcItem = {0, 0, kWidth, kHeight};
        bar.DrawItem(&dis);
        ::GdiFlush();
    }
    COLORREF At(int x, int y) const {
        const DWORD v = m_pBits[y * kWidth + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // The columns where pixels near the colour lie (the text's pixels), as first and last;
    // (-1, -1) when there are none.
    std::pair<int, int> Columns(COLORREF clr) const {
        int first = -1, last = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (Near(At(x, y), clr)) {
                    first = first < 0 ? x : std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }
    // The width of a text in the font a new memory device context has.
    static int TextWidth(const char* text) {
        HDC hdc = ::CreateCompatibleDC(nullptr);
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(hdc, text, static_cast<int>(std::strlen(text)), &size);
        ::DeleteDC(hdc);
        return size.cx;
    }
    static bool Near(COLORREF a, COLORREF b) {
        return std::abs(GetRValue(a) - GetRValue(b)) < 96 && std::abs(GetGValue(a) - GetGValue(b)) < 96 &&
               std::abs(GetBValue(a) - GetBValue(b)) < 96;
    }

private:
    HDC m_hdc;
    HBITMAP m_hbm;
    HGDIOBJ m_hOld;
    DWORD* m_pBits = nullptr;
};

DTKPaneInfo TextPane(UINT nMask, COLORREF clrText, COLORREF clrBack, UINT nAlign) {
    DTKPaneInfo info;
    info.m_nIndex = 1;
    info.m_strText = "WWWW";
    info.m_clrText = clrText;
    info.m_clrBackground = clrBack;
    info.m_nAlign = nAlign;
    info.m_nMask = nMask;
    return info;
}

}  // namespace

TEST(ToolkitCustomStatusBar, APaneIsDrawnInItsColoursWithItsAlignment) {
    // The text's width in the font a memory picture starts with.
    const int cxText = PaneDrawing::TextWidth("WWWW");
    ASSERT_GT(cxText, 10);
    ASSERT_LT(cxText, 60);
    struct Case {
        const char* name;
        UINT nAlign;
        int nFrom, nTo;  // where the text's columns must lie: from x = 1, to x = 119, centred
    };
    const Case cases[] = {
        {"left", TA_LEFT, 1, 1 + cxText},
        {"centre", TA_CENTER, 60 - cxText / 2 - 1, 60 + cxText / 2 + 1},
        {"right", TA_RIGHT, 119 - cxText, 119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomStatusFrame f;
        ASSERT_TRUE(f.Create());
        f.bar.SetPaneInfoEx(TextPane(DTK_PANE_TEXT | DTK_PANE_TEXTCOLOR | DTK_PANE_BKCOLOR | DTK_PANE_ALIGN, kRed,
                                     kBlue, c.nAlign));
        const DTKPaneAttributes& pane = f.bar.GetPaneAttributes(1);
        EXPECT_EQ(static_cast<UINT>(DTK_PANE_TEXTCOLOR | DTK_PANE_BKCOLOR | DTK_PANE_ALIGN), pane.nFlags);
        EXPECT_EQ(static_cast<UINT>(SBPS_OWNERDRAW), f.bar.GetPaneStyle(1) & SBPS_OWNERDRAW);
        PaneDrawing drawing;
        drawing.Draw(f.bar, 1);
        // The background fills the pane; the text lies where its alignment puts it.
        EXPECT_EQ(kBlue, drawing.At(0, 0));
        EXPECT_EQ(kBlue, drawing.At(PaneDrawing::kWidth - 1, PaneDrawing::kHeight - 1));
        const std::pair<int, int> columns = drawing.Columns(kRed);
        ASSERT_GE(columns.first, 0) << "no text drawn";
        EXPECT_GE(columns.first, c.nFrom);
        EXPECT_LE(columns.second, c.nTo);
        // And it reaches near both ends of that room (not merely somewhere inside it).
        EXPECT_LE(columns.first, c.nFrom + 3);
        EXPECT_GE(columns.second, c.nTo - 4);
    }
}

TEST(ToolkitCustomStatusBar, SettingOnlyTheTextColourKeepsAlignmentAndBackground) {
    CustomStatusFrame f;
    ASSERT_TRUE(f.Create());
    f.bar.SetPaneInfoEx(TextPane(DTK_PANE_TEXT | DTK_PANE_TEXTCOLOR | DTK_PANE_BKCOLOR | DTK_PANE_ALIGN, kRed, kBlue,
                                 TA_RIGHT));
    f.bar.SetPaneInfoEx(TextPane(DTK_PANE_TEXTCOLOR, kGreen, kWhite, TA_LEFT));
    PaneDrawing drawing;
    drawing.Draw(f.bar, 1);
    EXPECT_EQ(kBlue, drawing.At(0, 0));
    const std::pair<int, int> columns = drawing.Columns(kGreen);
    EXPECT_GE(columns.first, 119 - PaneDrawing::TextWidth("WWWW"));
    EXPECT_EQ(-1, drawing.Columns(kRed).first);
    EXPECT_EQ("WWWW", std::string(f.bar.GetPaneText(1)));

    // Without a background colour the text goes on what was there.
    CustomStatusFrame g;
    ASSERT_TRUE(g.Create());
    g.bar.SetPaneInfoEx(TextPane(DTK_PANE_TEXT | DTK_PANE_TEXTCOLOR, kRed, kBlue, 0));
    PaneDrawing plain;
    plain.Draw(g.bar, 1);
    EXPECT_EQ(kWhite, plain.At(0, 0));
    EXPECT_GE(plain.Columns(kRed).first, 0);
    EXPECT_LE(plain.Columns(kRed).second, 1 + PaneDrawing::TextWidth("WWWW"));
}

TEST(ToolkitCustomStatusBar, ADisabledPaneIsNotDrawn) {
    CustomStatusFrame f;
    ASSERT_TRUE(f.Create());
    f.bar.SetPaneInfoEx(TextPane(DTK_PANE_TEXT | DTK_PANE_TEXTCOLOR | DTK_PANE_BKCOLOR, kRed, kBlue, 0));
    f.bar.SetPaneStyle(1, f.bar.GetPaneStyle(1) | SBPS_DISABLED);
    PaneDrawing drawing;
    drawing.Draw(f.bar, 1);
    EXPECT_EQ(kWhite, drawing.At(0, 0));
    EXPECT_EQ(-1, drawing.Columns(kRed).first);
}

TEST(ToolkitCustomStatusBar, ABitmapPaneTakesTheBitmapsWidthAndTheBarItsHeight) {
    CustomStatusFrame f;
    ASSERT_TRUE(f.Create());
    // A 40 x 40 green bitmap, taller than the bar's panes.
    CBitmap bitmap;
    {
        CClientDC dcScreen(nullptr);
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dcScreen, 40, 40));
        CDC dc;
        dc.CreateCompatibleDC(&dcScreen);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 40, 40, kGreen);
        dc.SelectObject(pOld);
    }
    ASSERT_LT(f.bar.GetPaneRect(1).Height(), 40);
    DTKPaneInfo info;
    info.m_nIndex = 1;
    info.m_pBitmap = &bitmap;
    info.m_nMask = DTK_PANE_BITMAP;
    f.bar.SetPaneInfoEx(info, TRUE);
    UINT nID, nStyle;
    int cxWidth;
    f.bar.GetPaneInfo(1, nID, nStyle, cxWidth);
    EXPECT_EQ(40, cxWidth);
    const int cyLeast = 40 + 2 * f.VerticalBorder();
    EXPECT_EQ(cyLeast, f.bar.m_nMinHeight);
    // The frame laid out again: the bar is that tall now.
    CRect rect;
    f.bar.GetWindowRect(&rect);
    EXPECT_GE(rect.Height(), cyLeast);

    PaneDrawing drawing;
    drawing.Draw(f.bar, 1);
    EXPECT_EQ(kGreen, drawing.At(0, 0));
    EXPECT_EQ(kGreen, drawing.At(39, 19));
    EXPECT_EQ(kWhite, drawing.At(40, 0));
}

TEST(ToolkitCustomStatusBar, AChildWindowInTheFirstPaneFollowsThePane) {
    CustomStatusFrame f;
    ASSERT_TRUE(f.Create());
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, "STATIC", "progress", WS_CHILD | WS_VISIBLE, CRect(2, 2, 82, 7), &f.bar, 1));
    f.bar.SetPaneWindow(&child);
    f.frame->RecalcLayout();
    CRect rectChild;
    child.GetWindowRect(&rectChild);
    f.bar.ScreenToClient(&rectChild);
    CRect rectPane = f.bar.GetPaneRect(0);
    EXPECT_EQ(rectPane.Height(), rectChild.Height());
    EXPECT_EQ(80, rectChild.Width());
    // The first pane reaches at least the child's right edge.
    UINT nID, nStyle;
    int cxWidth;
    f.bar.GetPaneInfo(0, nID, nStyle, cxWidth);
    EXPECT_EQ(rectChild.right, cxWidth);
    EXPECT_GE(rectPane.right, rectChild.right);

    // The bar grows: the child grows with its pane.
    const int cyBefore = rectChild.Height();
    f.bar.SendMessage(SB_SETMINHEIGHT, 60);
    f.frame->RecalcLayout();
    child.GetWindowRect(&rectChild);
    rectPane = f.bar.GetPaneRect(0);
    EXPECT_GT(rectChild.Height(), cyBefore);
    EXPECT_EQ(rectPane.Height(), rectChild.Height());

    // The window text stays off while the child is there.
    const CString before = f.bar.GetPaneText(0);
    EXPECT_EQ(0, static_cast<int>(f.bar.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("prompt"))));
    EXPECT_EQ(std::string(before), std::string(f.bar.GetPaneText(0)));

    // The child's pane is the child's to show; the others are still drawn.
    f.bar.SetPaneInfoEx(TextPane(DTK_PANE_TEXT | DTK_PANE_BKCOLOR, kRed, kBlue, 0));
    DTKPaneInfo first = TextPane(DTK_PANE_BKCOLOR, kRed, kBlue, 0);
    first.m_nIndex = 0;
    f.bar.SetPaneInfoEx(first);
    PaneDrawing drawing0, drawing1;
    drawing0.Draw(f.bar, 0);
    drawing1.Draw(f.bar, 1);
    EXPECT_EQ(kWhite, drawing0.At(0, 0));
    EXPECT_EQ(kBlue, drawing1.At(0, 0));

    // Without the child the text comes back.
    f.bar.SetPaneWindow(nullptr);
    EXPECT_EQ(0, static_cast<int>(f.bar.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("prompt"))));
    EXPECT_EQ("prompt", std::string(f.bar.GetPaneText(0)));
}

TEST(ToolkitCustomStatusBar, APaneIndexOutsideThePanesIsRefused) {
    CustomStatusFrame f;
    ASSERT_TRUE(f.Create());
    DTKPaneInfo info;
    info.m_nMask = DTK_PANE_TEXTCOLOR;
    const std::vector<std::function<void(int)>> calls = {
        [&](int i) { f.bar.GetPaneRect(i); },
        [&](int i) { f.bar.GetPaneAttributes(i); },
        [&](int i) {
            info.m_nIndex = i;
            f.bar.SetPaneInfoEx(info);
        },
    };
    // Two panes; the bar never reads more than 32 parts.
    EXPECT_TRUE(EachCallRefusesEachIndex({-1, 2, 31, 32, 40}, calls));
    EXPECT_EQ(1, f.bar.PaneFromPoint(f.bar.GetPaneRect(1).CenterPoint()));
    EXPECT_EQ(-1, f.bar.PaneFromPoint(CPoint(-10, -10)));
}

TEST(ToolkitCustomStatusBar, ABarOfMoreThan32PanesReadsOnlyThe32ItAsksFor) {
    CustomStatusFrame f;
    ASSERT_TRUE(f.Create());
    ASSERT_TRUE(f.bar.SetIndicators(nullptr, 40));
    for (int i = 0; i < 40; ++i) f.bar.SetPaneInfo(i, 0, 0, 5);
    EXPECT_NO_THROW(f.bar.GetPaneRect(31));
    try {
        f.bar.GetPaneRect(35);
        ADD_FAILURE() << "no exception";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
}
