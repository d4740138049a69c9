// MDI frames and children of the class-library layer: children made, activated and
// destroyed through the MDI client, the active child's menu in the frame, the window menu's
// list of children, and commands routed to the active child first.
#include <gtest/gtest.h>

#include <afxext.h>

#include <string>

#include "support/frame_test_bars.h"
#include <afx_window_handles.h>

using namespace kv_test;

namespace {

const UINT ID_TEST_CHILD_COMMAND = 0x8201;

// A child that counts the commands it handles and says when its object goes.
class CountingChild : public CMDIChildWnd {
public:
    int m_nCommands = 0;
    bool* m_pGone = nullptr;

    void PostNcDestroy() override {
        if (m_pGone) *m_pGone = true;
        CMDIChildWnd::PostNcDestroy();
    }

protected:
    void OnChildCommand() { ++m_nCommands; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingChild, CMDIChildWnd)
    ON_COMMAND(ID_TEST_CHILD_COMMAND, OnChildCommand)
END_MESSAGE_MAP()

class CountingFrame : public CMDIFrameWnd {
public:
    int m_nCommands = 0;

protected:
    void OnFrameCommand() { ++m_nCommands; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingFrame, CMDIFrameWnd)
    ON_COMMAND(ID_TEST_CHILD_COMMAND, OnFrameCommand)
END_MESSAGE_MAP()

// A menu bar "&File" | "&Window" whose window popup holds ID_WINDOW_CASCADE.
HMENU MakeMenuBar(const char* first) {
    HMENU hBar = ::CreateMenu();
    HMENU hFile = ::CreatePopupMenu();
    ::AppendMenuA(hFile, MF_STRING, ID_TEST_CHILD_COMMAND, "&Do");
    ::AppendMenuA(hBar, MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), first);
    HMENU hWindow = ::CreatePopupMenu();
    ::AppendMenuA(hWindow, MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
    ::AppendMenuA(hBar, MF_POPUP, reinterpret_cast<UINT_PTR>(hWindow), "&Window");
    return hBar;
}

std::string FirstMenuText(HMENU hMenu) {
    char text[64] = {};
    ::GetMenuStringA(hMenu, 0, text, sizeof text, MF_BYPOSITION);
    return text;
}

struct MDIFixture {
    FrameTestApp app;
    ScopedFrame<CountingFrame> frame;

    bool Create() {
        if (!frame.Create(CSize(500, 400))) return false;
        app.m_pMainWnd = frame.get();
        frame->m_hMenuDefault = MakeMenuBar("&File");
        frame->OnUpdateFrameMenu(nullptr);
        return frame->m_hWndMDIClient != nullptr;
    }
    CountingChild* NewChild(const char* title, bool* pGone = nullptr, CCreateContext* pContext = nullptr) {
        auto* pChild = new CountingChild;
        pChild->m_pGone = pGone;
        if (!pChild->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150),
                            frame.get(), pContext))
            return nullptr;
        return pChild;
    }
    std::string MenuBarFirst() const { return FirstMenuText(::GetMenu(frame->m_hWnd)); }
};

}  // namespace

TEST(MDIFrame, ChildrenLiveInTheClientAndTheLastActivatedOneIsActive) {
    MDIFixture f;
    ASSERT_TRUE(f.Create());
    EXPECT_EQ(f.frame->m_hWndMDIClient, ::GetDlgItem(f.frame->m_hWnd, AFX_IDW_PANE_FIRST));
    EXPECT_EQ(nullptr, f.frame->MDIGetActive());
    EXPECT_EQ(f.frame.get(), f.frame->GetActiveFrame());

    // The context travels with the client's creation block to the child's views.
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CWnd);
    CountingChild* one = f.NewChild("One", nullptr, &context);
    CountingChild* two = f.NewChild("Two");
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, two);
    EXPECT_NE(nullptr, ::GetDlgItem(one->m_hWnd, AFX_IDW_PANE_FIRST));
    EXPECT_EQ(nullptr, ::GetDlgItem(two->m_hWnd, AFX_IDW_PANE_FIRST));
    EXPECT_EQ(f.frame->m_hWndMDIClient, KvGetParent(one->m_hWnd));
    EXPECT_EQ(f.frame.get(), one->GetMDIFrame());
    // Children have the sunken edge of MDI children.
    EXPECT_TRUE(one->GetExStyle() & WS_EX_CLIENTEDGE);

    EXPECT_EQ(two, f.frame->MDIGetActive());
    one->ActivateFrame();
    EXPECT_EQ(one, f.frame->MDIGetActive());
    EXPECT_EQ(one, f.frame->GetActiveFrame());
    f.frame->MDIActivate(two);
    EXPECT_EQ(two, f.frame->MDIGetActive());

    BOOL bMaximized = TRUE;
    f.frame->MDIGetActive(&bMaximized);
    EXPECT_FALSE(bMaximized);
    two->MDIMaximize();
    f.frame->MDIGetActive(&bMaximized);
    EXPECT_TRUE(bMaximized);
    two->MDIRestore();
    f.frame->MDIGetActive(&bMaximized);
    EXPECT_FALSE(bMaximized);
}

TEST(MDIFrame, TheActiveChildsMenuStandsInTheFrameAndTheWindowMenuListsTheChildren) {
    MDIFixture f;
    ASSERT_TRUE(f.Create());
    EXPECT_EQ("&File", f.MenuBarFirst());

    CountingChild* plain = f.NewChild("Plain");
    ASSERT_NE(nullptr, plain);
    // A child without a menu of its own shows the frame's.
    EXPECT_EQ("&File", f.MenuBarFirst());

    CountingChild* own = new CountingChild;
    own->m_hMenuShared = MakeMenuBar("&Own");
    ASSERT_TRUE(own->Create(nullptr, "Own", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150),
                            f.frame.get()));
    EXPECT_EQ("&Own", f.MenuBarFirst());

    f.frame->MDIActivate(plain);
    EXPECT_EQ("&File", f.MenuBarFirst());
    f.frame->MDIActivate(own);
    EXPECT_EQ("&Own", f.MenuBarFirst());

    // Both children are listed in the window menu of the menu shown.
    f.app.Idle();
    HMENU hWindow = f.frame->GetWindowMenuPopup(::GetMenu(f.frame->m_hWnd));
    ASSERT_NE(nullptr, hWindow);
    std::string listed;
    for (int i = 0; i < ::GetMenuItemCount(hWindow); ++i) {
        const UINT nID = ::GetMenuItemID(hWindow, i);
        if (nID < AFX_IDM_FIRST_MDICHILD) continue;
        char text[64] = {};
        ::GetMenuStringA(hWindow, i, text, sizeof text, MF_BYPOSITION);
        listed += std::string(text) + ";";
    }
    EXPECT_NE(std::string::npos, listed.find("Plain")) << listed;
    EXPECT_NE(std::string::npos, listed.find("Own")) << listed;

    // The last child gone, the frame's own menu comes back.
    own->DestroyWindow();
    plain->DestroyWindow();
    EXPECT_EQ(nullptr, f.frame->MDIGetActive());
    EXPECT_EQ("&File", f.MenuBarFirst());
}

TEST(MDIFrame, CommandsGoToTheActiveChildFirst) {
    MDIFixture f;
    ASSERT_TRUE(f.Create());
    // No child: the frame handles it.
    f.frame->SendMessage(WM_COMMAND, ID_TEST_CHILD_COMMAND, 0);
    EXPECT_EQ(1, f.frame->m_nCommands);

    CountingChild* one = f.NewChild("One");
    CountingChild* two = f.NewChild("Two");
    ASSERT_NE(nullptr, two);
    f.frame->SendMessage(WM_COMMAND, ID_TEST_CHILD_COMMAND, 0);
    EXPECT_EQ(0, one->m_nCommands);
    EXPECT_EQ(1, two->m_nCommands);
    EXPECT_EQ(1, f.frame->m_nCommands);

    f.frame->MDIActivate(one);
    f.frame->SendMessage(WM_COMMAND, ID_TEST_CHILD_COMMAND, 0);
    EXPECT_EQ(1, one->m_nCommands);
    EXPECT_EQ(1, two->m_nCommands);
    EXPECT_EQ(1, f.frame->m_nCommands);
}

TEST(MDIFrame, ClosingAChildLeavesTheFrameAndTheOtherChildWorking) {
    MDIFixture f;
    ASSERT_TRUE(f.Create());
    bool oneGone = false, twoGone = false;
    CountingChild* one = f.NewChild("One", &oneGone);
    CountingChild* two = f.NewChild("Two", &twoGone);
    ASSERT_NE(nullptr, two);
    const HWND hTwo = two->m_hWnd;

    two->SendMessage(WM_CLOSE);
    EXPECT_TRUE(twoGone);
    EXPECT_FALSE(::IsWindow(hTwo));
    EXPECT_FALSE(oneGone);
    EXPECT_EQ(one, f.frame->MDIGetActive());
    f.frame->SendMessage(WM_COMMAND, ID_TEST_CHILD_COMMAND, 0);
    EXPECT_EQ(1, one->m_nCommands);

    // Destroying the frame takes the last child (and its object) along.
    ::DestroyWindow(f.frame->m_hWnd);
    EXPECT_TRUE(oneGone);
    f.app.m_pMainWnd = nullptr;
}

TEST(MDIFrame, AChildNeedsAnMDIFrame) {
    FrameTestApp app;
    ScopedFrame<CFrameWnd> plain;
    ASSERT_TRUE(plain.Create());
    app.m_pMainWnd = plain.get();
    bool gone = false;
    auto* pChild = new CountingChild;
    pChild->m_pGone = &gone;
    // Neither given nor the main window: refused, and the object deleted.
    EXPECT_FALSE(pChild->Create(nullptr, "Lost"));
    EXPECT_TRUE(gone);
    app.m_pMainWnd = nullptr;
}
