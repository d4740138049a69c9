// The display that shows a file task's progress in the entry's progress window: showing
// without waiting for a window the entry's thread may be slow to make or never make, the
// figures it stores (64-bit, rate and time left, at most once a second), the two name fields,
// the connection reference and the window's cancel.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "fileexchange/fileexchange_display.h"
#include "support/wait.h"

using namespace kv_test;

namespace {

// A progress window whose window the test makes (or never makes).
class Test_Window : public FileExchange_Progress_Window {
public:
    std::atomic<bool> made{false};
    std::atomic<int> refreshes{0};
    std::atomic<int> closes{0};
    std::atomic<int> waits{0};
    bool Exists() const override { return made && closes == 0; }
    // Ends as soon as Make runs, or when the time is up.
    bool WaitUntilMade(DWORD timeoutMs) override {
        ++waits;
        std::unique_lock<std::mutex> hold(m_lock);
        m_madeOrGone.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] { return made || closes > 0; });
        return Exists();
    }
    void Make() {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            made = true;
        }
        m_madeOrGone.notify_all();
    }
    void UpdateFigures(const std::function<void(FileExchange_Progress_Figures&)>& change) override {
        std::lock_guard<std::mutex> hold(m_lock);
        change(m_figures);
    }
    void PostRefresh() override { ++refreshes; }
    void PostClose() override { ++closes; }
    // A copy of the figures, the changed marks taken.
    FileExchange_Progress_Figures Take() {
        std::lock_guard<std::mutex> hold(m_lock);
        FileExchange_Progress_Figures copy = m_figures;
        m_figures.changed = 0;
        return copy;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_madeOrGone;
    FileExchange_Progress_Figures m_figures;
};

class Test_Owner : public FileExchange_Display_Owner {
public:
    std::shared_ptr<Test_Window> window = std::make_shared<Test_Window>();
    bool makesAtOnce = true;
    std::atomic<int> requests{0};
    std::atomic<int> references{0};
    std::shared_ptr<FileExchange_Progress_Window> RequestWindow(FileExchange_Display&, bool) override {
        ++requests;
        if (makesAtOnce) window->made = true;
        return window;
    }
    void AddConnectRef() override { ++references; }
    void ReleaseConnectRef() override { --references; }
    bool GetConnectionFlag() const override { return true; }
};

}  // namespace

// Showing asks for the window and returns without waiting for it: the entry's thread may be
// slow to make it, or never make it. Until it is made nothing is drawn; a window made later is
// used from then on.
TEST(FileExchangeDisplay, ShowingDoesNotWaitForTheWindowAndOneMadeLaterIsUsed) {
    Test_Owner owner;
    owner.makesAtOnce = false;
    FileExchange_Display display(owner, true);
    std::atomic<bool> returned{false};
    std::thread task([&] {
        display.ShowDisplay(true);
        returned = true;
    });
    const bool inTime = WaitUntil([&] { return returned.load(); });
    if (!inTime) owner.window->Make();  // lets the task go
    task.join();
    ASSERT_TRUE(inTime) << "showing waits for the window";
    EXPECT_EQ(0, owner.window->waits.load());
    display.SetFileName("a.txt");
    EXPECT_EQ(0, owner.window->refreshes.load());
    EXPECT_FALSE(display.IsCancelled());
    display.ShowDisplay(true);
    EXPECT_EQ(1, owner.requests.load()) << "one window is asked for";

    owner.window->Make();
    display.SetFileName("b.txt");
    EXPECT_EQ(CString("b.txt"), owner.window->Take().firstName);
    EXPECT_EQ(1, owner.window->refreshes.load());
}

// Sending, the file's name goes to the first field; receiving, the announced name to the
// second and the local path to the first. Once the window is up it shows the connection's
// flag.
TEST(FileExchangeDisplay, NamesGoToTheFieldsOfTheLayoutAndEachUpdateIsMarked) {
    for (bool sending : {true, false}) {
        SCOPED_TRACE(sending ? "sending" : "receiving");
        Test_Owner owner;
        FileExchange_Display display(owner, sending);
        EXPECT_EQ(!sending, display.IsReceiving());
        display.ShowDisplay(true);
        FileExchange_Progress_Figures figures = owner.window->Take();
        EXPECT_TRUE(figures.flag2);
        EXPECT_EQ(unsigned(FileExchange_Progress_Figures::kFlag2), figures.changed);
        display.SetFileCount(2, 5);
        display.SetFileName("docs\\report.txt");
        display.SetLocalName("C:\\in\\report.txt");
        display.SetCompressed(true);
        figures = owner.window->Take();
        EXPECT_EQ(2u, figures.fileIndex);
        EXPECT_EQ(5u, figures.fileCount);
        EXPECT_TRUE(figures.compressed);
        if (sending) {
            EXPECT_EQ(CString("C:\\in\\report.txt"), figures.firstName) << "the local name writes the first field";
            EXPECT_EQ(CString(), figures.secondName);
        } else {
            EXPECT_EQ(CString("C:\\in\\report.txt"), figures.firstName);
            EXPECT_EQ(CString("docs\\report.txt"), figures.secondName);
        }
        EXPECT_EQ(unsigned(FileExchange_Progress_Figures::kCount | FileExchange_Progress_Figures::kCompressed |
                           (sending ? 0u : unsigned(FileExchange_Progress_Figures::kSecondName)) |
                           FileExchange_Progress_Figures::kFirstName),
                  figures.changed);
    }
}

// Figures above 4 GB stay whole; bytes counted without being moved (a resume) count as done
// but not towards the rate; the figures change at most once a whole second unless forced.
TEST(FileExchangeDisplay, ProgressAbove4GBCountsResumedBytesAsDoneButNotTowardsTheRate) {
    Test_Owner owner;
    DWORD tick = 0xFFFFF800;  // the tick count wraps on the way
    FileExchange_Display display(owner, true, [&] { return tick; });
    display.ShowDisplay(true);
    owner.window->Take();
    const unsigned long long GB = 1ull << 30;
    display.SetProgress(false, 0, 2 * GB, 6 * GB, 0, 0, 10 * GB);
    FileExchange_Progress_Figures f = owner.window->Take();
    EXPECT_EQ(0u, f.elapsedSeconds);
    EXPECT_EQ(2 * GB, f.fileDone);
    EXPECT_EQ(6 * GB, f.fileSize);
    EXPECT_EQ(10 * GB, f.batchSize);
    EXPECT_FALSE(f.rateKnown);

    tick += 500;
    display.SetProgress(false, GB, 2 * GB, 6 * GB, 0, 0, 10 * GB);
    EXPECT_EQ(0u, owner.window->Take().changed) << "within the same second";
    display.SetProgress(true, GB, 2 * GB, 6 * GB, 0, 0, 10 * GB);
    EXPECT_EQ(3 * GB, owner.window->Take().fileDone) << "the flag forces an update";

    tick += 3500;  // four seconds in
    display.SetProgress(false, 2 * GB, 2 * GB, 6 * GB, 2 * GB, 512, 10 * GB);
    f = owner.window->Take();
    EXPECT_EQ(4u, f.elapsedSeconds);
    EXPECT_EQ(4 * GB, f.fileDone);
    EXPECT_EQ(6 * GB + 512, f.batchDone);
    EXPECT_TRUE(f.rateKnown);
    EXPECT_EQ(GB, f.bytesPerSecond) << "4 GB moved in 4 s";
    EXPECT_EQ((4 * GB - 512) / GB, f.secondsLeft);
    EXPECT_EQ(unsigned(FileExchange_Progress_Figures::kProgress), f.changed);
}

// The display holds the entry connected while it exists; the window's cancel reaches the
// task and closes the window; hiding closes it too.
TEST(FileExchangeDisplay, TheConnectionIsHeldWhileTheDisplayExistsAndCancelClosesTheWindow) {
    Test_Owner owner;
    {
        FileExchange_Display display(owner, false);
        EXPECT_EQ(1, owner.references.load());
        display.ShowDisplay(true);
        EXPECT_FALSE(display.IsCancelled());
        display.Cancel();
        EXPECT_TRUE(display.IsCancelled());
        EXPECT_EQ(1, owner.window->closes.load());
        display.SetFileName("after.txt");
        EXPECT_EQ(CString(), owner.window->Take().secondName) << "a closed window takes no figures";
    }
    EXPECT_EQ(0, owner.references.load());
    EXPECT_EQ(1, owner.window->closes.load()) << "closed once";
}

// What the task's threads write before the window is made (the connection's flag from the
// showing itself, names and counts from the other thread) waits in the window's figures, and
// the window's making shows it.
TEST(FileExchangeDisplay, WhatWasWrittenBeforeTheWindowWasMadeIsInItsFigures) {
    Test_Owner owner;
    owner.makesAtOnce = false;
    FileExchange_Display display(owner, false);
    display.ShowDisplay(true);
    std::thread other([&] {
        display.SetFileName("early.txt");
        display.SetFileCount(1, 3);
    });
    other.join();
    EXPECT_EQ(0, owner.window->refreshes.load()) << "nothing to draw on before the window is made";
    owner.window->Make();
    const FileExchange_Progress_Figures figures = owner.window->Take();
    EXPECT_EQ(CString("early.txt"), figures.secondName);
    EXPECT_EQ(3u, figures.fileCount);
    EXPECT_TRUE(figures.flag2);
    EXPECT_EQ(unsigned(FileExchange_Progress_Figures::kSecondName | FileExchange_Progress_Figures::kCount |
                       FileExchange_Progress_Figures::kFlag2),
              figures.changed);
}
