// Temporary objects: freed at idle time unless locked, freed on request by threads that never
// idle, and poisoned when freed (every test program switches poisoning on), so that a kept
// pointer shows it.
#include <gtest/gtest.h>
#include <thread>
#include "window_test_util.h"

namespace {

// What a freed temporary's handle field reads while poisoning is on.
template <class Handle>
Handle Poisoned() {
    UINT_PTR bits;
    memset(&bits, 0xDD, sizeof bits);
    return reinterpret_cast<Handle>(bits);
}

// A plain window that no object owns.
class ForeignWindow {
public:
    ForeignWindow()
        : m_hWnd(::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)) {}
    ~ForeignWindow() { ::DestroyWindow(m_hWnd); }
    HWND m_hWnd;
};

// Idle time of the calling thread, as its message loop runs it.
void RunIdleTime() {
    CWinThread idle;  // never started: its idle processing acts on the calling thread
    for (LONG count = 0; idle.OnIdle(count); ++count) {
    }
}

}  // namespace

TEST(TemporaryObjects, IdleTimeFreesThemAndAKeptPointerShowsIt) {
    ForeignWindow window;
    CWnd* pKept = CWnd::FromHandle(window.m_hWnd);
    CPen* pKeptPen = CPen::FromHandle(static_cast<HPEN>(::GetStockObject(BLACK_PEN)));
    ASSERT_EQ(window.m_hWnd, pKept->m_hWnd);
    RunIdleTime();
    EXPECT_EQ(Poisoned<HWND>(), pKept->m_hWnd);
    EXPECT_EQ(Poisoned<HGDIOBJ>(), pKeptPen->m_hObject);
    EXPECT_FALSE(::IsWindow(pKept->m_hWnd));
    CWnd* pFresh = CWnd::FromHandle(window.m_hWnd);
    EXPECT_NE(pKept, pFresh);  // the poisoned memory is not handed out again
    EXPECT_EQ(window.m_hWnd, pFresh->m_hWnd);
    CWnd::DeleteTempMap();
}

TEST(TemporaryObjects, LocksKeepThemPastIdleTimeUntilTheLastUnlock) {
    ForeignWindow window;
    AfxLockTempMaps();
    AfxLockTempMaps();
    CWnd* pTemp = CWnd::FromHandle(window.m_hWnd);
    RunIdleTime();
    EXPECT_EQ(pTemp, CWnd::FromHandle(window.m_hWnd));
    EXPECT_FALSE(AfxUnlockTempMaps());  // one lock is left
    EXPECT_EQ(window.m_hWnd, pTemp->m_hWnd);
    RunIdleTime();
    EXPECT_EQ(window.m_hWnd, pTemp->m_hWnd);
    EXPECT_TRUE(AfxUnlockTempMaps());
    EXPECT_EQ(Poisoned<HWND>(), pTemp->m_hWnd);

    // Unlocking without freeing leaves them to the next idle time.
    AfxLockTempMaps();
    pTemp = CWnd::FromHandle(window.m_hWnd);
    EXPECT_FALSE(AfxUnlockTempMaps(FALSE));
    EXPECT_EQ(window.m_hWnd, pTemp->m_hWnd);
    RunIdleTime();
    EXPECT_EQ(Poisoned<HWND>(), pTemp->m_hWnd);
}

TEST(TemporaryObjects, AWorkerThatNeverIdlesFreesThemOnRequest) {
    ForeignWindow window;
    BOOL bFreedWhileLocked = TRUE, bFreed = FALSE;
    HWND hAfterLockedFree = nullptr, hAfterFree = nullptr;
    std::thread worker([&] {
        AfxLockTempMaps();
        CWnd* pTemp = CWnd::FromHandle(window.m_hWnd);
        bFreedWhileLocked = KvFreeTempObjects();
        hAfterLockedFree = pTemp->m_hWnd;
        AfxUnlockTempMaps(FALSE);
        bFreed = KvFreeTempObjects();
        hAfterFree = pTemp->m_hWnd;
        AfxTermThread();
    });
    worker.join();
    EXPECT_FALSE(bFreedWhileLocked);
    EXPECT_EQ(window.m_hWnd, hAfterLockedFree);
    EXPECT_TRUE(bFreed);
    EXPECT_EQ(Poisoned<HWND>(), hAfterFree);
}
