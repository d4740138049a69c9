// Exceptions that escape a thread: shown to the user, logged with the framework's catch
// place and deleted; the thread still ends through ExitInstance and leaves the registry.
#include <map>

#include "thread_test_util.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/ftr_filter.h"
#include "classes/base/stm_iofilter.h"
#include "classes/win32/base/thd_gui.h"

using kv_test::CapturedLog;
using kv_test::LogField;
using kv_test::TakeRecordedBoxes;
using kv_test::TestWorker;

namespace {

using ThreadExceptions = kv_test::ThreadTest;

const char kHeading[] = "\nUnhandled Exception Encountered\n\n";
const char kBadData[] = "Invalid data encountered while processing.";

[[noreturn]] void ThrowBadData() { EXC_THROW(new Exc_Bad_Data("Packet", "too short")); }

const UINT WM_TEST_THROW = WM_APP + 40;

// A user-interface thread whose loop lets an exception escape: thread messages are handled
// by the loop itself, outside any window procedure.
class LoopThrower : public Thd_GUI {
public:
    std::atomic<bool> exitRan{false};
    int ExitInstance() override {
        exitRan = true;
        return Thd_GUI::ExitInstance();
    }

protected:
    afx_msg void OnThrow(WPARAM, LPARAM) { ThrowBadData(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LoopThrower, Thd_GUI)
    ON_THREAD_MESSAGE(WM_TEST_THROW, OnThrow)
END_MESSAGE_MAP()

}  // namespace

TEST_F(ThreadExceptions, AnExceptionEscapingAWorkerIsShownLoggedAndTheWorkerStillLeaves) {
    enum Where { kInit, kRun, kExit };
    const struct Case {
        const char* description;
        Where where;
        BOOL started;
        DWORD exitCode;  // ExitInstance's result (7), or 0 when ExitInstance failed
    } cases[] = {
        {"InitInstance throws", kInit, FALSE, 7},
        {"Run throws", kRun, TRUE, 7},
        {"ExitInstance throws", kExit, TRUE, 0},
    };
    std::map<Where, std::string> catchLines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        CapturedLog log;
        TestWorker worker("Thrower");
        worker.m_bAutoDelete = FALSE;
        worker.exitCodeOffset = 7;
        if (c.where == kInit) worker.onInit = [](TestWorker&) -> BOOL { ThrowBadData(); };
        if (c.where == kRun) worker.onRun = [](TestWorker&) { ThrowBadData(); };
        if (c.where == kExit) {
            worker.onRun = [](TestWorker&) {};
            worker.onExit = [](TestWorker&) { ThrowBadData(); };
        }

        EXPECT_EQ(c.started, worker.CreateThread(true));
        EXPECT_EQ(c.exitCode, worker.JoinForExitCode());
        EXPECT_TRUE(worker.exitRan);
        EXPECT_EQ(0, Thd_Manager::Instance().GetCount());

        const std::vector<kv_test::RecordedBox> boxes = TakeRecordedBoxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(std::string(kHeading) + kBadData, boxes[0].text);
        EXPECT_EQ(0u, boxes[0].type);

        const std::vector<std::string> records = log.Records();
        ASSERT_EQ(1u, records.size()) << log.Text();
        EXPECT_EQ("Thrower", LogField(records[0], "Thread"));
        EXPECT_EQ("Exc_Bad_Data", LogField(records[0], "Exception"));
        EXPECT_TRUE(kv_test::IsSourceFile(LogField(records[0], "Throw File"), "win32/base/test_thd_exceptions.cpp"));
        EXPECT_TRUE(kv_test::IsSourceFile(LogField(records[0], "Catch File"), "classes/win32/base/thd_work.cpp"))
            << LogField(records[0], "Catch File");
        catchLines[c.where] = LogField(records[0], "Catch Line");
        EXPECT_NE("0", catchLines[c.where]);
    }
    // One handler around the start and the job, another around the end.
    EXPECT_EQ(catchLines[kInit], catchLines[kRun]);
    EXPECT_NE(catchLines[kRun], catchLines[kExit]);
}

TEST_F(ThreadExceptions, AnExceptionEscapingTheMessageLoopIsShownLoggedAndTheThreadEnds) {
    CapturedLog log;
    LoopThrower thread;
    thread.m_bAutoDelete = FALSE;
    thread.SetName("Looper");
    ASSERT_TRUE(thread.CreateThread(true));
    ASSERT_TRUE(thread.PostThreadMessage(WM_TEST_THROW, 0, 0));
    ASSERT_EQ(Thd_Base::Thd_Wait_Ended, thread.WaitForDeath(kv_test::kPatienceMs));
    EXPECT_TRUE(thread.exitRan);
    EXPECT_EQ(0, Thd_Manager::Instance().GetCount());

    const std::vector<kv_test::RecordedBox> boxes = TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(std::string(kHeading) + kBadData, boxes[0].text);

    const std::vector<std::string> records = log.Records();
    ASSERT_EQ(1u, records.size()) << log.Text();
    EXPECT_EQ("Looper", LogField(records[0], "Thread"));
    EXPECT_TRUE(kv_test::IsSourceFile(LogField(records[0], "Catch File"), "classes/win32/base/thd_base.cpp"))
        << LogField(records[0], "Catch File");
    EXPECT_NE("0", LogField(records[0], "Catch Line"));
}

// A worker that meets a stop request while it reads a stream ends there, quietly: the
// request is not taken for the end of the data.
TEST_F(ThreadExceptions, AStopRequestMetInsideAStreamEndsTheWorkerQuietly) {
    // Pulls block until the worker is asked to stop, then the stop request is thrown.
    class StopAwareStage : public Ftr_Filter {
    public:
        explicit StopAwareStage(TestWorker& worker) : m_worker(worker) {}
        int Read(void*, int) override {
            ::WaitForSingleObject(m_worker.stopped, kv_test::kPatienceMs);
            EXC_THROW(new ExcThreadShutdown);
        }
        int Write(const void*, int length) override { return length; }

    private:
        TestWorker& m_worker;
    };
    CapturedLog log;
    std::atomic<bool> readEnded{false};
    TestWorker worker("Reader");
    worker.m_bAutoDelete = FALSE;
    worker.onRun = [&](TestWorker& self) {
        StopAwareStage stage(self);
        Stm_IOFilter stream(Stm_Filter_Streambuf::Readable);
        stream.GetStreambuf().SetFilter(&stage);
        int value = 0;
        stream >> value;
        readEnded = true;
    };
    ASSERT_TRUE(worker.CreateThread(true));
    worker.Stop();
    EXPECT_EQ(0u, worker.JoinForExitCode());
    EXPECT_FALSE(readEnded);
    EXPECT_TRUE(worker.exitRan);
    EXPECT_TRUE(TakeRecordedBoxes().empty());
    EXPECT_TRUE(log.Records().empty()) << log.Text();
}
