// The per-thread maps between window handles and objects, attaching and subclassing.
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include "window_test_util.h"

namespace {

// Checks how window handles and CWnd objects find each other, and how messages travel once an
// object takes over a window. Windows of a plain class registered here play the part of foreign
// windows, and PingWnd is subclassed in front of their procedure. The answers tell who handled a
// message: numbers from 2000 come from the object, numbers from 1000 and 11 from the plain
// procedure. Each test makes its own window and destroys it, directly or through its parent.
const UINT WM_TEST_PING = WM_APP + 10;

// A window procedure that is not ours, to subclass.
LRESULT CALLBACK ForeignWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TEST_PING) return 1000 + static_cast<LRESULT>(wParam);
    if (message == WM_APP + 11) return 11;
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// The static initializer registers the class on the first call only; later calls just return the
// name, so callers can ask as often as they like.
const char* ForeignClass() {
    static const char* name = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ForeignWndProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "KvForeignTestWindow";
        ::RegisterClassA(&wc);
        return "KvForeignTestWindow";
    }();
    return name;
}

HWND CreateForeignWindow(HWND hWndParent = nullptr, UINT nID = 0) {
    // CreateWindowEx reads its menu argument as the control id for a child window. A popup gets id
    // 0 here, which means no menu.
    DWORD style = hWndParent ? WS_CHILD : WS_POPUP;
    return ::CreateWindowExA(0, ForeignClass(), "foreign", style, 0, 0, 50, 50, hWndParent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), ::GetModuleHandleA(nullptr), nullptr);
}

// Answers WM_TEST_PING itself for even numbers, leaves odd ones to the original procedure.
class PingWnd : public CWnd {
protected:
    afx_msg LRESULT OnPing(WPARAM wParam, LPARAM lParam) {
        if (wParam % 2 == 0) return 2000 + static_cast<LRESULT>(wParam);
        // Default() hands the message being processed on with its original parameters, so 5 comes
        // back as 1005 from the procedure underneath.
        return Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PingWnd, CWnd)
    ON_MESSAGE(WM_TEST_PING, OnPing)
END_MESSAGE_MAP()

}  // namespace

TEST(WindowHandles, PermanentAndTemporaryObjects) {
    HWND hForeign = CreateForeignWindow();
    ASSERT_NE(nullptr, hForeign);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hForeign));
    CWnd* pTemp = CWnd::FromHandle(hForeign);
    ASSERT_NE(nullptr, pTemp);
    EXPECT_EQ(hForeign, pTemp->m_hWnd);
    EXPECT_EQ(pTemp, CWnd::FromHandle(hForeign));  // the same until idle time
    EXPECT_EQ(nullptr, CWnd::FromHandle(nullptr));

    // Drops the temporary object, so the lookups below can only find the attached one. pTemp must
    // not be used after this.
    CWnd::DeleteTempMap();
    CWnd attached;
    ASSERT_TRUE(attached.Attach(hForeign));
    EXPECT_EQ(&attached, CWnd::FromHandlePermanent(hForeign));
    EXPECT_EQ(&attached, CWnd::FromHandle(hForeign));
    EXPECT_EQ(hForeign, attached.Detach());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hForeign));
    ::DestroyWindow(hForeign);
}

TEST(WindowHandles, EachThreadHasItsOwnMap) {
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    // Starts as a non-null value, so the null expected later proves that the lookup ran and found
    // nothing.
    CWnd* pOnOtherThread = &wnd;
    CWnd* pTempOnOtherThread = nullptr;
    HWND hSeen = nullptr;
    std::thread other([&] {
        pOnOtherThread = CWnd::FromHandlePermanent(wnd.m_hWnd);
        pTempOnOtherThread = CWnd::FromHandle(wnd.m_hWnd);
        // Read while the other thread still has its temporary object; after the join the pointer
        // is only compared, not followed.
        hSeen = pTempOnOtherThread->m_hWnd;
        AfxTermThread();
    });
    other.join();
    EXPECT_EQ(nullptr, pOnOtherThread);
    EXPECT_NE(&wnd, pTempOnOtherThread);
    EXPECT_EQ(wnd.m_hWnd, hSeen);
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
}

TEST(WindowHandles, SubclassingRoutesMessagesThroughTheObject) {
    HWND hForeign = CreateForeignWindow();
    ASSERT_NE(nullptr, hForeign);
    WNDPROC original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hForeign, GWLP_WNDPROC));
    {
        PingWnd wnd;
        ASSERT_TRUE(wnd.SubclassWindow(hForeign));
        EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(hForeign));
        EXPECT_EQ(2004, ::SendMessageA(hForeign, WM_TEST_PING, 4, 0));  // the object's answer
        EXPECT_EQ(1005, ::SendMessageA(hForeign, WM_TEST_PING, 5, 0));  // left to the old procedure
        EXPECT_EQ(11, ::SendMessageA(hForeign, WM_APP + 11, 0, 0));    // not in the map at all
        EXPECT_EQ(hForeign, wnd.UnsubclassWindow());
    }
    EXPECT_TRUE(::IsWindow(hForeign));  // unsubclassed: the object's end did not destroy it
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(original), ::GetWindowLongPtrA(hForeign, GWLP_WNDPROC));
    EXPECT_EQ(1004, ::SendMessageA(hForeign, WM_TEST_PING, 4, 0));
    ::DestroyWindow(hForeign);
}

TEST(WindowHandles, SubclassDlgItemFindsTheChildById) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    HWND hChild = CreateForeignWindow(parent.m_hWnd, 55);
    ASSERT_NE(nullptr, hChild);
    PingWnd child;
    // No child has id 56, so the call fails and leaves the object free for the next attempt.
    EXPECT_FALSE(child.SubclassDlgItem(56, &parent));
    ASSERT_TRUE(child.SubclassDlgItem(55, &parent));
    EXPECT_EQ(hChild, child.m_hWnd);
    // The parent finds the child by id 55, and the object answers the even 2 with 2002.
    EXPECT_EQ(2002, parent.SendDlgItemMessage(55, WM_TEST_PING, 2));
    // Destroying the parent destroys the subclassed child: the object lets go of it.
    parent.DestroyWindow();
    EXPECT_EQ(nullptr, child.m_hWnd);
}

TEST(WindowHandles, DestroyingAWindowThroughATemporaryObject) {
    HWND hForeign = CreateForeignWindow();
    CWnd* pTemp = CWnd::FromHandle(hForeign);
    EXPECT_TRUE(pTemp->DestroyWindow());
    EXPECT_FALSE(::IsWindow(hForeign));
    CWnd::DeleteTempMap();
}
