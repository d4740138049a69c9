// OnCmdMsg routing through several command targets, and command user interfaces (CCmdUI)
// updated through it.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "window_test_util.h"

namespace {

const UINT ID_SAVE = 1001;     // handled by the document
const UINT ID_ABOUT = 1002;    // handled by the window itself
const UINT ID_PRINT = 1003;    // the document decides its state, then lets the window decide
const UINT ID_NOBODY = 1004;   // nobody handles it
const UINT ID_REFUSED = 1005;  // the document's handler declines, the window takes it

std::vector<std::string> g_log;

// Stands for a document: a command target that is no window.
class Document : public CCmdTarget {
public:
    BOOL canSave = TRUE;

protected:
    afx_msg void OnSave() { g_log.push_back("document saves"); }
    afx_msg void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(canSave); }
    afx_msg void OnUpdatePrint(CCmdUI* pCmdUI) {
        g_log.push_back("document passes print");
        pCmdUI->ContinueRouting();
    }
    afx_msg BOOL OnRefused(UINT) {
        g_log.push_back("document declines");
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Document, CCmdTarget)
    ON_COMMAND(ID_SAVE, OnSave)
    ON_UPDATE_COMMAND_UI(ID_SAVE, OnUpdateSave)
    ON_UPDATE_COMMAND_UI(ID_PRINT, OnUpdatePrint)
    ON_COMMAND_EX(ID_REFUSED, OnRefused)
END_MESSAGE_MAP()

// A window that offers commands to its document first, as frames do with their views.
class RoutingWnd : public CWnd {
public:
    Document* pDocument = nullptr;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        if (pDocument && pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
        return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    afx_msg void OnAbout() { g_log.push_back("window shows about"); }
    afx_msg void OnUpdatePrint(CCmdUI* pCmdUI) {
        g_log.push_back("window enables print");
        pCmdUI->Enable(TRUE);
    }
    afx_msg void OnRefused() { g_log.push_back("window takes refused"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RoutingWnd, CWnd)
    ON_COMMAND(ID_ABOUT, OnAbout)
    ON_UPDATE_COMMAND_UI(ID_PRINT, OnUpdatePrint)
    ON_COMMAND(ID_REFUSED, OnRefused)
END_MESSAGE_MAP()

// Records what a command source was told.
class RecordingCmdUI : public CCmdUI {
public:
    int enabled = -1;  // -1: never told
    void Enable(BOOL bOn) override {
        enabled = bOn ? 1 : 0;
        m_bEnableChanged = TRUE;
    }
};

class CommandRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        wnd.pDocument = &document;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    }
    int UpdatedState(UINT nID, BOOL bDisableIfNoHandler) {
        RecordingCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(&wnd, bDisableIfNoHandler);
        return ui.enabled;
    }

    Document document;
    RoutingWnd wnd;
};

}  // namespace

TEST_F(CommandRoutingTest, CommandsReachTheFirstTargetThatHandlesThem) {
    wnd.SendMessage(WM_COMMAND, ID_SAVE);
    wnd.SendMessage(WM_COMMAND, ID_ABOUT);
    wnd.SendMessage(WM_COMMAND, ID_REFUSED);
    EXPECT_EQ((std::vector<std::string>{"document saves", "window shows about", "document declines",
                                        "window takes refused"}),
              g_log);
}

TEST_F(CommandRoutingTest, ADisabledCommandIsNotCarriedOut) {
    document.canSave = FALSE;
    wnd.SendMessage(WM_COMMAND, ID_SAVE);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(CommandRoutingTest, UpdateHandlersSetTheState) {
    EXPECT_EQ(1, UpdatedState(ID_SAVE, FALSE));
    document.canSave = FALSE;
    EXPECT_EQ(0, UpdatedState(ID_SAVE, TRUE));
    // The document passes the decision on; the window's handler makes it.
    EXPECT_EQ(1, UpdatedState(ID_PRINT, TRUE));
    EXPECT_EQ((std::vector<std::string>{"document passes print", "window enables print"}), g_log);
}

TEST_F(CommandRoutingTest, CommandsWithoutUpdateHandlerAreEnabledExactlyWhenSomeoneHandlesThem) {
    EXPECT_EQ(1, UpdatedState(ID_ABOUT, TRUE));
    EXPECT_EQ(0, UpdatedState(ID_NOBODY, TRUE));
    // Without the disable flag nothing is said about an unhandled command.
    EXPECT_EQ(-1, UpdatedState(ID_NOBODY, FALSE));
}

TEST_F(CommandRoutingTest, HandlerInfoNamesTheTargetWithoutCallingIt) {
    AFX_CMDHANDLERINFO info = {nullptr, nullptr};
    EXPECT_TRUE(wnd.OnCmdMsg(ID_SAVE, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(&document, info.pTarget);
    EXPECT_TRUE(wnd.OnCmdMsg(ID_ABOUT, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(&wnd, info.pTarget);
    EXPECT_FALSE(wnd.OnCmdMsg(ID_NOBODY, CN_COMMAND, nullptr, &info));
    EXPECT_TRUE(g_log.empty());
}
