// Creation of windows through CWnd: the object sees the first messages, creation can be
// refused, system controls are subclassed, and the object's end follows the window's.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "window_test_util.h"

namespace {

// Records every message number its window procedure sees.
class MessageLogWnd : public CWnd {
public:
    // Numbers are kept in order of arrival, repeats included, so positions in the list show which
    // message came first.
    std::vector<UINT> seen;
    // Read during WM_CREATE: 0 lets the creation go on, -1 makes the system destroy the window
    // again and CreateEx fail.
    int createResult = 0;
    int postNcDestroyCalls = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Logged before the message is handled, so a message sent from within a handler lands
        // after the one that caused it.
        seen.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        // A refusal by the base class wins over createResult.
        if (CWnd::OnCreate(lpcs) == -1) return -1;
        return createResult;
    }
    // Counts without deleting, so an object on the stack outlives its window and can still be
    // examined.
    void PostNcDestroy() override { ++postNcDestroyCalls; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MessageLogWnd, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

ptrdiff_t IndexOf(const std::vector<UINT>& seen, UINT message) {
    auto it = std::find(seen.begin(), seen.end(), message);
    // The first occurrence counts; the signed result leaves -1 free for "not seen". With
    // WM_GETMINMAXINFO, WM_NCCREATE in the list, WM_NCCREATE gives 1.
    return it == seen.end() ? -1 : it - seen.begin();
}

// A window that owns itself: it deletes itself when its window is gone.
class SelfDeletingWnd : public CWnd {
public:
    // The flag belongs to the caller and must outlive the object, whose destructor writes to it.
    explicit SelfDeletingWnd(bool* pDeleted) : m_pDeleted(pDeleted) {}
    ~SelfDeletingWnd() override { *m_pDeleted = true; }

protected:
    // Requires an object made with new. Nothing may touch its members after this call.
    void PostNcDestroy() override { delete this; }

private:
    bool* m_pDeleted;
};

// Makes a child window in its own OnCreate.
class ParentWithChild : public CWnd {
public:
    MessageLogWnd child;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        if (CWnd::OnCreate(lpcs) == -1) return -1;
        // The parent's handle is already attached at this point, so it can serve as the child's
        // parent. If the child cannot be made, -1 refuses the parent as well.
        return child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), this, 7) ? 0 : -1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ParentWithChild, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

}  // namespace

TEST(WindowCreation, TheObjectSeesTheFirstMessages) {
    MessageLogWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "first", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    ASSERT_FALSE(wnd.seen.empty());
    ptrdiff_t ncCreate = IndexOf(wnd.seen, WM_NCCREATE);
    ptrdiff_t create = IndexOf(wnd.seen, WM_CREATE);
    ASSERT_NE(-1, ncCreate);
    ASSERT_NE(-1, create);
    // Both positions were checked against -1 first; otherwise a missing WM_NCCREATE would pass
    // this comparison.
    EXPECT_LT(ncCreate, create);
    // Nothing of the window escaped the object: WM_NCCREATE is preceded at most by
    // WM_GETMINMAXINFO, which a top-level window receives first.
    for (ptrdiff_t i = 0; i < ncCreate; ++i) EXPECT_EQ(static_cast<UINT>(WM_GETMINMAXINFO), wnd.seen[i]);
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
    // Sent through the system rather than the object: the answer 1 shows that the library's window
    // procedure is installed on the window.
    EXPECT_EQ(static_cast<LRESULT>(1), ::SendMessageA(wnd.m_hWnd, WM_QUERYAFXWNDPROC, 0, 0));
}

TEST(WindowCreation, ARefusedCreationDetachesAndEndsTheObject) {
    MessageLogWnd wnd;
    // Must be set before CreateEx, because WM_CREATE arrives while that call is still running.
    wnd.createResult = -1;
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    // A window did exist here, so its WM_NCDESTROY ends the object; the failing CreateEx must not
    // add a second call.
    EXPECT_EQ(1, wnd.postNcDestroyCalls);
    EXPECT_NE(-1, IndexOf(wnd.seen, WM_NCDESTROY));
}

TEST(WindowCreation, AnUnknownClassFailsWithoutAWindow) {
    MessageLogWnd wnd;
    EXPECT_FALSE(wnd.CreateEx(0, "NoSuchClassAnywhere", "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    // With no window there is no WM_NCDESTROY, as the empty log below confirms, yet the object is
    // still told of its end once. A self-owned object thus gets its chance to delete itself after
    // a failed creation too.
    EXPECT_EQ(1, wnd.postNcDestroyCalls);
    EXPECT_TRUE(wnd.seen.empty());
}

TEST(WindowCreation, SystemControlsAreSubclassed) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    MessageLogWnd button;
    ASSERT_TRUE(button.Create("BUTTON", "Press", WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &parent, 12));
    // WM_CREATE in the log means the object was attached while the button was being created, not
    // after Create had returned.
    EXPECT_NE(-1, IndexOf(button.seen, WM_CREATE));
    // Unhandled messages still reach the button's own procedure.
    EXPECT_EQ(static_cast<LRESULT>(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON), button.SendMessage(WM_GETDLGCODE));
    button.SetWindowText("Changed");
    char text[32] = {};
    button.GetWindowText(text, sizeof text);
    EXPECT_STREQ("Changed", text);
    CString asString;
    button.GetWindowText(asString);
    EXPECT_STREQ("Changed", asString);
    // The result is the length without the terminating null: "Changed" has 7 characters.
    EXPECT_EQ(7, parent.GetDlgItemText(12, asString));
    EXPECT_STREQ("Changed", asString);
    // The string still holds "Changed" from the call above, so finding it empty afterwards proves
    // that the failed call cleared it.
    EXPECT_EQ(0, parent.GetDlgItemText(13, asString));  // no such item
    EXPECT_TRUE(asString.IsEmpty());
    EXPECT_EQ(12, button.GetDlgCtrlID());
    EXPECT_EQ(&button, parent.GetDlgItem(12));
    EXPECT_EQ(&parent, button.GetParent());
    EXPECT_EQ(&parent, button.GetTopLevelParent());
}

TEST(WindowCreation, ChildrenMadeDuringCreationAreAttachedToo) {
    ParentWithChild parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    ASSERT_NE(nullptr, parent.child.m_hWnd);
    EXPECT_EQ(&parent.child, CWnd::FromHandlePermanent(parent.child.m_hWnd));
    // The search by id 7 is limited to windows with permanent objects, so it finds the child only
    // if its attachment was recorded.
    EXPECT_EQ(&parent.child, parent.GetDescendantWindow(7, TRUE));
    EXPECT_NE(-1, IndexOf(parent.child.seen, WM_CREATE));
}

TEST(WindowCreation, DestroyingTheWindowEndsASelfOwnedObject) {
    bool deleted = false;
    // On the heap, since PostNcDestroy deletes it; the test must not delete it again.
    CWnd* pWnd = new SelfDeletingWnd(&deleted);
    ASSERT_TRUE(pWnd->CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    // The handle is copied now because pWnd dangles once the window is destroyed.
    HWND hWnd = pWnd->m_hWnd;
    ::DestroyWindow(hWnd);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
}

TEST(WindowCreation, DestroyingTheObjectDestroysItsWindow) {
    // Declared outside the block so that the handle can still be checked after the object's
    // destructor has run.
    HWND hWnd;
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
        hWnd = wnd.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
}

TEST(WindowCreation, DestroyWindowDetachesAndCallsPostNcDestroyOnce) {
    MessageLogWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    HWND hWnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_EQ(1, wnd.postNcDestroyCalls);
    EXPECT_FALSE(::IsWindow(hWnd));
    // The handle is already null, so a second call has nothing to destroy and reports FALSE.
    EXPECT_FALSE(wnd.DestroyWindow());
}

TEST(WindowClasses, GeneratedClassesAreSharedByEqualRequests) {
    HCURSOR hCursor = ::LoadCursor(nullptr, IDC_CROSS);
    // Each name is copied into a string at once, so the comparisons are of text and do not depend
    // on how long the returned buffer lasts.
    std::string first = AfxRegisterWndClass(CS_DBLCLKS, hCursor);
    std::string second = AfxRegisterWndClass(CS_DBLCLKS, hCursor);
    // Differs from the first request in the style alone, which is enough to need a class of its
    // own.
    std::string other = AfxRegisterWndClass(CS_HREDRAW, hCursor);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    WNDCLASSA wc = {};
    // The lookup by name shows that the class is really registered for this module, with the
    // requested style and cursor.
    ASSERT_TRUE(::GetClassInfoA(AfxGetInstanceHandle(), first.c_str(), &wc));
    EXPECT_EQ(static_cast<UINT>(CS_DBLCLKS), wc.style);
    EXPECT_EQ(hCursor, wc.hCursor);

    MessageLogWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, first.c_str(), "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    EXPECT_NE(-1, IndexOf(wnd.seen, WM_CREATE));
}

TEST(WindowClasses, AClassWithTheLibrarysProcedureWorksWithAndWithoutObjects) {
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = AfxGetAfxWndProc();
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // The system takes a colour index plus one in place of a brush, so that index 0 is not
    // mistaken for a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "KvFrameClassForTests";
    ASSERT_TRUE(AfxRegisterClass(&wc));
    EXPECT_TRUE(AfxRegisterClass(&wc));  // registered already: fine

    MessageLogWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, wc.lpszClassName, "framed", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    EXPECT_NE(-1, IndexOf(wnd.seen, WM_NCCREATE));
    char title[16] = {};
    wnd.GetWindowText(title, sizeof title);  // answered by the default procedure behind the object
    EXPECT_STREQ("framed", title);

    // A window of that class made without an object gets the system's default behaviour.
    HWND hBare = ::CreateWindowExA(0, wc.lpszClassName, "bare", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hBare);
    ::GetWindowTextA(hBare, title, sizeof title);
    // The buffer held "framed" until now, so this text can only come from the bare window.
    EXPECT_STREQ("bare", title);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hBare));
    ::DestroyWindow(hBare);
}
