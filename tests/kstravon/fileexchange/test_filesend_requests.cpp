// The entry's file-send task requests: their form and flags, and what each asks of the
// entry's send coordinator and task when it runs or is flushed unrun.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classes/base/stm_flags.h"
#include "classes/scoped_stream_mode.h"
#include "classes/win32/tasks/deploy_task.h"
#include "fileexchange/request_filesend.h"
#include "registration/kv_registration.h"

using namespace kv_test;

namespace {

std::string Written(const Request_Base& request) {
    std::ostringstream os;
    // The mode must be in force while Write runs, so it is declared first and lives to the end of
    // the function. The exact text compared in the form test depends on both flags.
    ScopedStreamMode mode(os, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    request.Write(os);
    return os.str();
}

// Keeps each call as one line of text, in the order made, so a test can compare order and
// arguments together; calls.back() is the latest one.
class Recording_Coordinator : public FileSend_Coordinator_Interface {
public:
    std::vector<std::string> calls;
    void CommitQueuedFiles() override { calls.push_back("commit"); }
    void StartSend(DWORD requestId) override { calls.push_back("start " + std::to_string(requestId)); }
    void EndFileExchange(bool finished, int code) override {
        // std::to_string turns the bool into 1 or 0, so a call with true and 5 is kept as "end 1
        // 5".
        calls.push_back("end " + std::to_string(finished) + " " + std::to_string(code));
    }
};

// Registers the coordinator for the task for the life of the object.
struct Registered {
    Deploy_Task_Interface* task;
    Registered(Deploy_Task_Interface* task, FileSend_Coordinator_Interface* coordinator) : task(task) {
        FileSend_SetCoordinatorForTask(task, coordinator);
    }
    ~Registered() { FileSend_SetCoordinatorForTask(task, nullptr); }
};

}  // namespace

TEST(FileSendRequests, BothArePersistentConnectingTasksWithTheTaskFormAndOneDescription) {
    // A static local is initialised once per process, so a repeated run does not register twice.
    // FindRequest below relies on this registration.
    static const bool registered = (Kv_RegisterProgramPrototypes(), true);
    (void)registered;
    const Request_FileSend_Start start;
    const Request_FileSend_Commit commit;
    struct Case {
        const Request_Task* request;
        int id;
    } cases[] = {{&start, 8}, {&commit, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.id, c.request->GetFactoryId());
        // Only the id differs from object to object, so it is read from the request: with id 12
        // the text is "< 1 >(1 ,1 ,1 ,0)12)".
        EXPECT_EQ("< 1 >(1 ,1 ,1 ,0)" + std::to_string(c.request->GetId()) + ")", Written(*c.request));
        CString description;
        c.request->GetDescription(description);
        EXPECT_EQ(std::string("Files to send"), std::string(description));
        std::unique_ptr<Request_Base> made(Request_Base::FindRequest(c.id, true));
        ASSERT_NE(nullptr, made) << "registered under " << c.id;
        EXPECT_EQ(c.id, made->GetFactoryId());
    }
}

TEST(FileSendRequests, CommitHandsOverToAStartThatStartsTheSendAndAFlushedStartCancelsIt) {
    Deploy_Task task;
    const CString key = "Software\\Kestravon Tests\\File Send Requests";
    task.OpenTaskStore(key);
    Recording_Coordinator coordinator;
    // Declared after the task and the coordinator, so it is destroyed before them: the
    // registration is cleared while both still exist.
    Registered registered(&task, &coordinator);

    Request_FileSend_Commit commit;
    commit.SetTarget(&task);
    EXPECT_TRUE(commit.Run());
    EXPECT_FALSE(commit.IsPending()) << "done";
    EXPECT_EQ((std::vector<std::string>{"commit"}), coordinator.calls);
    ASSERT_EQ(1, task.GetQueuedCount()) << "the start waits on the task";
    EXPECT_TRUE(task.HasPersistentRequest()) << "and is stored for a restart";

    // A second start, run by hand. The one the commit queued stays untouched on the task, so the
    // flush below still finds a request that never ran.
    Request_FileSend_Start start;
    start.SetTarget(&task);
    EXPECT_TRUE(start.Run());
    EXPECT_FALSE(start.IsPending());
    EXPECT_EQ("start " + std::to_string(start.GetId()), coordinator.calls.back());

    // The start the commit queued is flushed unrun: the exchange ends as cancelled.
    task.FlushRequests();
    EXPECT_EQ("end 1 5", coordinator.calls.back());
    ::RegDeleteKeyA(HKEY_CURRENT_USER, key);
}
