// The toolkit's MDI frame: docking inside it as in the docking frame, bars living in MDI
// children of their own (cascade, close and show, toggling), the bars' context menu, the
// active floating frame that stands in for the active child, and the window menu's refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "dtk_dock_context.h"
#include "dtk_mdi_child_wnd.h"
#include "dtk_mdi_frame_wnd.h"
#include "dtk_mini_dock_frame_wnd.h"
#include "toolkit_docking_frame.h"
#include <afx_window_handles.h>

using namespace kv_test;

namespace {

const UINT ID_TEST_ROUTED = 0x8301;

// A bar that counts the frame's before-dock calls.
class CountingBar : public DTKControlBar {
public:
    int m_nBeforeDock = 0;
    void OnBeforeDock() override { ++m_nBeforeDock; }
};

// A frame (standing in for a floating frame) and an MDI child that record the commands and
// help requests routed to them.
template <class Base>
class Recorder : public Base {
public:
    int m_nCommands = 0;
    LPARAM m_lHelp = 0;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        if (nID == ID_TEST_ROUTED && nCode == static_cast<int>(CN_COMMAND)) {
            ++m_nCommands;
            return TRUE;
        }
        return Base::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_COMMANDHELP) return Base::WindowProc(message, wParam, lParam);
        m_lHelp = lParam;
        return TRUE;
    }
};

using RecordingFrame = Recorder<CFrameWnd>;
using RecordingChild = Recorder<DTKMDIChildWnd>;

// The MDI frame with its dock bars, bars A, B and C (which may float in the main window) and
// DTKControlBarMDIChildWnd as the class of bar children.
struct MDIDockingFrame : DockingFrame<DTKMDIFrameWnd> {
    bool Create() {
        if (!DockingFrame<DTKMDIFrameWnd>::Create(CSize(600, 450), EXBS_MDIFLOAT)) return false;
        frame->m_pBarChildClass = RUNTIME_CLASS(DTKControlBarMDIChildWnd);
        return frame->m_hWndMDIClient != nullptr;
    }
    // Made, with bar A floated into an MDI child at the first cascade place: that child, or
    // null.
    DTKControlBarMDIChildWnd* CreateWithBarChild() {
        if (!Create()) return nullptr;
        frame->FloatControlBarInMDIChild(&a, -1, -1, CBRS_ALIGN_TOP);
        return ChildOf(&a);
    }
    // The MDI child hosting a bar, or null.
    static DTKControlBarMDIChildWnd* ChildOf(CControlBar* pBar) {
        return pBar->m_pDockBar ? DYNAMIC_DOWNCAST(DTKControlBarMDIChildWnd, pBar->m_pDockBar->GetParentFrame())
                                : nullptr;
    }
    // Where a child stands in the MDI client.
    static CPoint Place(CWnd* pChild) { return PlaceOf(pChild).TopLeft(); }
    CSize ClientSize() const {
        CRect rect;
        ::GetClientRect(frame->m_hWndMDIClient, &rect);
        return rect.Size();
    }
    RecordingChild* NewPlainChild(const char* title) {
        auto* pChild = new RecordingChild;
        if (!pChild->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150),
                            frame.get()))
            return nullptr;
        return pChild;
    }
};

}  // namespace

TEST(ToolkitMDIFrame, DocksInsideTheFrameAsTheDockingFrameDoesAndTellsTheBarFirst) {
    // The same docking on both frames; only the MDI frame calls the bar's hook first.
    struct Case {
        const char* name;
        int nHooksPerDock;
    };
    for (const Case& c : {Case{"sdi", 0}, Case{"mdi", 1}}) {
        SCOPED_TRACE(c.name);
        FrameTestApp app;
        CountingBar a, b;
        CFrameWnd* pFrame = nullptr;
        ScopedFrame<DTKFrameWnd> sdi;
        ScopedFrame<DTKMDIFrameWnd> mdi;
        if (c.nHooksPerDock == 0) {
            ASSERT_TRUE(sdi.Create(CSize(500, 400)));
            sdi->EnableDocking(CBRS_ALIGN_ANY);
            pFrame = sdi.get();
        } else {
            ASSERT_TRUE(mdi.Create(CSize(500, 400)));
            mdi->EnableDocking(CBRS_ALIGN_ANY);
            pFrame = mdi.get();
        }
        app.m_pMainWnd = pFrame;
        ASSERT_TRUE(a.Create(pFrame, "A", WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, ID_TOOLKIT_BAR_A));
        ASSERT_TRUE(b.Create(pFrame, "B", WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, ID_TOOLKIT_BAR_B));
        a.EnableDocking(CBRS_ALIGN_ANY);
        b.EnableDocking(CBRS_ALIGN_ANY);
        auto* pTop = DYNAMIC_DOWNCAST(DTKDockBar, pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
        ASSERT_NE(nullptr, pTop);
        EXPECT_EQ(RUNTIME_CLASS(DTKMiniDockFrameWnd), pFrame->m_pFloatingFrameClass);
        for (UINT nID : {AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
            EXPECT_NE(nullptr, DYNAMIC_DOWNCAST(DTKDockBar, pFrame->GetControlBar(nID))) << std::hex << nID;

        dtk_site::DockControlBar(pFrame, &a, nullptr, nullptr);
        if (c.nHooksPerDock)
            static_cast<DTKMDIFrameWnd*>(pFrame)->ReDockControlBarEx(&b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.5f, 40);
        else
            static_cast<DTKFrameWnd*>(pFrame)->DockControlBarEx(&b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.5f, 40);
        const std::vector<std::pair<CControlBar*, char>> names = {{&a, 'A'}, {&b, 'B'}};
        EXPECT_EQ("|AB|", DockBarText(pTop, names));
        EXPECT_FLOAT_EQ(0.5f, b.m_fWidthShare);
        EXPECT_EQ(40, b.m_sizeMRUHorzDock.cy);
        EXPECT_EQ(c.nHooksPerDock, a.m_nBeforeDock);
        EXPECT_EQ(c.nHooksPerDock, b.m_nBeforeDock);

        // The view (the MDI client in the MDI frame) takes what the bars leave.
        app.Idle();
        pFrame->RecalcLayout();
        if (c.nHooksPerDock) {
            CRect rectTop = PlaceOf(pTop);
            CRect rectClient;
            ::GetWindowRect(static_cast<DTKMDIFrameWnd*>(pFrame)->m_hWndMDIClient, &rectClient);
            pFrame->ScreenToClient(&rectClient);
            EXPECT_GT(rectTop.Height(), 0);
            EXPECT_EQ(rectTop.bottom, rectClient.top);
            EXPECT_EQ(500, rectClient.right);
            EXPECT_EQ(400, rectClient.bottom);
        }
        app.m_pMainWnd = nullptr;
    }
}

TEST(ToolkitMDIFrame, TwoChildrenOneHostingABarWhileAnotherBarStaysDocked) {
    MDIDockingFrame f;
    ASSERT_TRUE(f.Create());
    f.frame->DockControlBar(&f.a, AFX_IDW_DOCKBAR_TOP);
    RecordingChild* plain = f.NewPlainChild("Plain");
    ASSERT_NE(nullptr, plain);
    f.frame->FloatControlBarInMDIChild(&f.b, -1, -1, CBRS_ALIGN_TOP);
    f.app.Idle();

    DTKControlBarMDIChildWnd* host = f.ChildOf(&f.b);
    ASSERT_NE(nullptr, host);
    EXPECT_TRUE(f.b.IsInMDIChild());
    EXPECT_TRUE(host->m_wndToolkitDockBar.m_bFloating);
    EXPECT_TRUE(host->m_wndToolkitDockBar.m_bMDIChild);
    EXPECT_EQ(f.frame->m_hWndMDIClient, KvGetParent(host->m_hWnd));
    EXPECT_TRUE(host->IsWindowVisible());
    // The child wears its bar's title and no client edge; its bars route through the bar.
    CString title;
    host->GetWindowText(title);
    EXPECT_STREQ("Bar B", title);
    EXPECT_FALSE(host->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(&f.b, host->GetOwner());
    const DWORD dwChildStyle = 0x42CFA000;  // child, clipping children, overlapped, title, snapping
    EXPECT_EQ(dwChildStyle, static_cast<DWORD>(host->GetStyle()) & dwChildStyle);
    EXPECT_EQ("|A|", f.Text(AFX_IDW_DOCKBAR_TOP));

    // Activation moves between the children; a bar child shown without activation leaves the
    // plain one active.
    EXPECT_EQ(plain, f.frame->MDIGetActive());
    f.frame->MDIActivate(host);
    EXPECT_EQ(host, f.frame->MDIGetActive());
    plain->ActivateFrame();
    EXPECT_EQ(plain, f.frame->MDIGetActive());

    // The plain child closes: the frame, its docked bar and the bar child carry on.
    plain->SendMessage(WM_CLOSE);
    f.app.Idle();
    EXPECT_EQ(host, f.frame->MDIGetActive());
    EXPECT_EQ("|A|", f.Text(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(host, f.ChildOf(&f.b));
    EXPECT_TRUE(f.a.IsWindowVisible());
    f.frame->RecalcLayout();

    // The bar child closes: it is kept, hidden with its bar; showing the bar brings it back.
    const HWND hHost = host->m_hWnd;
    host->SendMessage(WM_CLOSE);
    f.app.Idle();
    ASSERT_TRUE(::IsWindow(hHost));
    EXPECT_FALSE(f.b.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(::IsWindowVisible(hHost));
    f.frame->ShowControlBar(&f.b, TRUE, FALSE);
    f.app.Idle();
    EXPECT_TRUE(::IsWindowVisible(hHost));
    EXPECT_EQ(host, f.ChildOf(&f.b));
}

TEST(ToolkitMDIFrame, BarsWithoutAPlaceCascadeAndStartAgainNearTheFarEdges) {
    MDIDockingFrame f;
    ASSERT_TRUE(f.Create());
    f.frame->FloatControlBarInMDIChild(&f.a, -1, -1, CBRS_ALIGN_TOP);
    f.frame->FloatControlBarInMDIChild(&f.b, -1, -1, CBRS_ALIGN_TOP);
    ASSERT_NE(nullptr, f.ChildOf(&f.a));
    ASSERT_NE(nullptr, f.ChildOf(&f.b));
    EXPECT_EQ(CPoint(30, 30), f.Place(f.ChildOf(&f.a)));
    EXPECT_EQ(CPoint(50, 53), f.Place(f.ChildOf(&f.b)));
    EXPECT_EQ(70, f.frame->m_nNextCascadeX);
    EXPECT_EQ(76, f.frame->m_nNextCascadeY);

    // Near the right edge x starts again at 30; y goes on.
    const CSize client = f.ClientSize();
    f.frame->m_nNextCascadeX = client.cx - 45;
    f.frame->FloatControlBarInMDIChild(&f.c, -1, -1, CBRS_ALIGN_TOP);
    EXPECT_EQ(CPoint(client.cx - 45, 76), f.Place(f.ChildOf(&f.c)));
    EXPECT_EQ(30, f.frame->m_nNextCascadeX);
    EXPECT_EQ(99, f.frame->m_nNextCascadeY);
    f.frame->m_nNextCascadeY = client.cy - 60;
    f.frame->FloatControlBarInMDIChild(&f.a, -1, -1, CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP);
    EXPECT_EQ(client.cy - 37, f.frame->m_nNextCascadeY);
    f.frame->FloatControlBarInMDIChild(&f.a, -1, -1, CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP);
    EXPECT_EQ(30, f.frame->m_nNextCascadeY);
}

TEST(ToolkitMDIFrame, AGivenPlaceIsTakenInTheClientAndKeptInsideIt) {
    MDIDockingFrame f;
    ASSERT_TRUE(f.Create());
    CPoint origin(0, 0);
    ::ClientToScreen(f.frame->m_hWndMDIClient, &origin);
    const CSize client = f.ClientSize();
    struct Case {
        CPoint screenOffset;
        CPoint expected;
    };
    const Case cases[] = {
        {CPoint(40, 25), CPoint(40, 25)},
        {CPoint(5000, 12), CPoint(client.cx, 12)},
        {CPoint(12, 5000), CPoint(12, client.cy)},
    };
    HWND hChild = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenOffset.x << "," << c.screenOffset.y);
        f.frame->FloatControlBarInMDIChild(&f.a, origin.x + c.screenOffset.x, origin.y + c.screenOffset.y,
                                           CBRS_ALIGN_LEFT);
        ASSERT_NE(nullptr, f.ChildOf(&f.a));
        EXPECT_EQ(c.expected, f.Place(f.ChildOf(&f.a)));
        // Alone in a child that lies the same way: the child moves, no new one is made.
        if (!hChild) hChild = f.ChildOf(&f.a)->m_hWnd;
        EXPECT_EQ(hChild, f.ChildOf(&f.a)->m_hWnd);
    }
    // The child's place is where the bar floats next.
    CRect rect;
    f.ChildOf(&f.a)->GetWindowRect(&rect);
    EXPECT_EQ(rect.TopLeft(), f.a.m_pDockContext->m_ptMRUFloatPos);
    // Given places leave the cascade where it was.
    EXPECT_EQ(30, f.frame->m_nNextCascadeX);
}

TEST(ToolkitMDIFrame, SizingABarChildGivesItsBarTheNewSizeWhileTheBarIsSeen) {
    MDIDockingFrame f;
    DTKControlBarMDIChildWnd* host = f.CreateWithBarChild();
    ASSERT_NE(nullptr, host);
    // The bar's floating size is the child's client size and a double border each way.
    host->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    EXPECT_EQ(CSize(304, 204), f.a.m_sizeMRUFloat);
    EXPECT_EQ(304u, f.a.m_nMRUWidth);
    f.a.ShowWindow(SW_HIDE);
    host->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 90));
    EXPECT_EQ(CSize(304, 204), f.a.m_sizeMRUFloat);
}

TEST(ToolkitMDIFrame, WithoutAChildClassABarStaysWhereItIs) {
    MDIDockingFrame f;
    ASSERT_TRUE(f.Create());
    f.frame->m_pBarChildClass = nullptr;
    f.frame->DockControlBar(&f.a, AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(nullptr, f.frame->CreateBarMDIChild(0, 0));
    f.frame->FloatControlBarInMDIChild(&f.a, -1, -1, CBRS_ALIGN_TOP);
    EXPECT_EQ("|A|", f.Text(AFX_IDW_DOCKBAR_TOP));
    EXPECT_FALSE(f.a.IsInMDIChild());
}

TEST(ToolkitMDIFrame, ToggleMDIChildTakesABarBackToWhereItCameFrom) {
    MDIDockingFrame f;
    ASSERT_TRUE(f.Create());
    f.frame->ReDockControlBarEx(&f.a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.5f, 30);
    f.frame->ReDockControlBarEx(&f.c, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.5f, 30);
    f.frame->FloatControlBar(&f.b, CPoint(300, 300), CBRS_ALIGN_TOP);
    f.app.Idle();
    auto* contextA = dynamic_cast<DTKDockContext*>(f.a.m_pDockContext);
    auto* contextB = dynamic_cast<DTKDockContext*>(f.b.m_pDockContext);
    ASSERT_NE(nullptr, contextA);
    ASSERT_NE(nullptr, contextB);

    // Docked: into an MDI child and back to its place in its row.
    ASSERT_EQ("|AC|", f.Text(AFX_IDW_DOCKBAR_TOP));
    contextA->ToggleMDIChild();
    f.app.Idle();
    EXPECT_TRUE(f.a.IsInMDIChild());
    EXPECT_FALSE(contextA->m_bFloatingBeforeMDIChild);
    EXPECT_EQ("|#AC|", f.Text(AFX_IDW_DOCKBAR_TOP));
    ASSERT_NE(nullptr, f.ChildOf(&f.a));
    const HWND hChild = f.ChildOf(&f.a)->m_hWnd;
    contextA->ToggleMDIChild();
    f.app.Idle();
    EXPECT_FALSE(f.a.IsInMDIChild());
    EXPECT_EQ("|AC|", f.Text(AFX_IDW_DOCKBAR_TOP));
    // The emptied child is gone.
    EXPECT_FALSE(::IsWindow(hChild));

    // Floating: into an MDI child and back into a floating frame of its own.
    contextB->ToggleMDIChild();
    f.app.Idle();
    EXPECT_TRUE(f.b.IsInMDIChild());
    EXPECT_TRUE(contextB->m_bFloatingBeforeMDIChild);
    contextB->ToggleMDIChild();
    f.app.Idle();
    EXPECT_FALSE(f.b.IsInMDIChild());
    EXPECT_TRUE(f.b.IsFloating());
    EXPECT_NE(nullptr, DYNAMIC_DOWNCAST(DTKMiniDockFrameWnd, f.b.m_pDockBar->GetParentFrame()));

    // The context menu's command does the same.
    f.a.SendMessage(WM_COMMAND, ID_DTK_FLOAT_IN_MAIN);
    EXPECT_TRUE(f.a.IsInMDIChild());
}

TEST(ToolkitMDIFrame, TheBarMenuOffersFloatingInTheMainWindow) {
    MDIDockingFrame f;
    ASSERT_TRUE(f.Create());
    DTKControlBar plainBar;
    ASSERT_TRUE(plainBar.Create(f.frame.get(), "Plain", WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, ID_TOOLKIT_BAR_C + 1));
    plainBar.EnableDocking(CBRS_ALIGN_ANY);
    f.frame->DockControlBar(&f.a, AFX_IDW_DOCKBAR_TOP);
    f.frame->DockControlBar(&plainBar, AFX_IDW_DOCKBAR_TOP);
    f.frame->FloatControlBarInMDIChild(&f.b, -1, -1, CBRS_ALIGN_TOP);

    struct Case {
        const char* name;
        DTKControlBar* pBar;
        bool bAllowDockingGreyed;
        int nFloatInMain;  // -1 missing, 0 unchecked, 1 checked
    };
    const Case cases[] = {
        {"docked", &f.a, false, 0},
        {"in an MDI child", &f.b, true, 1},
        {"not allowed to", &plainBar, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bar's own items, then the frame's say.
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, ID_DTK_ALLOW_DOCKING, "&Allow Docking");
        menu.AppendMenu(MF_STRING, ID_DTK_HIDE_BAR, "&Hide");
        EXPECT_EQ(0, f.frame->SendMessage(WM_DTK_BARCONTEXTMENU, reinterpret_cast<WPARAM>(c.pBar),
                                          reinterpret_cast<LPARAM>(&menu)));
        const UINT nAllow = menu.GetMenuState(ID_DTK_ALLOW_DOCKING, MF_BYCOMMAND);
        EXPECT_EQ(c.bAllowDockingGreyed, (nAllow & MF_GRAYED) != 0);
        const UINT nFloat = menu.GetMenuState(ID_DTK_FLOAT_IN_MAIN, MF_BYCOMMAND);
        if (c.nFloatInMain < 0) {
            EXPECT_EQ(static_cast<UINT>(-1), nFloat);
            continue;
        }
        ASSERT_NE(static_cast<UINT>(-1), nFloat);
        EXPECT_EQ(c.nFloatInMain == 1, (nFloat & MF_CHECKED) != 0);
        char text[64] = {};
        ::GetMenuStringA(menu.m_hMenu, ID_DTK_FLOAT_IN_MAIN, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ("Float In Main Window", text);
        // A separator stands before it.
        const int nCount = menu.GetMenuItemCount();
        EXPECT_EQ(ID_DTK_FLOAT_IN_MAIN, menu.GetMenuItemID(nCount - 1));
        EXPECT_TRUE(::GetMenuState(menu.m_hMenu, static_cast<UINT>(nCount - 2), MF_BYPOSITION) & MF_SEPARATOR);
    }
}

TEST(ToolkitMDIFrame, AnActiveFloatingFrameGetsCommandsAndHelpBeforeTheChild) {
    MDIDockingFrame f;
    ASSERT_TRUE(f.Create());
    RecordingChild* child = f.NewPlainChild("Child");
    ASSERT_NE(nullptr, child);
    auto* floating = new RecordingFrame;
    ASSERT_TRUE(floating->Create(nullptr, "Floating", WS_POPUP | WS_CAPTION, CRect(0, 0, 100, 80), f.frame.get()));
    const HWND hFloating = floating->m_hWnd;

    // A command and a help request sent to the MDI frame, and what each recorder saw so far:
    // the floating frame's commands and help context, then the child's.
    auto route = [&](LPARAM lHelp) {
        f.frame->SendMessage(WM_COMMAND, ID_TEST_ROUTED);
        f.frame->SendMessage(WM_COMMANDHELP, 0, lHelp);
        return std::vector<LPARAM>{floating->m_nCommands, floating->m_lHelp, child->m_nCommands, child->m_lHelp};
    };

    f.frame->ActivateFloatingFrame(floating);
    EXPECT_EQ(floating, f.frame->GetActiveFrame());
    EXPECT_EQ((std::vector<LPARAM>{1, 0x1234, 0, 0}), route(0x1234));

    // The child activated again: it takes its place back.
    child->SendMessage(WM_CHILDACTIVATE);
    EXPECT_EQ(nullptr, f.frame->GetActiveFloatingFrame());
    EXPECT_EQ(child, f.frame->GetActiveFrame());
    EXPECT_EQ((std::vector<LPARAM>{1, 0x1234, 1, 0x4321}), route(0x4321));

    // Help asked on a menu item without a context: the item's command's help context; a
    // click in the child takes the child's place back too.
    f.frame->ActivateFloatingFrame(floating);
    f.frame->m_nIDTracking = ID_TEST_ROUTED;
    f.frame->m_nIDLastMessage = ID_TEST_ROUTED;
    f.frame->SendMessage(WM_COMMANDHELP, 0, 0);
    EXPECT_EQ(0x10000 + static_cast<LPARAM>(ID_TEST_ROUTED), floating->m_lHelp);
    f.frame->m_nIDTracking = 0;
    child->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(f.frame->m_hWnd),
                       MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(nullptr, f.frame->GetActiveFloatingFrame());

    // Setting a floating frame directly; null clears it.
    f.frame->SetActiveFloatingFrame(floating);
    EXPECT_EQ(floating, f.frame->GetActiveFrame());
    f.frame->SetActiveFloatingFrame(nullptr);
    EXPECT_EQ(child, f.frame->GetActiveFrame());

    // An active floating frame that goes (object and all) gives the child its place back.
    f.frame->ActivateFloatingFrame(floating);
    ::DestroyWindow(hFloating);
    EXPECT_EQ(nullptr, f.frame->GetActiveFloatingFrame());
    EXPECT_EQ(child, f.frame->GetActiveFrame());
    f.frame->SendMessage(WM_COMMAND, ID_TEST_ROUTED);
    EXPECT_EQ(2, child->m_nCommands);
}

TEST(ToolkitMDIFrame, ABarChildShownOrHiddenAsksTheMainWindowsClientToRefreshItsMenu) {
    MDIDockingFrame f;
    DTKControlBarMDIChildWnd* host = f.CreateWithBarChild();
    ASSERT_NE(nullptr, host);
    f.app.Idle();
    MSG msg;
    for (int nShow : {SW_HIDE, SW_SHOWNA}) {
        SCOPED_TRACE(nShow);
        host->ShowWindow(nShow);
        EXPECT_TRUE(::PeekMessageA(&msg, f.frame->m_hWndMDIClient, WM_MDIREFRESHMENU, WM_MDIREFRESHMENU, PM_REMOVE));
    }
    // The main window is no MDI frame: nothing to refresh.
    f.app.m_pMainWnd = nullptr;
    host->ShowWindow(SW_HIDE);
    EXPECT_FALSE(::PeekMessageA(&msg, f.frame->m_hWndMDIClient, WM_MDIREFRESHMENU, WM_MDIREFRESHMENU, PM_REMOVE));
    f.app.m_pMainWnd = f.frame.get();
}

TEST(ToolkitMDIFrame, ActivatingTheFrameMakesItTheMainWindow) {
    MDIDockingFrame f;
    ASSERT_TRUE(f.Create());
    f.app.m_pMainWnd = nullptr;
    f.frame->SendMessage(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_EQ(f.frame.get(), f.app.m_pMainWnd);
}

namespace {

// The profile section of a saved layout's record whose key has the value ("" when none).
std::string SectionWith(const FrameTestApp& app, const char* profile, const char* key, const char* value) {
    const int nBars = std::atoi(app.Read((std::string(profile) + "-Summary").c_str(), "Bars").c_str());
    for (int i = 0; i < nBars; ++i) {
        const std::string section = std::string(profile) + "-Bar" + std::to_string(i);
        if (app.Read(section.c_str(), key) == value) return section;
    }
    return "";
}

}  // namespace

TEST(ToolkitMDIFrame, ASavedLayoutPutsABarKeptInAnMDIChildBackIntoOne) {
    MDIDockingFrame f;
    ASSERT_TRUE(f.Create());
    CPoint origin(0, 0);
    ::ClientToScreen(f.frame->m_hWndMDIClient, &origin);
    f.frame->DockControlBar(&f.a, AFX_IDW_DOCKBAR_TOP);
    f.frame->FloatControlBarInMDIChild(&f.b, origin.x + 40, origin.y + 25, CBRS_ALIGN_TOP);
    f.frame->FloatControlBar(&f.c, CPoint(600, 300), CBRS_ALIGN_TOP);
    f.app.Idle();
    ASSERT_NE(nullptr, f.ChildOf(&f.b));
    ASSERT_EQ(CPoint(40, 25), f.Place(f.ChildOf(&f.b)));
    f.frame->SaveBarState("Layout");
    const std::string section = SectionWith(f.app, "Layout", "MDIChild", "1");
    ASSERT_NE("", section);
    const std::string xPos = f.app.Read(section.c_str(), "XPos"), yPos = f.app.Read(section.c_str(), "YPos");

    // Everything docked at the top; then the layout comes back.
    f.frame->DockControlBar(&f.b, AFX_IDW_DOCKBAR_TOP);
    f.frame->DockControlBar(&f.c, AFX_IDW_DOCKBAR_TOP);
    f.app.Idle();
    ASSERT_FALSE(f.b.IsInMDIChild());
    f.frame->LoadBarState("Layout");
    f.app.Idle();

    EXPECT_EQ("|A|", f.Text(AFX_IDW_DOCKBAR_TOP));
    EXPECT_TRUE(f.b.IsInMDIChild());
    DTKControlBarMDIChildWnd* host = f.ChildOf(&f.b);
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(f.frame->m_hWndMDIClient, KvGetParent(host->m_hWnd));
    EXPECT_TRUE(host->IsWindowVisible());
    EXPECT_EQ(CPoint(40, 25), f.Place(host));
    CString title;
    host->GetWindowText(title);
    EXPECT_STREQ("Bar B", title);
    // The floating bar floats as before.
    EXPECT_TRUE(f.c.IsFloating());
    EXPECT_FALSE(f.c.IsInMDIChild());
    EXPECT_NE(nullptr, DYNAMIC_DOWNCAST(DTKMiniDockFrameWnd, f.c.m_pDockBar->GetParentFrame()));

    // Saved again, the child's record is the same.
    f.frame->SaveBarState("Again");
    const std::string again = SectionWith(f.app, "Again", "MDIChild", "1");
    ASSERT_NE("", again);
    EXPECT_EQ(xPos, f.app.Read(again.c_str(), "XPos"));
    EXPECT_EQ(yPos, f.app.Read(again.c_str(), "YPos"));

    // A hidden bar's child comes back hidden; showing the bar brings it back.
    f.frame->ShowControlBar(&f.b, FALSE, FALSE);
    f.app.Idle();
    f.frame->SaveBarState("Hidden");
    f.frame->ShowControlBar(&f.b, TRUE, FALSE);
    f.frame->DockControlBar(&f.b, AFX_IDW_DOCKBAR_TOP);
    f.app.Idle();
    f.frame->LoadBarState("Hidden");
    f.app.Idle();
    ASSERT_NE(nullptr, f.ChildOf(&f.b));
    EXPECT_FALSE(f.ChildOf(&f.b)->IsWindowVisible());
    f.frame->ShowControlBar(&f.b, TRUE, FALSE);
    f.app.Idle();
    EXPECT_TRUE(f.ChildOf(&f.b)->IsWindowVisible());
}

TEST(ToolkitMDIFrame, WithoutAChildClassASavedMDIChildBarFloatsWhereItStood) {
    MDIDockingFrame f;
    ASSERT_TRUE(f.Create());
    CPoint origin(0, 0);
    ::ClientToScreen(f.frame->m_hWndMDIClient, &origin);
    f.frame->FloatControlBarInMDIChild(&f.b, origin.x + 40, origin.y + 25, CBRS_ALIGN_TOP);
    f.app.Idle();
    ASSERT_TRUE(f.b.IsInMDIChild());
    CRect rectDockBar;
    f.b.m_pDockBar->GetWindowRect(&rectDockBar);
    f.frame->SaveBarState("Layout");
    f.frame->DockControlBar(&f.b, AFX_IDW_DOCKBAR_TOP);
    f.frame->m_pBarChildClass = nullptr;
    f.frame->LoadBarState("Layout");
    f.app.Idle();
    EXPECT_FALSE(f.b.IsInMDIChild());
    ASSERT_TRUE(f.b.IsFloating());
    CWnd* pFloating = f.b.m_pDockBar->GetParentFrame();
    ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(DTKMiniDockFrameWnd, pFloating));
    // Its client area starts where the child's dock bar stood.
    CPoint client(0, 0);
    pFloating->ClientToScreen(&client);
    EXPECT_EQ(rectDockBar.TopLeft(), client);
}

TEST(ToolkitMDIFrame, TheWindowMenuCascadesAndTilesTheChildrenThatAreSeen) {
    MDIDockingFrame f;
    ASSERT_TRUE(f.Create());
    // With no child the commands are not offered.
    auto offered = [&](UINT nID) {
        struct Probe : CCmdUI {
            BOOL bEnabled = FALSE;
            void Enable(BOOL bOn) override {
                bEnabled = bOn;
                m_bEnableChanged = TRUE;
            }
        } probe;
        probe.m_nID = nID;
        probe.DoUpdate(f.frame.get(), FALSE);
        return probe.m_bEnableChanged && probe.bEnabled;
    };
    for (UINT nID : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT, ID_WINDOW_ARRANGE})
        EXPECT_FALSE(offered(nID)) << std::hex << nID;

    RecordingChild* one = f.NewPlainChild("One");
    RecordingChild* two = f.NewPlainChild("Two");
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, two);
    // A bar child closed (hidden) stays out of every arrangement.
    f.frame->FloatControlBarInMDIChild(&f.a, -1, -1, CBRS_ALIGN_TOP);
    DTKControlBarMDIChildWnd* host = f.ChildOf(&f.a);
    ASSERT_NE(nullptr, host);
    host->SendMessage(WM_CLOSE);
    f.app.Idle();
    const CRect rectHidden = PlaceOf(host);
    for (UINT nID : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT, ID_WINDOW_ARRANGE})
        EXPECT_TRUE(offered(nID)) << std::hex << nID;

    const CSize client = f.ClientSize();
    struct Case {
        UINT nID;
        const char* what;
    };
    for (const Case& c : {Case{ID_WINDOW_TILE_VERT, "side by side"}, Case{ID_WINDOW_TILE_HORZ, "one above the other"},
                          Case{ID_WINDOW_CASCADE, "cascaded"}}) {
        SCOPED_TRACE(c.what);
        one->MoveWindow(5, 5, 100, 80);
        two->MoveWindow(5, 5, 100, 80);
        f.frame->SendMessage(WM_COMMAND, c.nID);
        const CRect r1 = PlaceOf(one), r2 = PlaceOf(two);
        if (c.nID == ID_WINDOW_TILE_VERT) {
            // Two columns filling the client.
            EXPECT_EQ(client.cx, r1.Width() + r2.Width());
            EXPECT_EQ(client.cy, r1.Height());
            EXPECT_EQ(r1.top, r2.top);
            EXPECT_EQ(std::min(r1.right, r2.right), std::max(r1.left, r2.left));
        } else if (c.nID == ID_WINDOW_TILE_HORZ) {
            EXPECT_EQ(client.cy, r1.Height() + r2.Height());
            EXPECT_EQ(client.cx, r1.Width());
            EXPECT_EQ(r1.left, r2.left);
            EXPECT_EQ(std::min(r1.bottom, r2.bottom), std::max(r1.top, r2.top));
        } else {
            // One step apart down and right, each larger than it was.
            EXPECT_NE(r1.TopLeft(), r2.TopLeft());
            EXPECT_EQ(r2.left - r1.left, r2.top - r1.top);
            EXPECT_GT(r1.Width(), 100);
            EXPECT_EQ(r1.Size(), r2.Size());
        }
        EXPECT_FALSE(host->IsWindowVisible());
        EXPECT_EQ(rectHidden, PlaceOf(host));
    }
}
