// What a frame tells the user: prompts of commands in its status bar (and the idle prompt
// when none is tracked), the tips of its tools, and its title with a document's name.
#include <gtest/gtest.h>

#include "frame_test_ids.h"
#include "support/frame_test_bars.h"

using namespace kv_test;

namespace {

// A frame with a status bar of a message pane and one indicator.
struct FrameWithStatusBar {
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    CStatusBar status;

    bool Create() {
        if (!frame.Create()) return false;
        const UINT indicators[] = {ID_SEPARATOR, ID_TEST_INDICATOR};
        return status.Create(frame.get()) && status.SetIndicators(indicators, 2);
    }
    std::string Pane(int nIndex) const { return static_cast<LPCTSTR>(status.GetPaneText(nIndex)); }
};

}  // namespace

TEST(FramePrompts, TheStatusBarShowsTheTrackedCommandsPrompt) {
    FrameWithStatusBar f;
    ASSERT_TRUE(f.Create());
    EXPECT_EQ(&f.status, f.frame->GetMessageBar());
    // An indicator shows its string.
    EXPECT_EQ("WIDE INDICATOR", f.Pane(1));

    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        const char* pszText;  // lParam
        const char* expected;
    };
    const Case cases[] = {
        {"a text", WM_SETMESSAGESTRING, 0, "Copying", "Copying"},
        {"a command's prompt, not its tip", WM_SETMESSAGESTRING, ID_TEST_FILE_OPEN, nullptr, "Opens an existing file"},
        {"a prompt without a tip", WM_SETMESSAGESTRING, ID_TEST_NO_TIP, nullptr, "Does something without a tip"},
        {"a command without a string", WM_SETMESSAGESTRING, 0x8199, nullptr, ""},
        {"back to idle", WM_POPMESSAGESTRING, 0, nullptr, "Ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.frame->SendMessage(c.message, c.wParam, reinterpret_cast<LPARAM>(c.pszText));
        EXPECT_EQ(c.expected, f.Pane(0));
        // The indicator keeps its own text.
        EXPECT_EQ("WIDE INDICATOR", f.Pane(1));
    }
    // The frame remembers what it shows.
    f.frame->SendMessage(WM_SETMESSAGESTRING, ID_TEST_FILE_OPEN);
    EXPECT_EQ(static_cast<UINT>(ID_TEST_FILE_OPEN), f.frame->m_nIDLastMessage);
}

TEST(FramePrompts, AToolsTipIsItsCommandStringAfterTheLineFeed) {
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    ASSERT_TRUE(frame.Create());
    for (UINT nID : {static_cast<UINT>(ID_TEST_FILE_OPEN), static_cast<UINT>(ID_TEST_NO_TIP)}) {
        SCOPED_TRACE(nID);
        TOOLTIPTEXTA ttt = {};
        ttt.hdr.code = TTN_NEEDTEXTA;
        ttt.hdr.idFrom = nID;
        ttt.hdr.hwndFrom = frame->m_hWnd;
        frame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&ttt));
        EXPECT_STREQ(nID == ID_TEST_FILE_OPEN ? "Open" : "", ttt.szText);
    }
}

TEST(FramePrompts, TheTitleNamesTheDocumentBeforeOrAfterTheApplication) {
    struct Case {
        DWORD dwStyle;
        const char* pszDoc;
        const char* expected;
    };
    const Case cases[] = {
        {FWS_ADDTOTITLE, "Notes.txt", "Courier - Notes.txt"},
        {FWS_ADDTOTITLE | FWS_PREFIXTITLE, "Notes.txt", "Notes.txt - Courier"},
        {FWS_ADDTOTITLE, nullptr, "Courier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        FrameTestApp app;
        ScopedFrame<CFrameWnd> frame;
        ASSERT_TRUE(frame.Create(CSize(400, 300), WS_OVERLAPPEDWINDOW | c.dwStyle));
        frame->SetTitle("Courier");
        frame->UpdateFrameTitleForDocument(c.pszDoc);
        CString title;
        frame->GetWindowText(title);
        EXPECT_STREQ(c.expected, title);
    }
}
