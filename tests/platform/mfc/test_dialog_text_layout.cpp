// Dialogs that lay out text on several threads at once, as two entry windows' progress
// dialogs do: each thread's edit box lays its text out with the font's shared layout cache,
// which no thread may make while another makes it too (the system's script functions then keep
// a freed cache in their list, and a later layout reads freed memory). The dialogs' font is
// this test's own, so no other window of the process holds its cache already.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <usp10.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "test_dialog_ids.h"
#include "window_test_util.h"

namespace {

// Lets a group of threads go on together, round after round.
class Start_Line {
public:
    explicit Start_Line(int count) : m_count(count) {}
    void Arrive() {
        std::unique_lock<std::mutex> lock(m_lock);
        const int round = m_round;
        if (++m_arrived == m_count) {
            m_arrived = 0;
            ++m_round;
            m_changed.notify_all();
            return;
        }
        m_changed.wait(lock, [&] { return m_round != round; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    const int m_count;
    int m_arrived = 0;
    int m_round = 0;
};

// One round on one thread: the dialog comes up with its text, takes more lines, and goes.
void ShowLinesAndClose(Start_Line& start) {
    CDialog dialog(IDD_TEST_LAYOUT);
    start.Arrive();
    if (!dialog.Create(IDD_TEST_LAYOUT)) return;
    for (int line = 0; line < 5; ++line) {
        CWnd* lines = dialog.GetDlgItem(IDC_TEST_LINES);
        const int end = lines->GetWindowTextLength();
        lines->SendMessage(EM_SETSEL, end, end);
        lines->SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("Establishing link\r\n"));
    }
    kv_test::PumpPending();
    dialog.DestroyWindow();
}

// The size of the font's cache as another user of the font finds it.
long CachedHeight(HFONT font) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ old = ::SelectObject(dc, font);
    SCRIPT_CACHE cache = nullptr;
    long height = 0;
    ::ScriptCacheGetHeight(dc, &cache, &height);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ScriptFreeCache(&cache);
    return height;
}

TEST(DialogTextLayout, DialogsOnManyThreadsLayTheirTextOutAtOnce) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    Start_Line start(kThreads);
    std::atomic<int> rounds{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                ShowLinesAndClose(start);
                ++rounds;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(kThreads * kRounds, rounds.load());

    // The font's cache is whole: another user of the font reads its metrics from it.
    CDialog dialog(IDD_TEST_LAYOUT);
    ASSERT_TRUE(dialog.Create(IDD_TEST_LAYOUT));
    HFONT font = reinterpret_cast<HFONT>(dialog.SendMessage(WM_GETFONT));
    TEXTMETRICA metrics = {};
    HDC dc = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ old = ::SelectObject(dc, font);
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    EXPECT_EQ(metrics.tmHeight, CachedHeight(font));
    dialog.DestroyWindow();
}

}  // namespace
