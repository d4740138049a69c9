// The entry's task thread: requests run by the state of the connection, requests that are
// kept across a restart in the entry's task key (and the RunOnce start that goes with them),
// and posting that never waits for a running request.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classes/win32/tasks/deploy_task.h"
#include "classes/win32/transport/device/connection/cnt.h"
#include "classes/base/exc_base.h"
#include "registry_scratch.h"
#include "support/message_box_recorder.h"
#include "support/wait.h"
#include "task_test_requests.h"

using namespace kv_test;

namespace {

// A connection manager whose status the test sets; dials are counted, never made.
class Test_Cnt : public Cnt {
public:
    std::atomic<int> status{0};
    std::atomic<int> dials{0};
    int GetStatus() override { return status; }
    bool Dial() override {
        ++dials;
        return true;
    }
};

const char* const kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

class DeployTask : public RegistryScratchTest {
protected:
    void SetUp() override {
        RegistryScratchTest::SetUp();
        RegisterTestTask();
        m_runOnceName = "KvTaskTest " + std::to_string(::GetCurrentProcessId());
        ::RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunOnceKey, m_runOnceName.c_str());
    }
    void TearDown() override {
        ::RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunOnceKey, m_runOnceName.c_str());
        Test_Task::SetRestoredProbe(nullptr);
        RegistryScratchTest::TearDown();
    }
    // A task over the test's connection, its store in the scratch key, started.
    std::unique_ptr<Deploy_Task> MakeTask(DWORD waitMs = Deploy_Base::kDefaultWaitMs) {
        std::unique_ptr<Deploy_Task> task(new Deploy_Task);
        task->SetWaitTimeout(waitMs);
        EXPECT_TRUE(task->SetConnection(&cnt));
        task->OpenTaskStore(Path("Tasks\\Ann"));
        task->SetRestartValueName(m_runOnceName.c_str());
        task->SetRestartCommand(Deploy_Task::RestartCommand("C:\\Kv\\kvplus.exe", "Ann"));
        return task;
    }
    RawValue RunOnce() { return ReadRawValue(kRunOnceKey, m_runOnceName.c_str()); }

    Test_Cnt cnt;
    std::string m_runOnceName;
};

CString IdText(DWORD id) {
    CString text;
    text.Format("%u", static_cast<unsigned>(id));
    return text;
}

}  // namespace

TEST(DeployTaskNames, TheStoreKeyAndTheRestartCommandHaveTheirForms) {
    EXPECT_STREQ("Software\\Morvenhal\\Kestravon\\Tasks\\Ann B",
                 Deploy_Task::TaskStoreKey("Software\\Morvenhal\\Kestravon", "Ann B"));
    EXPECT_STREQ("\"C:\\Program Files\\Kv\\kvplus.exe\" \"/eAnn B\"",
                 Deploy_Task::RestartCommand("C:\\Program Files\\Kv\\kvplus.exe", "Ann B"));
}

TEST_F(DeployTask, ARequestThatDeclinesIsNotQueuedAndTheCallersCopyIsUntouched) {
    std::unique_ptr<Deploy_Task> task = MakeTask();
    auto probe = std::make_shared<Task_Probe>();
    probe->declinePrepare = true;
    Test_Task request(false, false, false, probe);
    EXPECT_FALSE(task->Submit(request));
    EXPECT_EQ(0, task->GetQueuedCount());
    EXPECT_EQ(nullptr, request.GetTarget());
    task->RemoveRequest(request.GetId() + 1);  // not queued: nothing happens
    EXPECT_EQ(0, probe->removedNotices.load());
}

// Which requests run, by the connection's status and whether the link is ready.
TEST_F(DeployTask, RequestsRunByTheStateOfTheConnection) {
    struct Case {
        const char* name;
        bool needsConnection;
        int status;
        bool linkReady;
        bool runs;
    };
    const Case cases[] = {
        {"no connection needed, disconnected", false, 0, false, true},
        {"no connection needed, connected", false, 1, true, true},
        {"needs it, disconnected", true, 0, false, false},
        {"needs it, connecting", true, 2, false, false},
        {"needs it, connected but the conversation goes on", true, 1, false, false},
        {"needs it, connected and the link is ready", true, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cnt.status = c.status;
        std::unique_ptr<Deploy_Task> task = MakeTask();
        if (c.linkReady) task->SetLinkReady();
        auto probe = std::make_shared<Task_Probe>();
        auto marker = std::make_shared<Task_Probe>();
        ASSERT_TRUE(task->Submit(Test_Task(c.needsConnection, false, false, probe)));
        // A request that needs no connection runs on every pass: once it ran, the pass that
        // would have run the first one is over.
        ASSERT_TRUE(task->Submit(Test_Task(false, false, false, marker)));
        ASSERT_TRUE(WaitUntil([&] { return marker->runs > 0; }));
        task->Signal();
        ASSERT_TRUE(WaitUntil([&] { return marker->runs > 1; }));
        EXPECT_EQ(c.runs, probe->runs > 0);
        EXPECT_EQ(2, task->GetQueuedCount()) << "requests leave the queue only by removing themselves";
    }
}

TEST_F(DeployTask, ALostConnectionClearsTheLinkReadyFlagAndBoundRequestsWaitForTheNextOne) {
    cnt.status = 1;
    std::unique_ptr<Deploy_Task> task = MakeTask();
    task->SetLinkReady();
    auto probe = std::make_shared<Task_Probe>();
    ASSERT_TRUE(task->Submit(Test_Task(true, false, false, probe)));
    ASSERT_TRUE(WaitUntil([&] { return probe->runs > 0; }));
    cnt.status = 0;
    task->Signal();
    ASSERT_TRUE(WaitUntil([&] { return !task->IsLinkReady(); }));
    const int runs = probe->runs;
    cnt.status = 1;  // connected again, but the conversation has not finished yet
    task->Signal();
    auto marker = std::make_shared<Task_Probe>();
    ASSERT_TRUE(task->Submit(Test_Task(false, false, false, marker)));
    ASSERT_TRUE(WaitUntil([&] { return marker->runs > 1 || (task->Signal(), false); }));
    EXPECT_EQ(runs, probe->runs.load());
}

TEST_F(DeployTask, SubmittingDialsOnlyForARequestThatNeedsTheConnectionNowWhileDisconnected) {
    struct Case {
        bool needsConnection;
        bool connectNow;
        int status;
        int dials;
    };
    const Case cases[] = {
        {true, true, 0, 1}, {true, false, 0, 0}, {false, true, 0, 0}, {true, true, 1, 0}, {true, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.needsConnection << c.connectNow << " status " << c.status);
        cnt.status = c.status;
        cnt.dials = 0;
        std::unique_ptr<Deploy_Task> task = MakeTask();
        ASSERT_TRUE(task->Submit(Test_Task(c.needsConnection, c.connectNow, false, nullptr)));
        EXPECT_EQ(c.dials, cnt.dials.load());
        EXPECT_EQ(0, cnt.GetConnectRefCount()) << "submitting never takes a connection reference";
    }
}

TEST_F(DeployTask, APersistentRequestIsStoredSurvivesTheTaskAndGoesWithTheRunOnceValueWhenItRemovesItself) {
    auto probe = std::make_shared<Task_Probe>();
    Test_Task request(true, false, true, probe);
    const CString name = IdText(request.GetId());
    {
        std::unique_ptr<Deploy_Task> task = MakeTask();
        ASSERT_TRUE(task->Submit(request));
        EXPECT_TRUE(task->HasPersistentRequest());
        // "<factory id> ,<the request's form>" and the NUL the registry stream ends values with.
        const std::string expected = "9001 ,< 1 >(1 ,0 ,1 ,0)" + std::string(name) + ")" + std::string(1, '\0');
        EXPECT_EQ(expected, ReadRawValue(Path("Tasks\\Ann"), name).bytes);
        const RawValue runOnce = RunOnce();
        ASSERT_TRUE(runOnce.exists);
        EXPECT_EQ(std::string("\"C:\\Kv\\kvplus.exe\" \"/eAnn\"") + '\0', runOnce.bytes);
    }  // the entry's window closes: the request is flushed, not forgotten
    EXPECT_TRUE(ReadRawValue(Path("Tasks\\Ann"), name).exists);
    EXPECT_TRUE(RunOnce().exists);
    EXPECT_EQ(1, probe->flushedNotices.load());

    // The next start: the request comes back under its id and runs once connected.
    auto restored = std::make_shared<Task_Probe>();
    restored->removeItselfWhenRun = true;
    Test_Task::SetRestoredProbe(restored);
    cnt.status = 1;
    std::unique_ptr<Deploy_Task> task = MakeTask();
    task->RestoreTasks();
    EXPECT_EQ(1, task->GetQueuedCount());
    task->SetLinkReady();
    task->Signal();
    ASSERT_TRUE(WaitUntil([&] { return task->GetQueuedCount() == 0; }));
    EXPECT_EQ(1, restored->runs.load());
    EXPECT_EQ(1, restored->removedNotices.load());
    EXPECT_FALSE(ReadRawValue(Path("Tasks\\Ann"), name).exists);
    EXPECT_FALSE(RunOnce().exists) << "the RunOnce value goes with the last stored request";
}

TEST_F(DeployTask, TheRunOnceValueStaysWhileAnotherStoredRequestWaits) {
    std::unique_ptr<Deploy_Task> task = MakeTask();
    Test_Task first(true, false, true, nullptr);
    Test_Task second(true, false, true, nullptr);
    ::Sleep(20);  // ids come from the tick counter
    Test_Task third(true, false, true, nullptr);
    ASSERT_NE(first.GetId(), third.GetId());
    ASSERT_TRUE(task->Submit(first));
    ASSERT_TRUE(task->Submit(third));
    task->RemoveRequest(first.GetId());
    EXPECT_TRUE(RunOnce().exists);
    task->RemoveRequest(third.GetId());
    EXPECT_FALSE(RunOnce().exists);
    EXPECT_EQ(0u, ValueCount(Path("Tasks\\Ann")));
}

// The value is named by the entry alone: once another program has put its own command under
// the name, the last request leaves it.
TEST_F(DeployTask, TheLastRequestLeavesAnotherProgramsValueOfTheName) {
    std::unique_ptr<Deploy_Task> task = MakeTask();
    Test_Task request(true, false, true, nullptr);
    ASSERT_TRUE(task->Submit(request));
    const std::string foreign = "C:\\Other\\setup.exe /finish";
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetKeyValueA(HKEY_CURRENT_USER, kRunOnceKey, m_runOnceName.c_str(), REG_SZ,
                                               foreign.c_str(), static_cast<DWORD>(foreign.size() + 1)));
    task->RemoveRequest(request.GetId());
    EXPECT_EQ(0u, ValueCount(Path("Tasks\\Ann")));
    EXPECT_EQ(foreign + '\0', RunOnce().bytes);
}

TEST(DeployTaskRestartCommand, OnlyTheProgramsFormIsTakenApart) {
    const struct {
        const char* command;
        bool parsed;
        const char* program;
        const char* entry;
    } cases[] = {
        {"\"C:\\Kv\\kvplus.exe\" \"/eAnn\"", true, "C:\\Kv\\kvplus.exe", "Ann"},
        {"\"C:\\Program Files\\Kv\\kvplus.exe\" \"/eAnn Lee\"", true, "C:\\Program Files\\Kv\\kvplus.exe", "Ann Lee"},
        {"\"C:\\Kv\\kvplus.exe\" \"/e\"", true, "C:\\Kv\\kvplus.exe", ""},
        {"C:\\Kv\\kvplus.exe /eAnn", false, "", ""},
        {"\"C:\\Kv\\kvplus.exe\" /eAnn", false, "", ""},
        {"\"C:\\Other\\setup.exe\" \"/quiet\"", false, "", ""},
        {"\"\" \"/eAnn\"", false, "", ""},
        {"\"a\"b\" \"/eAnn\"", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        CString program = "unchanged", entry = "unchanged";
        EXPECT_EQ(c.parsed, Deploy_Task::ParseRestartCommand(c.command, program, entry));
        if (!c.parsed) continue;
        EXPECT_STREQ(c.program, program);
        EXPECT_STREQ(c.entry, entry);
    }
}

// Another program may write anything under the value's name: a seeded mutation of the
// program's own form is taken apart only into pieces free of quotes, or refused.
TEST(DeployTaskRestartCommand, MutatedCommandsAreTakenApartSafelyOrRefused) {
    const std::string seed = "\"C:\\Kv\\kvplus.exe\" \"/eAnn Lee\"";
    std::mt19937 random(20261215);
    for (int round = 0; round < 3000; ++round) {
        std::string command = seed;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = command.empty() ? 0 : random() % (command.size() + 1);
            const char byte = "\"/e \\x\0"[random() % 6];
            switch (random() % 3) {
                case 0: command.insert(at, 1, byte); break;
                case 1: if (at < command.size()) command.erase(at, 1); break;
                default: if (at < command.size()) command[at] = byte; break;
            }
        }
        SCOPED_TRACE(command);
        CString program, entry;
        if (!Deploy_Task::ParseRestartCommand(CString(command.c_str()), program, entry)) continue;
        EXPECT_LT(program.Find('"'), 0);
        EXPECT_LT(entry.Find('"'), 0);
        EXPECT_FALSE(program.IsEmpty());
    }
}

// A value that cannot be read is logged and skipped, left stored; the values around it are
// restored all the same.
TEST_F(DeployTask, AStoredValueThatCannotBeReadIsLoggedAndSkippedAndTheOthersAreRestored) {
    struct Case {
        const char* text;
        const char* exception;
    };
    const Case cases[] = {
        {"garbage", "Exc_Database"},
        {"100 ,< 1 >7 ,4660)", "Exc_Logic_Error"},  // a request that travels on a link
        {"9001 ,< 2 >(1 ,0 ,1 ,0)77)", "Exc_Database"},
        {"9001 ,< 1 >(1 ,0 ,1 ,0)", "Exc_Database"},  // cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(WriteRawValue(Path("Tasks\\Ann"), "76", REG_SZ, std::string("9001 ,< 1 >(1 ,0 ,1 ,0)76)") + '\0'));
        ASSERT_TRUE(WriteRawValue(Path("Tasks\\Ann"), "77", REG_SZ, std::string(c.text) + '\0'));
        ASSERT_TRUE(WriteRawValue(Path("Tasks\\Ann"), "78", REG_SZ, std::string("9001 ,< 1 >(1 ,0 ,1 ,0)78)") + '\0'));
        std::unique_ptr<Deploy_Task> task = MakeTask();
        TakeRecordedBoxes();
        std::ostringstream log;
        std::ostream* previous = Exc_Exception::SetLogStream(&log);
        try {
            task->RestoreTasks();
        } catch (CException* e) {
            ADD_FAILURE() << "stopped at the damaged value: " << e->GetRuntimeClass()->m_lpszClassName;
            e->Delete();
        }
        Exc_Exception::SetLogStream(previous);
        EXPECT_EQ(2, task->GetQueuedCount()) << "the values before and after the damaged one";
        EXPECT_NE(std::string::npos, log.str().find(c.exception)) << log.str();
        EXPECT_TRUE(ReadRawValue(Path("Tasks\\Ann"), "77").exists) << "what cannot be read is not thrown away";
        EXPECT_TRUE(TakeRecordedBoxes().empty()) << "a restart shows nothing for it";
        ::RegDeleteKeyValueA(HKEY_CURRENT_USER, Path("Tasks\\Ann"), "77");
    }
}

// A request whose Run throws is shown once, logged, taken off the queue and out of the store;
// the task thread goes on running the requests after it and those posted later.
TEST_F(DeployTask, ARequestThatThrowsIsReportedOnceAndRemovedAndTheThreadGoesOn) {
    std::unique_ptr<Deploy_Task> task = MakeTask(50);
    TakeRecordedBoxes();
    std::ostringstream log;
    std::ostream* previous = Exc_Exception::SetLogStream(&log);
    auto failing = std::make_shared<Task_Probe>();
    failing->failWith = "No mail on this PC.";
    Test_Task request(false, false, true, failing);
    auto after = std::make_shared<Task_Probe>();
    after->removeItselfWhenRun = true;
    ASSERT_TRUE(task->Submit(request));
    ASSERT_TRUE(task->Submit(Test_Task(false, false, false, after)));
    // A request leaves the queue first and its stored value a moment later, on the task's
    // thread: the wait is for both.
    const bool emptied = WaitUntil([&] {
        return task->GetQueuedCount() == 0 && !ReadRawValue(Path("Tasks\\Ann"), IdText(request.GetId())).exists &&
               !RunOnce().exists;
    });
    Exc_Exception::SetLogStream(previous);
    EXPECT_TRUE(emptied);
    EXPECT_EQ(0, task->GetQueuedCount());
    EXPECT_EQ(1, after->runs.load()) << "the request after the failing one ran";
    EXPECT_EQ(1, failing->removedNotices.load());
    EXPECT_FALSE(ReadRawValue(Path("Tasks\\Ann"), IdText(request.GetId())).exists) << "no failing again at the next start";
    EXPECT_FALSE(RunOnce().exists);
    const std::vector<RecordedBox> boxes = TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("No mail on this PC.", boxes[0].text);
    EXPECT_NE(std::string::npos, log.str().find("Exc_Application")) << log.str();

    // The thread is still there for what comes next.
    auto later = std::make_shared<Task_Probe>();
    later->removeItselfWhenRun = true;
    ASSERT_TRUE(task->Submit(Test_Task(false, false, false, later)));
    EXPECT_TRUE(WaitUntil([&] { return later->runs > 0; }));
    EXPECT_TRUE(TakeRecordedBoxes().empty()) << "reported once";
}

// A request may work for long; posting from a window's thread must not wait for it.
TEST_F(DeployTask, SubmittingWhileARequestRunsDoesNotWaitForIt) {
    // The event outlives the task: the slow request waits on it at every pass until the end.
    Osc_Event release(FALSE, TRUE);
    std::unique_ptr<Deploy_Task> task = MakeTask();
    auto slow = std::make_shared<Task_Probe>();
    slow->holdRun = &release;
    ASSERT_TRUE(task->Submit(Test_Task(false, false, false, slow)));
    ASSERT_TRUE(WaitUntil([&] { return slow->running.load(); }));
    auto submitted = std::async(std::launch::async, [&] {
        task->Submit(Test_Task(false, false, false, nullptr));
        task->RemoveRequest(12345);
        return task->GetQueuedCount();
    });
    const bool returned = submitted.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    release.SetEvent();
    EXPECT_TRUE(returned) << "Submit waited for the running request";
    EXPECT_EQ(2, submitted.get());
}

TEST_F(DeployTask, ARequestRemovedFromAnotherThreadWhileItRunsGoesWhenItsRunReturns) {
    // The event outlives the task: the slow request waits on it at every pass until the end.
    Osc_Event release(FALSE, TRUE);
    std::unique_ptr<Deploy_Task> task = MakeTask();
    auto slow = std::make_shared<Task_Probe>();
    slow->holdRun = &release;
    Test_Task request(false, false, false, slow);
    ASSERT_TRUE(task->Submit(request));
    ASSERT_TRUE(WaitUntil([&] { return slow->running.load(); }));
    task->RemoveRequest(request.GetId());
    EXPECT_EQ(0, task->GetQueuedCount());
    EXPECT_EQ(0, slow->removedNotices.load()) << "deleted under its own Run";
    release.SetEvent();
    EXPECT_TRUE(WaitUntil([&] { return slow->removedNotices == 1; }));
    EXPECT_EQ(1, slow->runs.load());
}

TEST_F(DeployTask, WithoutASignalRequestsRunWhenTheWaitExpires) {
    std::unique_ptr<Deploy_Task> task = MakeTask(50);
    auto probe = std::make_shared<Task_Probe>();
    ASSERT_TRUE(task->Submit(Test_Task(false, false, false, probe)));
    EXPECT_TRUE(WaitUntil([&] { return probe->runs >= 3; })) << "the time-out passes do not run it";
}

TEST(DeployTaskWithoutConnection, TheConnectionOperationsSayThatThereIsNone) {
    Deploy_Task task;
    try {
        task.StayConnected(true);
        ADD_FAILURE() << "no exception";
    } catch (CException* e) {
        EXPECT_STREQ("Exc_Invalid_State", e->GetRuntimeClass()->m_lpszClassName);
        e->Delete();
    }
    try {
        task.SetConnection(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (CException* e) {
        EXPECT_STREQ("Exc_Bad_Parameter", e->GetRuntimeClass()->m_lpszClassName);
        e->Delete();
    }
}

namespace {

// Three requests A, B and C queued in that order, each with a probe of its own.
struct Three_Requests {
    std::shared_ptr<Task_Probe> probes[3] = {std::make_shared<Task_Probe>(), std::make_shared<Task_Probe>(),
                                             std::make_shared<Task_Probe>()};
    DWORD ids[3] = {};
    ::testing::AssertionResult SubmitTo(Deploy_Task& task) {
        for (int i = 0; i < 3; ++i) {
            Test_Task request(false, false, false, probes[i]);
            ids[i] = request.GetId();
            if (!task.Submit(request)) return ::testing::AssertionFailure() << "request " << i << " not queued";
        }
        return ::testing::AssertionSuccess();
    }
    int Notices(int i) const { return probes[i]->removedNotices + probes[i]->flushedNotices; }
};

// What the first request does to the queue while it is told that it leaves it, or while it runs.
enum class Queue_Action { None, RemoveSecond, RemoveThird, Flush };

std::function<void()> ActOn(Deploy_Task& task, const Three_Requests& requests, Queue_Action action) {
    switch (action) {
    case Queue_Action::RemoveSecond:
        return [&task, &requests] { task.RemoveRequest(requests.ids[1]); };
    case Queue_Action::RemoveThird:
        return [&task, &requests] { task.RemoveRequest(requests.ids[2]); };
    case Queue_Action::Flush:
        return [&task] { task.FlushRequests(); };
    case Queue_Action::None:
        break;
    }
    return nullptr;
}

}  // namespace

// A request told that it was flushed may end work that takes other requests off the queue (a
// file send ends its exchange): the flush goes on over what is left, and every request hears
// of its end once.
TEST_F(DeployTask, AFlushGoesOnWhenARemovedRequestTakesOthersOffTheQueue) {
    struct Case {
        const char* name;
        Queue_Action action;
    };
    const Case cases[] = {
        {"the first's notice removes the next", Queue_Action::RemoveSecond},
        {"the first's notice removes the last", Queue_Action::RemoveThird},
        {"the first's notice flushes again", Queue_Action::Flush},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deploy_Task task;  // no thread: nothing runs while the test flushes
        Three_Requests requests;
        ASSERT_TRUE(requests.SubmitTo(task));
        requests.probes[0]->whenRemoved = ActOn(task, requests, c.action);
        task.FlushRequests();
        EXPECT_EQ(0, task.GetQueuedCount());
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(::testing::Message() << "request " << i);
            EXPECT_EQ(1, requests.Notices(i));
        }
        EXPECT_EQ(1, requests.probes[0]->flushedNotices.load());
    }
}

// A call that fails or ends flushes the work asked of it; a watch that needs no call (a
// delivery's deadline) stays queued through it and goes only with the task itself.
TEST_F(DeployTask, ARequestThatOutlivesAFlushStaysUntilTheTaskStops) {
    Three_Requests requests;
    requests.probes[1]->outlivesFlush = true;
    {
        Deploy_Task task;  // no thread: nothing runs while the test flushes
        ASSERT_TRUE(requests.SubmitTo(task));
        task.FlushRequests();
        EXPECT_EQ(1, task.GetQueuedCount()) << "the watch stays";
        EXPECT_EQ(1, requests.probes[0]->flushedNotices.load());
        EXPECT_EQ(1, requests.probes[2]->flushedNotices.load());
        EXPECT_EQ(0, requests.Notices(1)) << "the watch is not told it left";
        task.FlushRequests();
        EXPECT_EQ(1, task.GetQueuedCount()) << "a second flush leaves it too";
    }
    EXPECT_EQ(1, requests.probes[1]->flushedNotices.load()) << "the task's end takes it";
    EXPECT_EQ(0, requests.probes[1]->removedNotices.load());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(0, requests.probes[i]->runs.load());
}

// The pass over the queue calls back into requests that may take others off the queue,
// while they run or while they are told that they were removed: it goes on with what is
// left, visiting none twice and none that was removed.
TEST_F(DeployTask, APassGoesOnWhenARequestTakesOthersOffTheQueue) {
    struct Case {
        const char* name;
        bool firstRemovesItself;
        Queue_Action whenRun;
        Queue_Action whenRemoved;
        bool gone[3];  // taken off the queue: the first after its run, the others before theirs
    };
    const Case cases[] = {
        {"it removes itself; its notice removes the next", true, Queue_Action::None, Queue_Action::RemoveSecond, {true, true, false}},
        {"it removes itself; its notice removes the last", true, Queue_Action::None, Queue_Action::RemoveThird, {true, false, true}},
        {"it removes itself; its notice flushes the queue", true, Queue_Action::None, Queue_Action::Flush, {true, true, true}},
        {"its run removes the next", false, Queue_Action::RemoveSecond, Queue_Action::None, {false, true, false}},
        {"its run flushes the queue", false, Queue_Action::Flush, Queue_Action::None, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Three_Requests requests;
        std::unique_ptr<Deploy_Task> task(new Deploy_Task);
        task->SetWaitTimeout(50);
        ASSERT_TRUE(requests.SubmitTo(*task));
        requests.probes[0]->removeItselfWhenRun = c.firstRemovesItself;
        requests.probes[0]->whenRun = ActOn(*task, requests, c.whenRun);
        requests.probes[0]->whenRemoved = ActOn(*task, requests, c.whenRemoved);
        // All three are queued before the task thread makes its first pass.
        ASSERT_TRUE(task->SetConnection(&cnt));
        ASSERT_TRUE(WaitUntil([&] {
            for (int i = 0; i < 3; ++i)
                if (c.gone[i] ? requests.Notices(i) == 0 : requests.probes[i]->runs == 0) return false;
            return true;
        }));
        int left = 0;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(::testing::Message() << "request " << i);
            if (!c.gone[i]) {
                ++left;
                EXPECT_EQ(0, requests.Notices(i));
            } else {
                EXPECT_EQ(1, requests.Notices(i));
                EXPECT_EQ(i == 0 ? 1 : 0, requests.probes[i]->runs.load()) << "run after it was removed";
            }
        }
        EXPECT_EQ(left, task->GetQueuedCount());
        // The requests go before their probes' actions, which name the task.
        requests.probes[0]->whenRemoved = nullptr;
        task.reset();
    }
}
