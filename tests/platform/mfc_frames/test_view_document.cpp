// Documents and views: a view made with a creation context that names a document joins it
// and leaves it when it goes; a document's change reaches every view but the one that made
// it; commands reach a view before its document; and a document that goes first leaves its
// views without one.
#include <gtest/gtest.h>

#include <afxext.h>

#include <string>
#include <vector>

#include "support/frame_test_bars.h"

using namespace kv_test;

namespace {

// Shared by the document's and the views' handlers, so its order is the order in which they ran.
// It outlives each test, which is why every check clears it just before the step it looks at.
std::vector<std::string> g_log;

class Test_Document : public CDocument {
protected:
    afx_msg void OnDocumentCommand() { g_log.push_back("document"); }
    DECLARE_MESSAGE_MAP()
};

// The first command is in the document's map alone. The second is in both maps, so its log entry
// shows which of the two took it.
enum : UINT { ID_DOCUMENT_ONLY = 0x8201, ID_VIEW_AND_DOCUMENT };

BEGIN_MESSAGE_MAP(Test_Document, CDocument)
    ON_COMMAND(ID_DOCUMENT_ONLY, OnDocumentCommand)
    ON_COMMAND(ID_VIEW_AND_DOCUMENT, OnDocumentCommand)
END_MESSAGE_MAP()

class Named_View : public CView {
    DECLARE_DYNCREATE(Named_View)
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* pSender, LPARAM lHint, CObject*) override {
        // The number is the view's place counted from AFX_IDW_PANE_FIRST: a view created with
        // AFX_IDW_PANE_FIRST + 1 writes "update 1".
        g_log.push_back("update " + std::to_string(GetDlgCtrlID() - AFX_IDW_PANE_FIRST) + " hint " + std::to_string(lHint) +
                        (pSender ? " from a view" : ""));
    }

protected:
    afx_msg void OnViewCommand() { g_log.push_back("view"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(Named_View, CView)

BEGIN_MESSAGE_MAP(Named_View, CView)
    ON_COMMAND(ID_VIEW_AND_DOCUMENT, OnViewCommand)
END_MESSAGE_MAP()

Named_View* MakeView(CFrameWnd* frame, CDocument* document, UINT nID) {
    CCreateContext context;
    // The frame creates the view from this runtime class, which is why Named_View needs the
    // DYNCREATE macros and why the cast below holds. A null result passes through the cast for the
    // caller to assert on.
    context.m_pNewViewClass = RUNTIME_CLASS(Named_View);
    context.m_pCurrentDoc = document;
    return static_cast<Named_View*>(frame->CreateView(&context, nID));
}

}  // namespace

TEST(ViewsOfADocument, JoinItFromTheContextHearOfItsChangesAndLeaveIt) {
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    ASSERT_TRUE(frame.Create());
    // Declared after the frame, so it is destroyed first, while its views still exist.
    Test_Document document;
    Named_View* first = MakeView(frame.get(), &document, AFX_IDW_PANE_FIRST);
    Named_View* second = MakeView(frame.get(), &document, AFX_IDW_PANE_FIRST + 1);
    Named_View* alone = MakeView(frame.get(), nullptr, AFX_IDW_PANE_FIRST + 2);
    ASSERT_TRUE(first && second && alone);
    EXPECT_EQ(&document, first->GetDocument());
    EXPECT_EQ(nullptr, alone->GetDocument());
    // The views are listed in the order they joined.
    EXPECT_EQ((std::vector<CView*>{first, second}), document.GetViews());

    g_log.clear();
    // The first view is named as the sender and is skipped, so the single entry comes from the
    // second one. The view without a document stays silent.
    document.UpdateAllViews(first, 7);
    EXPECT_EQ((std::vector<std::string>{"update 1 hint 7 from a view"}), g_log);
    g_log.clear();
    document.UpdateAllViews(nullptr);
    EXPECT_EQ((std::vector<std::string>{"update 0 hint 0", "update 1 hint 0"}), g_log);

    // The view object deletes itself with its window, so the pointer must not be used after this.
    second->DestroyWindow();
    EXPECT_EQ((std::vector<CView*>{first}), document.GetViews());
}

TEST(ViewsOfADocument, ACommandReachesTheViewBeforeItsDocument) {
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    ASSERT_TRUE(frame.Create());
    Test_Document document;
    Named_View* view = MakeView(frame.get(), &document, AFX_IDW_PANE_FIRST);
    ASSERT_NE(nullptr, view);
    // Commands sent to the frame are routed through its active view, so one must be set; FALSE
    // leaves out the activation notice.
    frame->SetActiveView(view, FALSE);
    g_log.clear();
    // Both maps have this ID, and routing stops at the first handler, so "document" is not logged
    // for it. The next command finds no entry in the view and goes on to the document.
    frame->SendMessage(WM_COMMAND, ID_VIEW_AND_DOCUMENT);
    frame->SendMessage(WM_COMMAND, ID_DOCUMENT_ONLY);
    EXPECT_EQ((std::vector<std::string>{"view", "document"}), g_log);
}

TEST(ViewsOfADocument, ADocumentThatGoesFirstLeavesItsViewsWithoutOne) {
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    ASSERT_TRUE(frame.Create());
    Named_View* view = nullptr;
    {
        // The inner block ends the document's life while the frame, and with it the view, lives
        // on.
        Test_Document document;
        document.SetPathName("C:\\Notes\\Cover note.rtf");
        EXPECT_EQ(CString("Cover note.rtf"), document.GetTitle());
        view = MakeView(frame.get(), &document, AFX_IDW_PANE_FIRST);
        ASSERT_NE(nullptr, view);
    }
    EXPECT_EQ(nullptr, view->GetDocument());
    // Commands still reach the view, and nothing else.
    frame->SetActiveView(view, FALSE);
    g_log.clear();
    frame->SendMessage(WM_COMMAND, ID_VIEW_AND_DOCUMENT);
    EXPECT_EQ((std::vector<std::string>{"view"}), g_log);
}
