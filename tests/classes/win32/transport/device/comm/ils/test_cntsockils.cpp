// TCP/IP connections through the directory: the answering side registers while it listens,
// a second process of ours looks it up and connects, and hanging up unregisters without
// blocking the window's thread. Failures of the directory end as status 0 reason 7 with the
// progress codes that tell them apart.
#include <gtest/gtest.h>

#include <afxsock.h>

#include "classes/win32/transport/device/comm/cntsockils.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "comm_test_support.h"
#include "directory_environment.h"
#include "standin_libraries.h"
#include "support/peer_process.h"

using namespace kv_test;

namespace {

// These two names carry the server and the user to the peer process. A value under kPeerServer
// also marks a process as the peer.
const char kPeerServer[] = "KV_CNT_ILS_PEER_SERVER";
const char kPeerUser[] = "KV_CNT_ILS_PEER_USER";

// The peer process uses the server and component that this process set up.
class Cnt_Ils_Environment : public Directory_Environment {
public:
    // The peer finds the server variable set and leaves the set-up to the process that started it.
    // TearDown tests the same variable, so the peer does not tear down what it did not set up.
    void SetUp() override {
        if (EnvironmentValue(kPeerServer).empty()) Directory_Environment::SetUp();
    }
    void TearDown() override {
        if (EnvironmentValue(kPeerServer).empty()) Directory_Environment::TearDown();
    }
};
::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new Cnt_Ils_Environment);

// The name holds the id of the process that builds it. The peer has another id and could not build
// the same name, so it receives it through kPeerUser.
std::string UniqueUser(const char* what) { return std::string(what) + "-" + std::to_string(::GetCurrentProcessId()); }

CntSockIls* NewDirectoryConnection(const std::string& user, const std::string& server) {
    auto* device = new CntSockIls;
    device->SetUserId(user.c_str());
    device->SetDirectoryServer(server.c_str());
    return device;
}

}  // namespace

TEST(CntSockIls, AnAnswererFoundThroughTheDirectoryIsDialledAndItsHangUpUnregisters) {
    RasStandin ras;
    KV_REQUIRE_STANDIN(ras, "rasapi32");
    ras.AddConnection("Provider", "Modem");  // unregistering on hang-up needs a dial-up line
    AfxSocketInit();
    const std::string user = UniqueUser("Answering Alice");
    const std::string server = SharedDirectoryServer().ServerName();

    Recording_Cnt answering;
    // With the flag off a disconnect is recorded but not passed on to Cnt::OnDisconnected, so the
    // hang-up further down is the test's own.
    answering.hangUpOnDisconnect = false;
    CntSockIls* device = NewDirectoryConnection(user, server);
    device->SetPort(UnusedLoopbackPort());
    ASSERT_TRUE(answering.AttachDevice(device));
    ASSERT_TRUE(answering.Listen());
    // The peer is started after this code has come, because its look-up needs the user to be
    // registered already.
    ASSERT_TRUE(PumpUntilCall(answering, "progress 100", 60000));
    EXPECT_EQ((std::vector<std::string>{"listening", "progress 101", "progress 100"}), answering.calls);

    // Runs the test below in a second process, which takes its server, user and port from these
    // variables.
    PeerProcess peer("CntSockIlsPeer.DISABLED_LooksUpDialsAndHearsTheHangUp",
                     {{kPeerServer, server}, {kPeerUser, user}, {"KV_CNT_ILS_PEER_PORT", std::to_string(device->GetPort())}});
    ASSERT_TRUE(peer.Started());
    ASSERT_TRUE(PumpUntilCall(answering, "connected", 60000)) << peer.Output();
    Comm comm;
    ASSERT_TRUE(comm.Attach(&answering));
    BYTE buffer[16];
    int n = 0;
    // Short receives are repeated inside PumpUntil, so this thread's messages are handled between
    // the tries. The lambda leaves the length of the successful receive in n.
    ASSERT_TRUE(PumpUntil([&] { return (n = comm.Receive(buffer, sizeof buffer, 10, 10)) > 0; }, 30000))
        << peer.Output();
    EXPECT_EQ(B("ping"), Bytes(buffer, buffer + n));
    EXPECT_EQ(4, comm.Send(B("pong").data(), 4, 1000));

    // The hang-up starts the unregistration and returns; the result comes to the window later.
    comm.Detach();
    EXPECT_TRUE(answering.HangUp());
    EXPECT_NE(0u, device->GetRegistrationId()) << "the unregistration is under way, not waited for";
    // The id falls to 0 while this thread pumps. Waiting for that keeps the look-up at the end of
    // the test from still finding the old entry.
    ASSERT_TRUE(PumpUntil([&] { return device->GetRegistrationId() == 0; }, 30000));
    // 106 is the code the failed look-up below reports; here it would mean that the unregistration
    // had failed.
    EXPECT_FALSE(answering.Has("progress 106"));
    // The peer's exit code is 0 when its own expectations held, among them that it heard this side
    // hang up.
    EXPECT_EQ(0, peer.Wait(120000)) << peer.Output();

    // Gone from the directory: a look-up of the user fails.
    Recording_Cnt calling;
    calling.hangUpOnDisconnect = false;
    ASSERT_TRUE(calling.AttachDevice(NewDirectoryConnection(user, server)));
    // Dial starts the look-up and returns true even for a user who is gone; the failure follows as
    // progress 106 and reason 7.
    ASSERT_TRUE(calling.Dial());
    ASSERT_TRUE(PumpUntilCall(calling, "disconnected 7", 60000));
    EXPECT_EQ((std::vector<std::string>{"progress 103", "connecting", "progress 106", "disconnected 7"}), calling.calls);
}

// The dialling half of the test above. The DISABLED_ prefix keeps it out of an ordinary run, where
// its variables are not set and std::stoul would throw on an empty port.
TEST(CntSockIlsPeer, DISABLED_LooksUpDialsAndHearsTheHangUp) {
    AfxSocketInit();
    Recording_Cnt calling;
    calling.hangUpOnDisconnect = false;
    ASSERT_TRUE(calling.AttachDevice(NewDirectoryConnection(EnvironmentValue(kPeerUser), EnvironmentValue(kPeerServer))));
    auto* device = static_cast<CntSockIls*>(calling.GetDevice());
    // The directory gives the address; the port is the answerer's own.
    device->SetPort(static_cast<UINT>(std::stoul(EnvironmentValue("KV_CNT_ILS_PEER_PORT"))));
    ASSERT_TRUE(calling.Dial());
    ASSERT_TRUE(PumpUntilCall(calling, "connected", 60000));
    // 103 and 104 belong to the look-up, 0 and 1 to the socket's dial that follows. A plain
    // CntSock reports 0 before "connecting"; here the status is connecting since the look-up, and
    // an unchanged status is not reported twice.
    EXPECT_EQ((std::vector<std::string>{"progress 103", "connecting", "progress 104", "progress 0", "progress 1",
                                        "connected"}),
              calling.calls);
    CString host;
    // The test never sets a host, so this address can only have come from the directory.
    device->GetAddress(host);
    EXPECT_EQ(CString("127.0.0.1"), host);
    Comm comm;
    ASSERT_TRUE(comm.Attach(&calling));
    EXPECT_EQ(4, comm.Send(B("ping").data(), 4, 1000));
    BYTE buffer[16];
    int n = 0;
    ASSERT_TRUE(PumpUntil([&] { return (n = comm.Receive(buffer, sizeof buffer, 10, 10)) > 0; }, 30000));
    EXPECT_EQ(B("pong"), Bytes(buffer, buffer + n));
    // Nothing on this side hangs up, so the report comes from the answerer's hang-up after its
    // "pong". Waiting for it makes the exit code cover that step too.
    ASSERT_TRUE(PumpUntilCall(calling, "disconnected 0", 30000));
}

TEST(CntSockIls, DirectoryFailuresDisconnectWithReasonSeven) {
    AfxSocketInit();
    // The rows share reason 7, so the progress code is what tells them apart: 102 when no server
    // answers at the address, 106 when the user is not found or no server is named.
    const struct {
        const char* what;
        std::string server;
        std::string user;
        const char* progress;
    } cases[] = {
        {"user not registered", SharedDirectoryServer().ServerName(), UniqueUser("Nobody"), "progress 106"},
        {"server stopped", "127.0.0.1:" + std::to_string(UnusedLoopbackPort()), UniqueUser("Bob"), "progress 102"},
        {"no server given", "", UniqueUser("Carol"), "progress 106"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recording_Cnt calling;
        calling.hangUpOnDisconnect = false;
        ASSERT_TRUE(calling.AttachDevice(NewDirectoryConnection(c.user, c.server)));
        // True in these cases as well, even with an empty server name: the failure comes through
        // the window, not through the return value.
        ASSERT_TRUE(calling.Dial());
        ASSERT_TRUE(PumpUntilCall(calling, "disconnected 7", 60000));
        EXPECT_EQ((std::vector<std::string>{"progress 103", "connecting", c.progress, "disconnected 7"}), calling.calls);
    }
}

TEST(CntSockIls, ListeningWithoutADirectoryOrWithoutASocketRegistersNothing) {
    AfxSocketInit();
    const std::string server = SharedDirectoryServer().ServerName();
    {
        SCOPED_TRACE("no user id");
        Recording_Cnt answering;
        CntSockIls* device = NewDirectoryConnection("", server);
        device->SetPort(UnusedLoopbackPort());
        ASSERT_TRUE(answering.AttachDevice(device));
        ASSERT_TRUE(answering.Listen());
        // There is no report to wait for when nothing is registered, so the test pumps for a while
        // and then compares the whole list.
        PumpFor(300);
        EXPECT_EQ((std::vector<std::string>{"listening"}), answering.calls);
        EXPECT_EQ(0u, device->GetRegistrationId());
    }
    {
        SCOPED_TRACE("port in use");
        // Port 0 lets the system choose. The socket keeps the port for the whole block, so the
        // device's Listen on the same number has to fail.
        CAsyncSocket holder;
        ASSERT_TRUE(holder.Create(0));
        ASSERT_TRUE(holder.Listen());
        CString address;
        UINT port = 0;
        holder.GetSockName(address, port);
        Recording_Cnt answering;
        answering.hangUpOnDisconnect = false;
        CntSockIls* device = NewDirectoryConnection(UniqueUser("Dave"), server);
        device->SetPort(port);
        ASSERT_TRUE(answering.AttachDevice(device));
        EXPECT_FALSE(answering.Listen()) << "nothing listens, so nothing is registered";
        // Listen has already returned false, but the reason still travels through the window and
        // needs pumping.
        ASSERT_TRUE(PumpUntilCall(answering, "disconnected 6"));
        PumpFor(300);
        EXPECT_FALSE(answering.Has("progress 101"));
        EXPECT_EQ(0u, device->GetRegistrationId());
    }
}
