// The entry's conversation thread: stopping it while its conversation waits for the peer ends
// the conversation at once, through its failure path (the line is hung up), not after the wait;
// and on the calling side the stop and the wait cover the whole chain, so that once the thread
// is gone nothing reads the line its manager is about to free.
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

// The handshake succeeds and the caller's authentication waits for the peer's version, which
// never comes. Stopping the thread there must end authentication too, before the wait for
// the thread returns: a manager frees the stream, its Comm and the device right after.
TEST_F(ConverseThread, StopAndWaitCoverTheCallersAuthentication) {
    Cnv_CurrentTimeouts().firstBannerByteMs = 120000;
    Cnv_CurrentTimeouts().conversationMs = 120000;
    SetLocalUser("Bob-PC");
    AddEntry("Ann", "ann-pc", SecurityWith(Aps_Security::UniqueName));
    Scripted_Peer peer(Peer_Steps()
                           .Send(kBannerMessage)
                           .Expect(InitData("Bob-PC", "ann-pc"))
                           .Send("0 ,")
                           .ExpectClose(60000));
    const int port = peer.Listen();
    ASSERT_NE(port, 0);
    Recording_Manager manager("Ann");
    {
        Calling_End caller(port);
        ASSERT_TRUE(caller.IsConnected());
        Thd_KV_Converse thread;
        ASSERT_TRUE(thread.Start(true, &manager, &caller.stream));
        ASSERT_TRUE(WaitUntil([&] { return manager.HasProgressLine("    Authenticating"); }));
        thread.Stop();
        EXPECT_EQ(thread.WaitForDeath(kPatienceMs), Thd_Base::Thd_Wait_Ended);
        // Read at once: what authentication did, it did before the thread ended.
        EXPECT_EQ(manager.hangUps.load(), 1);
        EXPECT_TRUE(manager.HasProgressLine("    Authentication failed"));
    }
    EXPECT_TRUE(peer.Verdict());
}

}  // namespace
}  // namespace kv_test
