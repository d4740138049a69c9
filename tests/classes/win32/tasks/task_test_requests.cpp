/*
 * Plays out the behaviour set in a request's probe and counts there what happens to the request.
 * Run and SetDeployFlag both fetch the probe through Probe, which falls back on one global probe
 * for requests without their own. With neither, they do nothing.
 */
#include "task_test_requests.h"

#include <windows.h>

#include "classes/base/exc_application.h"
#include "classes/base/exc_base.h"

namespace kv_test {

namespace {
std::shared_ptr<Task_Probe> g_restoredProbe;
}

void Test_Task::SetRestoredProbe(std::shared_ptr<Task_Probe> probe) { g_restoredProbe = std::move(probe); }

std::shared_ptr<Task_Probe> Test_Task::Probe() const { return m_probe ? m_probe : g_restoredProbe; }

bool Test_Task::Run() {
    std::shared_ptr<Task_Probe> probe = Probe();
    if (!probe) return true;
    probe->running = true;
    probe->runPriority = ::GetThreadPriority(::GetCurrentThread());
    if (probe->holdRun) probe->holdRun->Lock(20000);
    ++probe->runs;
    probe->running = false;
    if (probe->failWith) EXC_THROW(new Exc_Application(probe->failWith));
    // The removal may end this request, so from here on only the local probe is used, no member.
    if (probe->removeItselfWhenRun) GetTask()->RemoveRequest(GetId());
    if (probe->whenRun) probe->whenRun();
    return true;
}

void Test_Task::SetDeployFlag(bool flushed) {
    std::shared_ptr<Task_Probe> probe = Probe();
    if (!probe) return;
    ++(flushed ? probe->flushedNotices : probe->removedNotices);
    if (probe->whenRemoved) probe->whenRemoved();
}

void RegisterTestTask() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Request_Base::Register(Test_Task::kFactoryId, new Test_Task);
}

}  // namespace kv_test
