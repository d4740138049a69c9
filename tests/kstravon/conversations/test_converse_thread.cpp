// The entry's conversation thread: stopping it while its conversation waits for the peer ends
// the conversation at once, through its failure path (the line is hung up), not after the wait.
#include <gtest/gtest.h>

#include "connection_ends.h"
#include "conversation_test_support.h"
#include "conversations/cnv_timeouts.h"
#include "conversations/thd_kv_converse.h"
#include "support/wait.h"

namespace kv_test {
namespace {

class ConverseThread : public ConversationTest {};

TEST_F(ConverseThread, StopEndsAConversationThatWaitsForThePeer) {
    // Far longer than the test's patience: only the stop can end the wait in time.
    Cnv_CurrentTimeouts().firstBannerByteMs = 120000;
    Cnv_CurrentTimeouts().conversationMs = 120000;
    Loopback_Listener listener;
    Calling_End caller(listener.Port());
    ASSERT_TRUE(caller.IsConnected());
    SOCKET silent = listener.Accept();
    ASSERT_NE(silent, INVALID_SOCKET);

    Recording_Manager manager("Ann");
    {
        Thd_KV_Converse thread;
        ASSERT_TRUE(thread.Start(true, &manager, &caller.stream));
        ASSERT_TRUE(WaitUntil([&] { return manager.terminalSessions.load() == 1; }));
        thread.Stop();
        EXPECT_TRUE(manager.WaitForEnd(kPatienceMs));
        EXPECT_EQ(thread.WaitForDeath(kPatienceMs), Thd_Base::Thd_Wait_Ended);
    }
    EXPECT_EQ(manager.ProgressLines(), std::vector<std::string>{"    Initialization failed"});
    EXPECT_EQ(manager.hangUps.load(), 1);
    ::closesocket(silent);
}

}  // namespace
}  // namespace kv_test
