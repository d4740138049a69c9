// Task requests for the framework's tests: each counts its runs and can be told to wait
// inside Run, to remove itself, or to decline being queued.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "classes/base/osc_sync.h"
#include "classes/transport/link/request_task.h"

namespace kv_test {

// What a test request reports; shared by the request and its copies.
struct Task_Probe {
    std::atomic<int> runs{0};
    std::atomic<int> removedNotices{0};
    std::atomic<int> flushedNotices{0};
    std::atomic<int> runPriority{-99};
    bool declinePrepare = false;
    bool removeItselfWhenRun = false;
    // The request stays queued through a flush (a watch that needs no call).
    bool outlivesFlush = false;
    // Run throws an Exc_Application with this text when it is not empty.
    const char* failWith = nullptr;
    // Run waits for it when not null (the test sets it when the run may end).
    Osc_Event* holdRun = nullptr;
    // Called at the end of Run, and when the request is told that it left the queue (the
    // work a real request does then, which may take other requests off the queue).
    std::function<void()> whenRun;
    std::function<void()> whenRemoved;
    std::atomic<bool> running{false};
};

class Test_Task : public Request_Task {
public:
    static constexpr int kFactoryId = 9001;
    Test_Task() : Request_Task(true, true, false, false) {}
    Test_Task(bool needsConnection, bool connectNow, bool persistent, std::shared_ptr<Task_Probe> probe)
        : Request_Task(needsConnection, connectNow, persistent, false), m_probe(std::move(probe)) {}

    Request_Base* Clone(bool copy) const override { return copy ? new Test_Task(*this) : new Test_Task; }
    bool Prepare() override { return !(m_probe && m_probe->declinePrepare); }
    factoryId GetFactoryId() const override { return kFactoryId; }
    bool Run() override;
    void SetDeployFlag(bool flushed) override;
    bool OutlivesFlush() const override {
        const std::shared_ptr<Task_Probe> probe = Probe();
        return probe && probe->outlivesFlush;
    }
    // The probe of requests read back from a store (restored requests have none of their own).
    static void SetRestoredProbe(std::shared_ptr<Task_Probe> probe);

private:
    std::shared_ptr<Task_Probe> Probe() const;
    std::shared_ptr<Task_Probe> m_probe;
};

// Registers Test_Task under its factory id (once per program).
void RegisterTestTask();

}  // namespace kv_test
