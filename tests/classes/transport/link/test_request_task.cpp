// Task requests: the flags the task thread reads, the delayed task's readiness rule against a
// clock of the test's own, and what connect-now asks of its task.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/transport/link/request_ids.h"
#include "classes/transport/link/request_task.h"
#include "gfc_test_support.h"
#include "request_test_support.h"
#include "scoped_stream_mode.h"

using namespace kv_test;

namespace {

// Takes its time from the public field now, so a test can move the clock by assignment instead of
// waiting.
class Clocked_Delayed_Task : public Req_Delayed_Task {
public:
    explicit Clocked_Delayed_Task(long seconds) : Req_Delayed_Task(seconds, true, true, false, false) {}
    Request_Base* Clone(bool) const override { return new Clocked_Delayed_Task(*this); }
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override { return Request_Id::FilePickupNotify; }
    bool Run() override { return true; }
    DWORD now = 0;

protected:
    DWORD ReadTickCounter() const override { return now; }
};

// A task request with the flags a test gives it.
class Shaped_Task : public Request_Task {
public:
    // The constant false is the own-thread flag; the other three vary with the test.
    Shaped_Task(bool requiresConnection, bool connectNow, bool persistent)
        : Request_Task(requiresConnection, connectNow, persistent, false) {}
    Request_Base* Clone(bool) const override { return new Shaped_Task(*this); }
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override { return Request_Id::FilePickupNotify; }
    bool Run() override { return true; }
};

// Stands in for the task thread as the target of a request and keeps the calls in order, so a test
// can check what was asked and how often.
class Recording_Task : public Deploy_Task_Interface {
public:
    std::vector<bool> stays;
    std::vector<DWORD> removed;
    void StayConnected(bool stay) override { stays.push_back(stay); }
    void RemoveRequest(DWORD id) override { removed.push_back(id); }
};

}  // namespace

TEST(RequestTask, ADelayedTaskIsReadyAtOnceThenOnlyAfterMoreThanItsInterval) {
    // From 0xFFFFF000 the 32-bit counter has 4096 ms left, so it wraps before second 5, where now
    // is 904. Readiness must depend on the difference of two readings, not on which is larger.
    for (DWORD start : {1000ul, 0xFFFFF000ul}) {  // and across the wrap of the tick counter
        SCOPED_TRACE(start);
        Clocked_Delayed_Task task(30);
        task.now = start;
        std::vector<DWORD> readyAt;
        for (DWORD second = 0; second <= 95; ++second) {
            task.now = start + second * 1000;
            // IsReady is more than a query: a true answer starts the interval again, so it is
            // called just once for each second. At 30 the difference is 30000, which is not more
            // than the interval; at 31 it is 31000, and counting restarts from there.
            if (task.IsReady()) readyAt.push_back(second);
        }
        // 30000 ms exactly is not enough: ready at 0, 31, 62, 93.
        EXPECT_EQ((std::vector<DWORD>{0, 31, 62, 93}), readyAt);
        // The last true answer was at second 93, so 107000 ms have passed and the interval no
        // longer holds the task back. Only the suspension can make the next check false.
        task.now = start + 200000;
        task.SetReady(false);
        EXPECT_FALSE(task.IsReady()) << "suspended, whatever the interval";
        task.SetReady(true);
        EXPECT_TRUE(task.IsReady());
    }
}

TEST(RequestTask, AReadDelayedTaskIsReadyAtOnceAgain) {
    Clocked_Delayed_Task task(10);
    task.now = 5000;
    EXPECT_TRUE(task.IsReady());
    // The clock has not moved since the first answer, which used up the readiness a new task
    // starts with.
    EXPECT_FALSE(task.IsReady());
    // The text starts at the interval, as Read expects the factory id to be gone already. It is
    // the same 10 seconds and the clock stays at 5000, so only the read itself can make the task
    // ready again.
    std::istringstream is("10000 ,< 1 >(1 ,1 ,0 ,0)5)");
    ScopedStreamMode mode(is, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    task.Read(is);
    ASSERT_FALSE(is.fail());
    EXPECT_TRUE(task.IsReady());
}

TEST(RequestTask, FlagsAsGivenAndADescriptionByDefault) {
    Request_ConnectNow connect;
    EXPECT_TRUE(connect.GetConnectFlag());
    EXPECT_TRUE(connect.GetDialFlag());
    EXPECT_FALSE(connect.NeedsConnection());
    EXPECT_FALSE(connect.RunsOnOwnThread());
    Clocked_Delayed_Task delayed(1);
    EXPECT_EQ(1000, delayed.GetIntervalMs());
    CString description;
    connect.GetDescription(description);
    EXPECT_STREQ("No description available", description);
}

TEST(RequestTask, ConnectNowKeepsTheConnectionAndTakesItselfOffTheQueue) {
    Recording_Task task;
    Request_ConnectNow connect;
    // The target has to be set before Prepare and Execute, as the request makes its calls on it.
    connect.SetTarget(&task);
    EXPECT_TRUE(connect.Prepare());
    EXPECT_TRUE(connect.Execute(StartTestRequestThread));
    // Prepare and Execute together ask twice to stay connected, but the request is removed once,
    // by its own id.
    EXPECT_EQ((std::vector<bool>{true, true}), task.stays);
    EXPECT_EQ((std::vector<DWORD>{connect.GetId()}), task.removed);

    // SetTarget accepts a target that is not a task; the mismatch shows only when Run needs the
    // task's calls. A null target is refused at once by SetTarget.
    Recording_Deployer notATask;
    connect.SetTarget(&notATask);
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { connect.Run(); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { connect.SetTarget(nullptr); }));
}

TEST(RequestTask, TheDeliveryTasksNamesReadTheSameFlagsInTheSamePlaces) {
    // What the delivery tasks build: (needs-connection, connect-now, persistent, own thread).
    const struct {
        bool requires, now, persistent;
        const char* flags;
    } rows[] = {
        {true, true, false, "(1 ,1 ,0 ,0)"},   // a chat, a pickup
        {true, true, true, "(1 ,1 ,1 ,0)"},    // a file batch, a cover note
        {false, false, true, "(0 ,0 ,1 ,0)"},  // a pickup notice
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        Shaped_Task shaped(row.requires, row.now, row.persistent);
        EXPECT_EQ(row.requires, shaped.RequiresConnection());
        EXPECT_EQ(row.now, shaped.ConnectsNow());
        EXPECT_EQ(row.persistent, shaped.IsPersistent());
        EXPECT_TRUE(shaped.IsPending());
        std::ostringstream os;
        ScopedStreamMode mode(os, Stm_Flag_Versioned | Stm_Flag_Delimiters);
        // Write gives the body without the factory id, so the text begins with the version mark.
        shaped.Write(os);
        // Position 0 means that the text starts with these flags; what follows holds the generated
        // request id and is left out of the comparison.
        EXPECT_EQ(0u, os.str().find(std::string("< 1 >") + row.flags)) << os.str();

        // Ending the pending state also ends readiness, and it is written out as the fourth flag.
        shaped.SetPending(false);
        EXPECT_FALSE(shaped.IsPending());
        EXPECT_FALSE(shaped.IsReady());
        std::ostringstream done;
        ScopedStreamMode doneMode(done, Stm_Flag_Versioned | Stm_Flag_Delimiters);
        shaped.Write(done);
        std::string doneFlags = row.flags;
        // Index 10 is the fourth flag: in "(1 ,1 ,0 ,0)" the digits stand at 1, 4, 7 and 10. The
        // other three must stay as they were.
        doneFlags[10] = '1';
        EXPECT_EQ(0u, done.str().find("< 1 >" + doneFlags)) << done.str();
    }
}
