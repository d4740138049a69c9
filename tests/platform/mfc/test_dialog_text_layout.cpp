// Windows that lay out text on several threads at once, as two entry windows' progress
// dialogs do: each thread's edit box lays its text out with the font's shared layout cache,
// which no thread may make while another makes it too (the system's script functions then keep
// a freed cache in their list, and a later layout reads freed memory). The dialogs' font is
// this test's own, so no other window of the process holds its cache already; so is the font
// the edit boxes are given.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <usp10.h>

#include <atomic>
#include <condition_variable>
#include <functional>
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

// One round on one thread: the window comes up, takes lines of text in its font, and goes.
using Round = bool (*)(Start_Line& start);  // false when the window was not made

void AddLines(CWnd& lines) {
    for (int line = 0; line < 5; ++line) {
        const int end = lines.GetWindowTextLength();
        lines.SendMessage(EM_SETSEL, end, end);
        lines.SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("Establishing link\r\n"));
    }
    kv_test::PumpPending();
}

// A dialog whose template names its font: the dialog manager gives it to the dialog and then
// to each control it makes.
bool DialogRound(Start_Line& start) {
    CDialog dialog(IDD_TEST_LAYOUT);
    start.Arrive();
    if (!dialog.Create(IDD_TEST_LAYOUT)) return false;
    AddLines(*dialog.GetDlgItem(IDC_TEST_LINES));
    dialog.DestroyWindow();
    return true;
}

// An edit box that is not a window of ours (as a dialog's control is), given a font of the
// program's own through CWnd::SetFont (every thread makes the same font).
bool SetFontRound(Start_Line& start) {
    CFont font;
    font.CreatePointFont(130, "MS Shell Dlg");
    start.Arrive();
    HWND hLines = ::CreateWindowExA(0, "EDIT", "", WS_POPUP | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 300, 200, nullptr,
                                    nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!hLines) return false;
    CWnd* lines = CWnd::FromHandle(hLines);
    lines->SetFont(&font);
    AddLines(*lines);
    ::DestroyWindow(hLines);
    KvFreeTempObjects();  // the thread's stand-in for the edit box
    return true;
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

// Threads laying text out in one font at once, round after round; then another user of the
// font finds the cache whole.
void RunRounds(Round round, const std::function<HFONT(CDialog&, CFont&)>& fontOf) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    Start_Line start(kThreads);
    std::atomic<int> rounds{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            for (int r = 0; r < kRounds; ++r) {
                if (round(start)) ++rounds;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(kThreads * kRounds, rounds.load());

    CDialog dialog(IDD_TEST_LAYOUT);
    ASSERT_TRUE(dialog.Create(IDD_TEST_LAYOUT));
    CFont own;
    HFONT font = fontOf(dialog, own);
    TEXTMETRICA metrics = {};
    HDC dc = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ old = ::SelectObject(dc, font);
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    EXPECT_EQ(metrics.tmHeight, CachedHeight(font));
    dialog.DestroyWindow();
}

TEST(DialogTextLayout, DialogsOnManyThreadsLayTheirTextOutAtOnce) {
    RunRounds(&DialogRound,
              [](CDialog& dialog, CFont&) { return reinterpret_cast<HFONT>(dialog.SendMessage(WM_GETFONT)); });
}

TEST(DialogTextLayout, EditBoxesGivenAFontOnManyThreadsLayTheirTextOutAtOnce) {
    RunRounds(&SetFontRound, [](CDialog&, CFont& own) {
        own.CreatePointFont(130, "MS Shell Dlg");
        return static_cast<HFONT>(own.GetSafeHandle());
    });
}

}  // namespace
