// Help requests: a window asks for its application's help owned by its top-level window, the
// application by its main window, and WM_HELP reaches the message map that takes it; one
// replaceable handler receives every request.
#include <gtest/gtest.h>
#include <afxwin.h>

#include "support/help_recorder.h"
#include "window_test_util.h"

namespace {

class HelpParent : public CWnd {
public:
    int helpRequests = 0;
    DWORD_PTR lastContext = 0;

protected:
    afx_msg BOOL OnHelpInfo(HELPINFO* info) {
        ++helpRequests;
        lastContext = info->dwContextId;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HelpParent, CWnd)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

}  // namespace

TEST(Help, AWindowsRequestIsOwnedByItsTopLevelWindow) {
    kv_test::TakeRecordedHelp();
    CWnd top, child;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD, CRect(0, 0, 20, 20), &top, 1));
    child.WinHelp(42, HELP_CONTEXTPOPUP);
    top.WinHelp(7);
    const std::vector<kv_test::RecordedHelp> help = kv_test::TakeRecordedHelp();
    ASSERT_EQ(2u, help.size());
    EXPECT_EQ(top.m_hWnd, help[0].owner);
    EXPECT_EQ(static_cast<UINT>(HELP_CONTEXTPOPUP), help[0].command);
    EXPECT_EQ(42u, help[0].data);
    EXPECT_EQ(static_cast<UINT>(HELP_CONTEXT), help[1].command);
    top.DestroyWindow();
}

TEST(Help, F1OnAControlReachesTheParentsMessageMap) {
    HelpParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    CWnd control;
    ASSERT_TRUE(control.Create(nullptr, "control", WS_CHILD, CRect(0, 0, 20, 20), &parent, 5));
    HELPINFO info = {sizeof info};
    info.iContextType = HELPINFO_WINDOW;
    info.dwContextId = 99;
    // The control has no handler: the default passes the request to the parent.
    control.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(1, parent.helpRequests);
    EXPECT_EQ(99u, parent.lastContext);
    parent.DestroyWindow();
}
