// Work the user waits for: the items in order with the wait cursor for one item and a
// progress display for two or more, cancelling, failing items, exceptions, and the end
// always reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/gui/gfc_worker.h"

namespace {

// Runs a worker and checks the exact order of what happens around its items. The progress display,
// the application's wait cursor and the worker itself all report through Note into one list, which
// each test joins into a line and compares. The fixture points g_events at its own list and
// installs the recording display as the progress maker before a test body runs. The settings of
// the display are static and hold for displays made later, so they must be set before Execute.
std::vector<std::string>* g_events = nullptr;

// Without a list the event is dropped, so objects destroyed after TearDown do not write into a
// list that is gone.
void Note(const std::string& event) {
    if (g_events) g_events->push_back(event);
}

// A progress display that writes what it is asked into the events; cancels at an item when
// asked to.
class RecordingProgress : public Gfc_Worker_Progress {
public:
    // Static because the maker function takes no arguments and the test never holds the display it
    // creates. -1 matches no item index.
    inline static int cancelAt = -1;
    inline static bool openFails = false;
    bool Open(unsigned itemCount, const CString& title, const CString&, CWnd*) override {
        Note("open " + std::to_string(itemCount) + " " + static_cast<const char*>(title));
        return !openFails;
    }
    bool SetText(const CString&) override { return true; }
    bool Update(unsigned itemIndex, const CString& text) override {
        // The last update comes with the item count as its index and no text, so it is noted as
        // "update 3" without a trailing blank.
        Note("update " + std::to_string(itemIndex) + (text.IsEmpty() ? "" : " " + std::string(text)));
        return static_cast<int>(itemIndex) != cancelAt;
    }
    // Noted on destruction, so its place in the list shows when the display is given up.
    ~RecordingProgress() override { Note("closed"); }
};

Gfc_Worker_Progress* MakeRecordingProgress() { return new RecordingProgress; }

// An application whose wait cursor writes into the events.
class CursorApp : public CWinApp {
public:
    // The CWinApp constructor registers the object as the application, so it has to exist before
    // the worker asks for the wait cursor. Code 1 begins the wait and -1 ends it.
    CursorApp() : CWinApp("WorkerTest") {}
    void DoWaitCursor(int nCode) override { Note("cursor " + std::to_string(nCode)); }
};

class TestWorker : public Gfc_Worker {
public:
    explicit TestWorker(unsigned items) : Gfc_Worker(items) { SetTitle("Working"); }
    int failAt = -1;
    int throwAt = -1;

protected:
    bool DoItem(unsigned itemIndex) override {
        // Noted before the item throws or fails, so "do 1" is in the list even when item 1 does
        // not succeed.
        Note("do " + std::to_string(itemIndex));
        if (static_cast<int>(itemIndex) == throwAt) EXC_THROW(new Exc_Null_Ptr);
        return static_cast<int>(itemIndex) != failAt;
    }
    void End(bool completed) override { Note(completed ? "end completed" : "end not completed"); }
    CString GetItemText(unsigned itemIndex) override {
        CString text;
        text.Format("item%u", itemIndex);
        return text;
    }
};

std::string Joined(const std::vector<std::string>& events) {
    std::string text;
    for (const std::string& event : events) text += (text.empty() ? "" : ", ") + event;
    return text;
}

class Worker : public ::testing::Test {
protected:
    void SetUp() override {
        g_events = &events;
        RecordingProgress::cancelAt = -1;
        RecordingProgress::openFails = false;
    }
    // The list is a member of the fixture and dies with it, so the global pointer is cleared
    // first.
    void TearDown() override { g_events = nullptr; }

    std::vector<std::string> events;
    Osc_Hook_Scope<Gfc_Worker::Progress_Maker> progress{Gfc_Worker::ProgressMakerHook(), &MakeRecordingProgress};
};

}  // namespace

TEST_F(Worker, FeedbackAndEndFollowTheItemCount) {
    struct Case {
        const char* name;
        unsigned items;
        int failAt;
        int cancelAt;
        bool openFails;
        bool completed;
        const char* events;
    };
    // One item shows the cursor, and End runs before it is restored. From two items on, an update
    // precedes each item, and a false result from it skips that item and the rest. A display that
    // fails to open is destroyed before the first item, the work still completes, and no wait
    // cursor takes its place.
    const Case cases[] = {
        {"no items", 0, -1, -1, false, true, "end completed"},
        {"one item: the wait cursor, no display", 1, -1, -1, false, true,
         "cursor 1, do 0, end completed, cursor -1"},
        {"three items", 3, -1, -1, false, true,
         "open 3 Working, update 0 item0, do 0, update 1 item1, do 1, update 2 item2, do 2, update 3, end completed, closed"},
        {"the second item fails", 3, 1, -1, false, false,
         "open 3 Working, update 0 item0, do 0, update 1 item1, do 1, end not completed, closed"},
        {"cancelled at the second item", 3, -1, 1, false, false,
         "open 3 Working, update 0 item0, do 0, update 1 item1, end not completed, closed"},
        {"a display that cannot open", 2, -1, -1, true, true, "open 2 Working, closed, do 0, do 1, end completed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        RecordingProgress::cancelAt = c.cancelAt;
        RecordingProgress::openFails = c.openFails;
        CursorApp app;
        {
            // The worker is destroyed at the end of this block, before the events are compared, so
            // what it gives up on destruction is in the list too.
            TestWorker worker(c.items);
            worker.failAt = c.failAt;
            EXPECT_EQ(c.completed, worker.Execute());
        }
        EXPECT_EQ(c.events, Joined(events));
    }
}

TEST_F(Worker, AnExceptionFromAnItemEndsTheWorkAndReachesTheCaller) {
    TestWorker worker(2);
    worker.throwAt = 1;
    try {
        worker.Execute();
        ADD_FAILURE() << "no exception";
    } catch (Exc_Null_Ptr* e) {
        // The exception is thrown as a pointer, so whoever catches it has to release it.
        e->Delete();
    }
    // There is no "closed" at the end: the worker is still alive here and its display has not been
    // destroyed.
    EXPECT_EQ("open 2 Working, update 0 item0, do 0, update 1 item1, do 1, end not completed", Joined(events));
}

TEST_F(Worker, WithoutAProgressMakerTheWorkRunsWithoutADisplay) {
    {
        // Replaces the fixture's maker with none for this block. CreateProgress then gives null,
        // and two items run with neither display nor cursor events.
        Osc_Hook_Scope none(Gfc_Worker::ProgressMakerHook(), nullptr);
        EXPECT_EQ(nullptr, Gfc_Worker::CreateProgress(Gfc_Worker::kProgressDialog));
        TestWorker worker(2);
        EXPECT_TRUE(worker.Execute());
        EXPECT_EQ("do 0, do 1, end completed", Joined(events));
    }
    // A kind other than kProgressDialog gives no display. The unique_ptr would release one if it
    // were returned.
    std::unique_ptr<Gfc_Worker_Progress> other(Gfc_Worker::CreateProgress(2));
    EXPECT_EQ(nullptr, other.get());
}
