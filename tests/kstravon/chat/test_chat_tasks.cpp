// A chat asked for from outside the chat window: once the entry is connected and its link is
// ready, the task keeps the connection up, tells the peer the chat opened, sends the bar's
// line only when it has a name, shows the chat window when it is hidden and focuses it, and
// takes itself off the task's queue.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "chat/deploy_chat.h"
#include "chat/request_chat.h"
#include "chat/request_task_chat.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/tasks/deploy_task.h"
#include "classes/win32/transport/device/connection/cnt.h"
#include "support/throws_own.h"
#include "support/wait.h"

using namespace kv_test;

namespace {

class Connected_Cnt : public Cnt {
public:
    int GetStatus() override { return 1; }
    bool Dial() override { return true; }
};

class Recording_Chat_Bar : public Chat_Bar_Interface {
public:
    bool visible = false;
    std::atomic<int> opened{0};
    std::atomic<int> linesSent{0};
    std::mutex lock;
    std::vector<UINT> commands;
    void SendOpened() override { ++opened; }
    void SendCurrentLine() override { ++linesSent; }
    bool IsChatVisible() override { return visible; }
    void PostFrameCommand(UINT command) override {
        std::lock_guard<std::mutex> hold(lock);
        commands.push_back(command);
    }
};

}  // namespace

TEST(TaskChat, OpensTheChatOnceConnectedSendsALineOnlyWithANameAndRemovesItself) {
    struct Case {
        const char* name;
        bool visible;
        int linesSent;
        std::vector<UINT> commands;
    };
    const Case cases[] = {
        {"", false, 0, {Request_Task_Chat::kShowChatCommand, Request_Task_Chat::kFocusChatCommand}},
        {"Ann", true, 1, {Request_Task_Chat::kFocusChatCommand}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connected_Cnt cnt;
        Recording_Chat_Bar bar;
        bar.visible = c.visible;
        Deploy_Task task;
        ASSERT_TRUE(task.SetConnection(&cnt));
        Chat_SetBarForTask(&task, &bar);
        ASSERT_TRUE(task.Submit(Request_Task_Chat(c.name)));
        EXPECT_TRUE(cnt.IsStayingConnected()) << "queuing it keeps the connection up";
        EXPECT_EQ(0, bar.opened.load()) << "nothing runs before the link is ready";
        task.SetLinkReady();
        task.Signal();
        ASSERT_TRUE(WaitUntil([&] { return task.GetQueuedCount() == 0; }));
        EXPECT_EQ(1, bar.opened.load());
        EXPECT_EQ(c.linesSent, bar.linesSent.load());
        EXPECT_EQ(c.commands, bar.commands);
        Chat_SetBarForTask(&task, nullptr);
    }
}

TEST(ChatLine, ALineThatReachesAnotherKindOfTaskIsRefused) {
    Deploy_Task notAChat;
    Request_Chat line(Request_Chat::Line, "hello");
    line.SetTarget(&notAChat);
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { line.Run(); }));
}
