// The event thread runs the events posted to it in order, below normal priority.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "classes/transport/link/request_base.h"
#include "classes/win32/tasks/dpy_event.h"
#include "support/wait.h"

namespace {

// Posts numbered events to a Dpy_Event and checks that they ran in posting order, were each
// prepared, and ran on a thread below normal priority. The test and its events share this log:
// Prepare and Run write to it and the test reads it, in each case under its lock. Events hold it
// by shared_ptr, so it lives as long as the last clone.
struct Event_Log {
    std::mutex lock;
    std::vector<int> order;
    std::vector<int> priorities;
    int prepared = 0;
};

class Test_Event : public Request_Base {
public:
    Test_Event(int number, std::shared_ptr<Event_Log> log) : m_number(number), m_log(std::move(log)) {}
    // Post is given a temporary, so what runs later is a clone; one made without copy has number 0
    // and would spoil the expected 1 to 5.
    Request_Base* Clone(bool copy) const override { return new Test_Event(copy ? m_number : 0, m_log); }
    std::istream& Read(std::istream& is) override { return is; }
    std::ostream& Write(std::ostream& os) const override { return os; }
    bool Prepare() override {
        std::lock_guard<std::mutex> hold(m_log->lock);
        ++m_log->prepared;
        return true;
    }
    factoryId GetFactoryId() const override { return -1; }
    bool Run() override {
        // One lock covers both entries, so a reader that finds five numbers also finds five
        // priorities.
        std::lock_guard<std::mutex> hold(m_log->lock);
        m_log->order.push_back(m_number);
        m_log->priorities.push_back(::GetThreadPriority(::GetCurrentThread()));
        return true;
    }

private:
    int m_number;
    std::shared_ptr<Event_Log> m_log;
};

}  // namespace

TEST(DpyEvent, EventsRunInTheirOrderBelowNormalPriorityOnTheEventManagerThread) {
    Dpy_Event events;
    ASSERT_TRUE(events.StartEvents());
    EXPECT_STREQ("Event Manager", events.GetName());
    auto log = std::make_shared<Event_Log>();
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(events.Post(Test_Event(i, log)));
    ASSERT_TRUE(kv_test::WaitUntil([&] {
        std::lock_guard<std::mutex> hold(log->lock);
        return log->order.size() == 5;
    }));
    std::lock_guard<std::mutex> hold(log->lock);
    EXPECT_EQ(5, log->prepared) << "each event is logged when it is queued";
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), log->order);
    for (int priority : log->priorities) EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, priority);
    EXPECT_TRUE(events.IsQueueEmpty());
}
