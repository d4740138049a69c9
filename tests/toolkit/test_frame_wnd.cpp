// The toolkit's docking frame: its dock bars, docking at a column and row with a share and
// thickness, floating in the toolkit's floating frame and back, showing and hiding a floating
// bar, and the pieces of its custom caption.
#include <gtest/gtest.h>

#include "dtk_frame_caption.h"
#include "dtk_mini_dock_frame_wnd.h"
#include "toolkit_docking_frame.h"

using namespace kv_test;

// Each case gets a fresh app and frame, so the dock bars of one style cannot show up in the next.
// All four sides are looked up every time, because a side that was not asked for must be absent,
// not merely ignored.
TEST(ToolkitDockingFrame, EnableDockingMakesToolkitDockBarsForTheSidesAskedFor) {
    struct Case {
        DWORD dwDockStyle;
        std::vector<UINT> made;
    };
    const Case cases[] = {
        {CBRS_ALIGN_ANY, {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}},
        {CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT, {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT}},
        {CBRS_ALIGN_RIGHT, {AFX_IDW_DOCKBAR_RIGHT}},
    };
    // The style each side's dock bar is made with, window style and bar style together (the
    // dock bar keeps the alignment; its borders are the layer's).
    const std::pair<UINT, DWORD> styles[] = {
        {AFX_IDW_DOCKBAR_TOP, 0x56002800},
        {AFX_IDW_DOCKBAR_BOTTOM, 0x56008200},
        {AFX_IDW_DOCKBAR_LEFT, 0x56001400},
        {AFX_IDW_DOCKBAR_RIGHT, 0x56004100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwDockStyle);
        FrameTestApp app;
        ScopedFrame<DTKFrameWnd> frame;
        ASSERT_TRUE(frame.Create());
        frame->EnableDocking(c.dwDockStyle);
        EXPECT_EQ(RUNTIME_CLASS(DTKMiniDockFrameWnd), frame->m_pFloatingFrameClass);
        for (const auto& side : styles) {
            // GetControlBar finds the dock bar by its control id and gives null when the frame has
            // none. An unwanted side must stop at that null, since the checks further down read
            // through the pointer.
            CControlBar* pBar = frame->GetControlBar(side.first);
            const bool bWanted = std::find(c.made.begin(), c.made.end(), side.first) != c.made.end();
            if (!bWanted) {
                EXPECT_EQ(nullptr, pBar) << std::hex << side.first;
                continue;
            }
            auto* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, pBar);
            ASSERT_NE(nullptr, pDockBar) << std::hex << side.first;
            EXPECT_FALSE(pDockBar->m_bFloating);
            EXPECT_FALSE(pDockBar->m_bMDIChild);
            // The table packs two values into one number. For the top, 0x56002800 gives 0x56000000
            // for the window style in the high word, and 0x2000 for the alignment once masked with
            // CBRS_ALIGN_ANY. The other low bits, here 0x0800, are not compared.
            EXPECT_EQ(side.second & 0xFFFF0000, static_cast<DWORD>(pDockBar->GetStyle()) & 0xFFFF0000) << std::hex << side.first;
            EXPECT_EQ(side.second & CBRS_ALIGN_ANY, pDockBar->m_dwStyle & CBRS_ALIGN_ANY) << std::hex << side.first;
        }
        // Asking again makes nothing new.
        const size_t nBars = frame->m_listControlBars.size();
        // The same style is passed a second time and only the length of the frame's bar list is
        // compared, so a duplicate dock bar for a side would show as a larger count.
        frame->EnableDocking(c.dwDockStyle);
        EXPECT_EQ(nBars, frame->m_listControlBars.size());
    }
}

TEST(ToolkitDockingFrame, DockControlBarExPutsABarAtItsRowAndColumnWithShareAndThickness) {
    DockingFrame<> f;
    ASSERT_TRUE(f.Create());
    // After the dock bar's id come the column, the row, the share of the row's width and the
    // thickness. B at column 0 and C at column 1 of row 1 therefore read as "|A|BC|", with A alone
    // in row 0.
    f.frame->DockControlBarEx(&f.a, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 40);
    f.frame->DockControlBarEx(&f.b, AFX_IDW_DOCKBAR_TOP, 0, 1, 0.5f, 60);
    // Id 0: the bar's own side (the top for these bars).
    f.frame->DockControlBarEx(&f.c, 0, 1, 1, 0.5f, 60);
    EXPECT_EQ("|A|BC|", f.Text(AFX_IDW_DOCKBAR_TOP));
    EXPECT_FLOAT_EQ(0.5f, f.b.m_fWidthShare);
    // Along the top the thickness is a height, so it lands in the cy of the horizontal docked
    // size.
    EXPECT_EQ(40, f.a.m_sizeMRUHorzDock.cy);
    EXPECT_EQ(60, f.b.m_sizeMRUHorzDock.cy);
    EXPECT_EQ(f.DockBar(AFX_IDW_DOCKBAR_TOP), f.b.m_pDockBar);

    // At a side the thickness is the bar's width there.
    f.frame->DockControlBarEx(&f.a, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 120);
    EXPECT_EQ("|A|", f.Text(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(120, f.a.m_sizeMRUVertDock.cx);
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_LEFT), f.a.m_dwStyle & CBRS_ALIGN_ANY);

    // The idle pass runs first, so that any layout work the docking calls left for idle time is
    // done before the places are read.
    f.app.Idle();
    CRect rectB = PlaceOf(&f.b), rectC = PlaceOf(&f.c);
    EXPECT_EQ(rectB.top, rectC.top);
    // Both bars hold a share of 0.5 in the same row, so their widths should match; up to 8 pixels
    // of difference are accepted.
    EXPECT_NEAR(rectB.Width(), rectC.Width(), 8);
}

TEST(ToolkitDockingFrame, AFloatedBarKeepsItsSizesAndDocksBackWhereItWas) {
    DockingFrame<> f;
    ASSERT_TRUE(f.Create());
    f.frame->DockControlBarEx(&f.a, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 50);
    f.frame->DockControlBarEx(&f.b, AFX_IDW_DOCKBAR_TOP, 1, 0, 1.0f, 50);
    f.app.Idle();
    // The floating size is set before the bar floats, and the docked sizes are copied now, so that
    // the checks after redocking can tell whether the round trip changed one of the three.
    f.a.m_sizeMRUFloat = CSize(210, 130);
    const CSize sizeHorz = f.a.m_sizeMRUHorzDock, sizeVert = f.a.m_sizeMRUVertDock;

    f.frame->FloatControlBar(&f.a, CPoint(300, 250), CBRS_ALIGN_TOP);
    f.app.Idle();
    ASSERT_TRUE(f.a.IsFloating());
    auto* pMini = DYNAMIC_DOWNCAST(DTKMiniDockFrameWnd, f.a.GetDockingFrame());
    ASSERT_NE(nullptr, pMini);
    EXPECT_EQ(&pMini->m_wndToolkitDockBar, f.a.m_pDockBar);
    EXPECT_TRUE(pMini->IsWindowVisible());
    CRect rectFrame;
    pMini->GetWindowRect(&rectFrame);
    EXPECT_EQ(CPoint(300, 250), rectFrame.TopLeft());
    CString title;
    pMini->GetWindowText(title);
    EXPECT_STREQ("Bar A", title);
    // A two-way toolkit bar floats in a frame whose border resizes it.
    EXPECT_TRUE(pMini->GetStyle() & WS_THICKFRAME);
    // While A floats, the top dock bar still lists it ahead of B, marked with #. Redocking names
    // no place of its own and must come back to this one, which is why "|AB|" and not "|BA|" is
    // expected later.
    EXPECT_EQ("|#AB|", f.Text(AFX_IDW_DOCKBAR_TOP));

    // Floated again at another point: the same frame moves.
    f.frame->FloatControlBar(&f.a, CPoint(320, 260), CBRS_ALIGN_TOP);
    EXPECT_EQ(pMini, f.a.GetDockingFrame());
    pMini->GetWindowRect(&rectFrame);
    EXPECT_EQ(CPoint(320, 260), rectFrame.TopLeft());

    // The handle is kept because the floating frame is destroyed once its last bar leaves, and its
    // C++ object goes with it. After the redock pMini must not be used; only the handle can still
    // be asked about.
    const HWND hMini = pMini->m_hWnd;
    // With neither a dock bar nor a rectangle given, the frame has to fall back on where the bar
    // was last docked.
    f.frame->ReDockControlBar(&f.a, nullptr, nullptr);
    f.app.Idle();
    EXPECT_FALSE(f.a.IsFloating());
    EXPECT_EQ("|AB|", f.Text(AFX_IDW_DOCKBAR_TOP));
    EXPECT_FALSE(::IsWindow(hMini)) << "the empty floating frame goes";
    EXPECT_EQ(CSize(210, 130), f.a.m_sizeMRUFloat);
    EXPECT_EQ(sizeHorz, f.a.m_sizeMRUHorzDock);
    EXPECT_EQ(sizeVert, f.a.m_sizeMRUVertDock);
}

TEST(ToolkitDockingFrame, HidingTheOnlyBarOfAFloatingFrameHidesTheFrame) {
    DockingFrame<> f;
    ASSERT_TRUE(f.Create());
    f.frame->FloatControlBar(&f.a, CPoint(200, 200), CBRS_ALIGN_TOP);
    f.app.Idle();
    CFrameWnd* pMini = f.a.GetDockingFrame();
    // A docked bar would give the main frame here, and the visibility checks that follow would
    // then be about the wrong window.
    ASSERT_NE(f.frame.get(), pMini);
    ASSERT_TRUE(pMini->IsWindowVisible());

    // The last argument turns off delayed showing, so the change takes effect within the call and
    // no idle pass is needed before the checks.
    f.frame->ShowControlBar(&f.a, FALSE, FALSE);
    EXPECT_FALSE(pMini->IsWindowVisible());
    EXPECT_FALSE(f.a.IsWindowVisible());

    // Taken while the floating frame is still hidden, so the comparison after showing it reveals
    // whether it took the activation.
    const HWND hActive = ::GetActiveWindow();
    f.frame->ShowControlBar(&f.a, TRUE, FALSE);
    EXPECT_TRUE(pMini->IsWindowVisible());
    EXPECT_TRUE(f.a.IsWindowVisible());
    EXPECT_EQ(hActive, ::GetActiveWindow()) << "shown without activation";

    // Closing the floating frame hides the bar; the frame stays for it.
    pMini->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(pMini->m_hWnd));
    EXPECT_FALSE(f.a.IsWindowVisible());
    EXPECT_FALSE(pMini->IsWindowVisible());
}

TEST(ToolkitFloatingFrame, ItsStyleFollowsTheBarsSizingAndItsMenuHides) {
    struct Case {
        DWORD dwBarStyle;
        DWORD dwDockBarAlign;
        bool bMoveFrame;
    };
    // Only the first bar is dynamically sized, so only its frame lacks MFS_MOVEFRAME. The last
    // case shows that the inner dock bar is not given the bar's own side: a bar aligned right gets
    // a dock bar aligned left, and CBRS_FLOAT_MULTI is carried over.
    const Case cases[] = {
        {CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, CBRS_ALIGN_TOP, false},
        {CBRS_ALIGN_TOP, CBRS_ALIGN_TOP, true},
        {CBRS_ALIGN_RIGHT | CBRS_FLOAT_MULTI, CBRS_ALIGN_LEFT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwBarStyle);
        FrameTestApp app;
        ScopedFrame<DTKFrameWnd> frame;
        ASSERT_TRUE(frame.Create());
        // Made with new and never deleted here: a frame window deletes itself when its window is
        // destroyed, which DestroyWindow does at the end of the case. It could not live on the
        // stack.
        auto* pMini = new DTKMiniDockFrameWnd;
        ASSERT_TRUE(pMini->Create(frame.get(), c.dwBarStyle));
        const DWORD dwStyle = static_cast<DWORD>(pMini->GetStyle());
        EXPECT_EQ(static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU), dwStyle & (WS_POPUP | WS_CAPTION | WS_SYSMENU));
        EXPECT_EQ(c.bMoveFrame, (dwStyle & MFS_MOVEFRAME) != 0);
        EXPECT_TRUE(dwStyle & FWS_SNAPTOBARS);
        EXPECT_EQ(pMini, pMini->m_wndToolkitDockBar.GetParent());
        EXPECT_EQ(static_cast<int>(AFX_IDW_DOCKBAR_FLOAT), pMini->m_wndToolkitDockBar.GetDlgCtrlID());
        EXPECT_EQ(c.dwDockBarAlign | (c.dwBarStyle & CBRS_FLOAT_MULTI),
                  pMini->m_wndToolkitDockBar.m_dwStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI));
        HMENU hSysMenu = ::GetSystemMenu(pMini->m_hWnd, FALSE);
        // GetMenuState answers -1 for an item that does not exist, so the Size command must be
        // removed, not just greyed.
        EXPECT_EQ(static_cast<UINT>(-1), ::GetMenuState(hSysMenu, SC_SIZE, MF_BYCOMMAND));
        char text[32] = {};
        ::GetMenuStringA(hSysMenu, SC_CLOSE, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ("&Hide", text);
        pMini->DestroyWindow();
    }
}

TEST(ToolkitCaption, TheTitleSplitsAtItsFirstHyphen) {
    const struct {
        const char* title;
        const char* first;
        const char* rest;
    } cases[] = {
        {"Phonebook - All Kestravons", "Phonebook ", "- All Kestravons"},
        {"a-b-c", "a", "-b-c"},
        {"No hyphen", "No hyphen", ""},
        {"-leading", "", "-leading"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CString first, rest;
        // The hyphen stays with the second part, so the two parts joined give the title again.
        // Without a hyphen the whole title is the first part; with a leading one the first part is
        // empty.
        dtk_caption::SplitTitle(c.title, first, rest);
        EXPECT_STREQ(c.first, first);
        EXPECT_STREQ(c.rest, rest);
    }
}

TEST(ToolkitCaption, TheCaptionEndsBeforeTheButtonsThatAreThere) {
    // The expected edges are built from the running system's metrics, so the test holds on any
    // theme. With a frame of 4, a button of 18 and a border of 1, the first case runs from 23 to
    // 400 - 4 - 36 - 1 = 359, and an enabled Close button moves the right edge to 341.
    const int cxFrame = ::GetSystemMetrics(SM_CXFRAME), cyFrame = ::GetSystemMetrics(SM_CYFRAME);
    const int cxSize = ::GetSystemMetrics(SM_CXSIZE), cxBorder = ::GetSystemMetrics(SM_CXBORDER);
    const DWORD dwAll = WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    struct Case {
        DWORD dwStyle;
        BOOL bWin4, bClose;
        CRect expected;
    };
    const Case cases[] = {
        // Three buttons, Close disabled: two button widths and one border off the right.
        {dwAll, TRUE, FALSE,
         CRect(cxFrame + cxSize + cxBorder, cyFrame, 400 - cxFrame - 2 * cxSize - cxBorder, cyFrame + ::GetSystemMetrics(SM_CYSIZE))},
        {dwAll, TRUE, TRUE,
         CRect(cxFrame + cxSize + cxBorder, cyFrame, 400 - cxFrame - 3 * cxSize - cxBorder, cyFrame + ::GetSystemMetrics(SM_CYSIZE))},
        // Only Close: no border between buttons.
        {WS_SYSMENU, TRUE, TRUE, CRect(cxSize + cxBorder, 0, 400 - cxSize, ::GetSystemMetrics(SM_CYSIZE))},
        // Before Windows 4 the caption runs to the frame's edge.
        {dwAll, FALSE, TRUE, CRect(cxFrame + cxSize + cxBorder, cyFrame, 400 - cxFrame, cyFrame + ::GetSystemMetrics(SM_CYSIZE))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.dwStyle << " win4 " << c.bWin4 << " close " << c.bClose);
        EXPECT_EQ(c.expected, dtk_caption::CaptionRectFor(c.dwStyle, 400, c.bWin4, c.bClose));
    }
}

TEST(ToolkitCaption, TheGradientHasSixtyBandsFromBlackToTheCaptionColour) {
    const auto bands = dtk_caption::GradientBands(CRect(10, 0, 10 + 125, 20), RGB(0, 0, 0), RGB(118, 59, 200));
    ASSERT_EQ(60u, bands.size());
    // 125 / 60 = 2 pixels a band; the last one takes what is left.
    EXPECT_EQ(CRect(10, 0, 12, 20), bands[0].rect);
    EXPECT_EQ(CRect(12, 0, 14, 20), bands[1].rect);
    // The last band starts at 10 + 59 * 2 = 128 and runs to the right edge at 135, so it is 7
    // pixels wide where the others are 2.
    EXPECT_EQ(CRect(128, 0, 135, 20), bands[59].rect);
    EXPECT_EQ(RGB(0, 0, 0), bands[0].colour);
    // Sixty bands have 59 steps between them, and each step is a whole number. The remainder of
    // 200 / 59 is dropped, so the last band's blue is 59 * 3 = 177 and falls short of the 200
    // asked for.
    EXPECT_EQ(RGB(2, 1, 3), bands[1].colour);
    // Steps of (118 / 59, 59 / 59, 200 / 59) = (2, 1, 3).
    EXPECT_EQ(RGB(118, 59, 177), bands[59].colour);
    // A rectangle's right edge is exclusive, so equal neighbouring edges mean no gap and no
    // overlap.
    for (size_t i = 1; i < bands.size(); ++i) EXPECT_EQ(bands[i - 1].rect.right, bands[i].rect.left);
}

TEST(ToolkitCaption, TheTitleIsPlacedByItsAlignmentAndNeverLeftOfTheCaption) {
    const int cxBorder = ::GetSystemMetrics(SM_CXBORDER);
    const CRect caption(20, 0, 220, 18);
    // The two widths count together, 50 + 30 = 80. With a border of 1, alignment 0 starts at 21,
    // alignment 1 at 21 + 119 / 2 = 80, and alignment 2 at 220 - 80 = 140.
    EXPECT_EQ(20 + cxBorder, dtk_caption::TitleStart(caption, 50, 30, 0));
    EXPECT_EQ(20 + cxBorder + (220 - 80 - 20 - cxBorder) / 2, dtk_caption::TitleStart(caption, 50, 30, 1));
    EXPECT_EQ(220 - 80, dtk_caption::TitleStart(caption, 50, 30, 2));
    // Here the widths add up to 280, more than the caption holds. Right alignment alone would give
    // 220 - 280 = -60, so the start is held at the left limit.
    EXPECT_EQ(20 + cxBorder, dtk_caption::TitleStart(caption, 250, 30, 2));
}

TEST(ToolkitCaption, TheCustomCaptionIsSwitchedUnderWindows4Only) {
    FrameTestApp app;
    ScopedFrame<DTKFrameWnd> frame;
    ASSERT_TRUE(frame.Create());
    ASSERT_TRUE(frame->m_bWin4);
    // The result is the setting from before the call, not success: FALSE here although the caption
    // is now on, and TRUE from the later call that turns it off.
    EXPECT_FALSE(frame->EnableCustomCaption(TRUE, TRUE));
    EXPECT_TRUE(frame->m_bCustomCaption);
    // The caption paints through the frame's own handlers; text and activation still work.
    frame->SetWindowText("Phonebook - All");
    CString text;
    frame->GetWindowText(text);
    EXPECT_STREQ("Phonebook - All", text);
    frame->SendMessage(WM_NCACTIVATE, TRUE);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(frame->EnableCustomCaption(FALSE, FALSE));
    // The caption is already off at this point, so the flag still being FALSE after the next call
    // shows that the request was refused.
    frame->m_bWin4 = FALSE;
    EXPECT_FALSE(frame->EnableCustomCaption(TRUE, FALSE));
    EXPECT_FALSE(frame->m_bCustomCaption);
}
