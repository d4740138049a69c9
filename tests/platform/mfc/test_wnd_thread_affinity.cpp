// A window object belongs to the thread that created or attached it: attaching another
// thread's window, attaching or subclassing a window twice, and detaching or destroying on
// the wrong thread are refused, by an assertion (debug) or a CNotSupportedException
// (release); an object destroyed on the wrong thread leaves no entry behind.
#include <gtest/gtest.h>
#include <functional>
#include <future>
#include <thread>
#include "support/message_box_recorder.h"
#include "window_test_util.h"

namespace {

// A thread with a message loop that runs jobs for the test and answers its windows' messages.
class WindowThread {
public:
    // Returns only when the new thread has a message queue and its id is known, so that Run can
    // post to it at once.
    WindowThread() {
        std::promise<DWORD> started;
        std::future<DWORD> id = started.get_future();
        m_thread = std::thread([this, &started] {
            MSG msg;
            ::PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
            // Comes after the PeekMessage call, which makes Windows create the thread's queue. A
            // message posted to a thread without a queue would be lost.
            started.set_value(::GetCurrentThreadId());
            // GetMessage returns 0 for WM_QUIT and -1 for an error, and both end the loop.
            while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
                // Messages posted to a thread carry no window handle. A window's message with the
                // same number is dispatched as usual.
                if (msg.hwnd == nullptr && msg.message == kRunJob) {
                    auto* job = reinterpret_cast<std::packaged_task<void()>*>(msg.lParam);
                    (*job)();
                    continue;
                }
                ::DispatchMessageA(&msg);
            }
            // Has to run on this thread, because the handle maps it cleans up belong to the
            // thread.
            AfxTermThread();
        });
        m_nThreadId = id.get();
    }
    ~WindowThread() {
        ::PostThreadMessageA(m_nThreadId, WM_QUIT, 0, 0);
        // A std::thread that is still joinable when destroyed ends the program, so the thread must
        // be waited for.
        m_thread.join();
    }
    // Posts the address of a task on this stack and blocks until it has run, so the task outlives
    // its use. An exception leaving the job is stored in the future and thrown again here by
    // get(). Calling it from the window thread itself would wait forever.
    void Run(std::function<void()> job) {
        std::packaged_task<void()> task(std::move(job));
        std::future<void> done = task.get_future();
        ::PostThreadMessageA(m_nThreadId, kRunJob, 0, reinterpret_cast<LPARAM>(&task));
        done.get();
    }

private:
    static const UINT kRunJob = WM_APP + 77;
    std::thread m_thread;
    DWORD m_nThreadId = 0;
};

// Runs every case once per way of refusing, and puts the default back.
class ThreadAffinity : public ::testing::TestWithParam<KvMisuseAction> {
protected:
    void SetUp() override {
        m_previous = KvSetMisuseAction(GetParam());
        // Throws away boxes recorded earlier, so that a test counts only its own.
        kv_test::TakeRecordedBoxes();
    }
    void TearDown() override { KvSetMisuseAction(m_previous); }

    // The call was refused the way the parameter says; returns its result in debug mode.
    ::testing::AssertionResult Refused(const std::function<BOOL()>& call) {
        // Starts as TRUE, so that only a call that returned FALSE passes for refused in assert
        // mode.
        BOOL bResult = TRUE;
        bool bThrown = false;
        try {
            bResult = call();
        } catch (CException* e) {
            // Any other CException leaves this false and so fails the check in both modes.
            bThrown = e->IsKindOf(RUNTIME_CLASS(CNotSupportedException));
            // MFC exceptions are caught by pointer, and the catcher has to release them.
            e->Delete();
        }
        const size_t boxes = kv_test::TakeRecordedBoxes().size();
        // The two ways exclude each other: throwing must show no box, and asserting must show
        // exactly one and return FALSE.
        if (GetParam() == KvMisuseAction::Throw) {
            if (!bThrown) return ::testing::AssertionFailure() << "nothing thrown";
            if (boxes != 0) return ::testing::AssertionFailure() << boxes << " boxes as well";
            return ::testing::AssertionSuccess();
        }
        if (bThrown) return ::testing::AssertionFailure() << "thrown instead of asserted";
        if (boxes != 1) return ::testing::AssertionFailure() << boxes << " assertion boxes";
        if (bResult) return ::testing::AssertionFailure() << "the call succeeded";
        return ::testing::AssertionSuccess();
    }

private:
    KvMisuseAction m_previous = KvMisuseAction::Assert;
};

LRESULT CALLBACK PlainProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // An answer DefWindowProc would not give, so 505 shows that this procedure was reached.
    if (message == WM_APP + 5) return 505;
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

HWND CreatePlainWindow() {
    static const char* name = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "KvPlainAffinityWindow";
        ::RegisterClassA(&wc);
        return "KvPlainAffinityWindow";
    }();
    return ::CreateWindowExA(0, name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, ::GetModuleHandleA(nullptr),
                             nullptr);
}

}  // namespace

TEST_P(ThreadAffinity, AWindowOfAnotherThreadCannotBeAttachedOrSubclassed) {
    WindowThread other;
    HWND hWnd = nullptr;
    other.Run([&] { hWnd = CreatePlainWindow(); });
    ASSERT_NE(nullptr, hWnd);
    CWnd wnd;
    EXPECT_TRUE(Refused([&] { return wnd.Attach(hWnd); }));
    EXPECT_TRUE(Refused([&] { return wnd.SubclassWindow(hWnd); }));
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    // The refused subclassing left the window's procedure untouched.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&PlainProc), ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
    // Windows lets only the creating thread destroy a window, so this goes through the other
    // thread.
    other.Run([&] { ::DestroyWindow(hWnd); });
}

TEST_P(ThreadAffinity, AWindowIsAttachedAndSubclassedOnceOnly) {
    HWND hWnd = CreatePlainWindow();
    CWnd first, second;
    ASSERT_TRUE(first.SubclassWindow(hWnd));
    // Everything happens on one thread here, so the refusal comes from the window being taken
    // already.
    EXPECT_TRUE(Refused([&] { return second.Attach(hWnd); }));
    EXPECT_TRUE(Refused([&] { return second.SubclassWindow(hWnd); }));
    EXPECT_EQ(&first, CWnd::FromHandlePermanent(hWnd));
    // The first subclassing still stands in front of the original procedure.
    EXPECT_EQ(505, ::SendMessageA(hWnd, WM_APP + 5, 0, 0));
    EXPECT_EQ(hWnd, first.UnsubclassWindow());
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&PlainProc), ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
    ::DestroyWindow(hWnd);
}

TEST_P(ThreadAffinity, ObjectsOfAnotherThreadAreNotDetachedOrDestroyedHere) {
    WindowThread other;
    CWnd wnd;
    BOOL bCreated = FALSE;
    // The object lives on this thread's stack, but its window is created by the other thread and
    // so belongs there.
    other.Run([&] { bCreated = wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0); });
    ASSERT_TRUE(bCreated);
    HWND hWnd = wnd.m_hWnd;
    EXPECT_TRUE(Refused([&] { return wnd.DestroyWindow(); }));
    // Detach returns a handle; the comparison turns a refused null into the FALSE that Refused
    // expects.
    EXPECT_TRUE(Refused([&] { return wnd.Detach() != nullptr; }));
    EXPECT_TRUE(Refused([&] { return wnd.UnsubclassWindow() != nullptr; }));
    EXPECT_TRUE(::IsWindow(hWnd));
    EXPECT_EQ(hWnd, wnd.m_hWnd);
    CWnd* pOnItsThread = nullptr;
    // The maps are per thread, so only a lookup over there can show that the entry survived.
    other.Run([&] { pOnItsThread = CWnd::FromHandlePermanent(hWnd); });
    EXPECT_EQ(&wnd, pOnItsThread);
    // The same call works on the owning thread. It must come before wnd goes out of scope here, on
    // the wrong thread.
    other.Run([&] { wnd.DestroyWindow(); });
    EXPECT_FALSE(::IsWindow(hWnd));
}

TEST_P(ThreadAffinity, AnObjectDestroyedOnAnotherThreadLeavesItsWindowWithoutIt) {
    WindowThread other;
    HWND hWnd = CreatePlainWindow();
    CWnd* pWnd = nullptr;
    HWND hForeign = nullptr;
    other.Run([&] {
        hForeign = CreatePlainWindow();
        pWnd = new CWnd;
        pWnd->SubclassWindow(hForeign);
    });
    ASSERT_EQ(hForeign, pWnd->m_hWnd);
    delete pWnd;  // on the wrong thread: reported, never thrown
    // One box with either parameter, since the destructor reports even when misuse is set to
    // throw.
    EXPECT_EQ(1u, kv_test::TakeRecordedBoxes().size());
    // A marker that is never followed; the null expected later proves the lookup replaced it.
    CWnd* pAfter = reinterpret_cast<CWnd*>(1);
    LRESULT answer = 0;
    other.Run([&] {
        pAfter = CWnd::FromHandlePermanent(hForeign);
        answer = ::SendMessageA(hForeign, WM_APP + 5, 0, 0);  // the original procedure again
    });
    EXPECT_EQ(nullptr, pAfter);
    EXPECT_EQ(505, answer);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&PlainProc), ::GetWindowLongPtrA(hForeign, GWLP_WNDPROC));
    other.Run([&] { ::DestroyWindow(hForeign); });
    ::DestroyWindow(hWnd);
}

INSTANTIATE_TEST_SUITE_P(BothWaysOfRefusing, ThreadAffinity,
                         ::testing::Values(KvMisuseAction::Assert, KvMisuseAction::Throw),
                         [](const ::testing::TestParamInfo<KvMisuseAction>& info) {
                             // Becomes the end of each test's name, so a failure shows which way
                             // of refusing was in force.
                             return info.param == KvMisuseAction::Assert ? std::string("Assert")
                                                                         : std::string("Throw");
                         });
