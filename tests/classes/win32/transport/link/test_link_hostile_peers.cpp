// A link whose other end is a scripted hostile telnet peer (hostile-telnet-peer.py): one that
// sends nothing but telnet commands must not keep the link from stopping, and one that floods
// option requests without reading the answers is dropped with its memory bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "classes/win32/transport/device/comm/commnvt.h"
#include "link_session.h"
#include "support/message_pump.h"

using namespace kv_test;

namespace {

// Starts the scripted peer; Wine runs it as the Unix program it is.
::testing::AssertionResult StartHostilePeer(UINT port, const char* mode, int seconds) {
    std::string commandLine = "\"" + std::string(KV_HOSTILE_TELNET_PEER) + "\" " + std::to_string(port) + " " + mode +
                              " " + std::to_string(seconds);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return ::testing::AssertionFailure() << "cannot run the hostile peer (error " << ::GetLastError() << ")";
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return ::testing::AssertionSuccess();
}

Comm_Sock_Nvt* TelnetDevice(Link_Session& session) {
    return dynamic_cast<Comm_Sock_Nvt*>(session.GetComm().GetDevice());
}

}  // namespace

TEST(LinkHostilePeers, APeerSendingOnlyTelnetCommandsCannotKeepTheLinkFromStopping) {
    Link_Session session;
    const UINT port = UnusedLoopbackPort();
    ::testing::AssertionResult started = ::testing::AssertionSuccess();
    // The peer gives up by itself after a minute: a stop that waited for it fails the test.
    ASSERT_TRUE(session.Answer(port, [&] { started = StartHostilePeer(port, "commands", 60); }));
    ASSERT_TRUE(started);
    Comm_Sock_Nvt* device = TelnetDevice(session);
    ASSERT_NE(nullptr, device);
    ASSERT_TRUE(PumpUntil([&] { return device->IsBinaryAccepted(); }, 30000)) << "the flood began";

    ASSERT_TRUE(RunPumping([&] { session.link.Stop(); }, 20000)) << "the stop waited for the peer";
    EXPECT_TRUE(session.link.WaitForThreadsToEnd(0)) << "a thread of the link still runs";
    EXPECT_FALSE(session.link.IsStarted());
}

TEST(LinkHostilePeers, AnOptionFloodFromAPeerThatNeverReadsEndsTheLinkWithBoundedMemory) {
    Link_Session session;
    const UINT port = UnusedLoopbackPort();
    ::testing::AssertionResult started = ::testing::AssertionSuccess();
    ASSERT_TRUE(session.Answer(port, [&] { started = StartHostilePeer(port, "options", 60); }));
    ASSERT_TRUE(started);
    Comm_Sock_Nvt* device = TelnetDevice(session);
    ASSERT_NE(nullptr, device);
    // A send buffer of its own size: otherwise the system grows it by megabytes for the answers
    // the peer never reads, and on a loaded machine the flood can take longer than the test's
    // patience to fill it.
    const int small = 8192;
    ASSERT_EQ(0, ::setsockopt(device->GetSocket(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small),
                              sizeof small));
    int largest = 0;
    const bool ended = PumpUntil(
        [&] {
            largest = std::max(largest, device->GetOwedAnswerLength());
            return session.link.WaitForThreadsToEnd(0);
        },
        40000);
    EXPECT_TRUE(ended) << "the link went on with the peer (answers owed at most " << largest << ", now "
                       << device->GetOwedAnswerLength() << ")";
    EXPECT_FALSE(session.link.IsUsable()) << "the connection was lost";
    EXPECT_LE(largest, Comm_Sock_Nvt::kLongestOwedAnswers);
}
