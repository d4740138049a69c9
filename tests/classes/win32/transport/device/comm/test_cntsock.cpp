// TCP/IP connections in one process: dialling and listening on loopback, the statuses and
// progress codes of every outcome, a Comm over each end, and the ends of a connection.
#include <gtest/gtest.h>

#include <memory>

#include "classes/base/exc_logic.h"
#include "classes/gfc_test_support.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/device/comm/cntsock.h"
#include "comm_test_support.h"

using namespace kv_test;

namespace {

// Reaches the socket events of CntSock directly.
class Probe_CntSock : public CntSock {
public:
    using CntSock::OnAccept;
    using CntSock::OnConnect;
};

// A listening and a dialling connection on this thread, connected to each other.
struct Connected_Cnts {
    // The managers take the devices when Connect attaches them; the pointers stay for the calls
    // that only CntSock offers.
    Recording_Cnt answering, calling;
    CntSock* listener = new CntSock;
    CntSock* dialler = new CntSock;
    ::testing::AssertionResult Connect() {
        AfxSocketInit();
        const UINT port = UnusedLoopbackPort();
        listener->SetPort(port);
        dialler->SetHost("127.0.0.1");
        dialler->SetPort(port);
        if (!answering.AttachDevice(listener) || !calling.AttachDevice(dialler))
            return ::testing::AssertionFailure() << "no window";
        // The listener has to be up before the dial, or the connection would be refused.
        if (!answering.Listen()) return ::testing::AssertionFailure() << "cannot listen";
        if (!calling.Dial()) return ::testing::AssertionFailure() << "cannot dial";
        // Both ends live on this thread, so this wait moves the dialling end too. If its report
        // comes first, it stays in the list and the second wait finds it there.
        auto a = PumpUntilCall(answering, "connected");
        if (!a) return a;
        return PumpUntilCall(calling, "connected");
    }
};

}  // namespace

TEST(CntSock, ConnectFailuresMapToTheirProgressAndReason) {
    // Winsock's error on the left, then the progress code and the disconnect reason expected for
    // it. WSAETIMEDOUT, for example, must give "progress 16" and then "disconnected 3". Several
    // errors share a reason, so the progress code carries the detail.
    const struct {
        int error, progress, reason;
    } cases[] = {
        {WSAEFAULT, 8, 6},        {WSAEINVAL, 9, 6},         {WSAEMFILE, 11, 6},     {WSAEDESTADDRREQ, 7, 6},
        {WSAEAFNOSUPPORT, 5, 6},  {WSAEADDRINUSE, 3, 1},     {WSAEADDRNOTAVAIL, 4, 6}, {WSAENETUNREACH, 12, 2},
        {WSAENOBUFS, 13, 6},      {WSAEISCONN, 10, 6},       {WSAENOTCONN, 14, 6},   {WSAETIMEDOUT, 16, 3},
        {WSAECONNREFUSED, 6, 3},  {WSAEHOSTUNREACH, 15, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Recording_Cnt cnt;
        cnt.hangUpOnDisconnect = false;
        auto* device = new Probe_CntSock;
        ASSERT_TRUE(cnt.AttachDevice(device));
        // Moves the status away from disconnected first, because a status that is already held is
        // not reported again.
        device->SetStatus(CntBase::kConnecting, 0);
        // Calling the event handler directly with the error tests the mapping without having to
        // bring about the network failure.
        device->OnConnect(c.error);
        const std::string reason = "disconnected " + std::to_string(c.reason);
        ASSERT_TRUE(PumpUntilCall(cnt, reason));
        EXPECT_EQ((std::vector<std::string>{"connecting", "progress " + std::to_string(c.progress), reason}), cnt.calls);
    }
}

TEST(CntSock, DiallingAPortNobodyListensOnIsRefused) {
    AfxSocketInit();
    Recording_Cnt cnt;
    cnt.hangUpOnDisconnect = false;
    auto* device = new CntSock;
    device->SetHost("127.0.0.1");
    device->SetPort(UnusedLoopbackPort());
    ASSERT_TRUE(cnt.AttachDevice(device));
    // Dial succeeds once the attempt is under way; the refusal arrives later as a socket event,
    // with the codes the table above gives for WSAECONNREFUSED.
    EXPECT_TRUE(cnt.Dial());
    ASSERT_TRUE(PumpUntilCall(cnt, "disconnected 3"));
    EXPECT_EQ((std::vector<std::string>{"progress 0", "connecting", "progress 6", "disconnected 3"}), cnt.calls);
}

TEST(CntSock, ListeningOnAPortInUseReportsReasonSixAndStaysDisconnected) {
    AfxSocketInit();
    CAsyncSocket holder;
    // The holder takes a port of the system's choice and keeps it during the test, so the device
    // meets a port that is really in use.
    ASSERT_TRUE(holder.Create(0));
    ASSERT_TRUE(holder.Listen());
    CString address;
    UINT port = 0;
    holder.GetSockName(address, port);
    Recording_Cnt cnt;
    auto* device = new CntSock;
    device->SetPort(port);
    ASSERT_TRUE(cnt.AttachDevice(device));
    EXPECT_FALSE(cnt.Listen());
    ASSERT_TRUE(PumpUntilCall(cnt, "disconnected 6"));
    EXPECT_EQ(CntBase::kDisconnected, cnt.GetStatus());
    EXPECT_FALSE(cnt.Has("listening"));
}

TEST(CntSock, ListenAndDialConnectAndCommPassesBytesBothWays) {
    Connected_Cnts cnts;
    ASSERT_TRUE(cnts.Connect());
    EXPECT_EQ((std::vector<std::string>{"listening", "progress 1", "connected"}), cnts.answering.calls);
    EXPECT_EQ((std::vector<std::string>{"progress 0", "connecting", "progress 1", "connected"}), cnts.calling.calls);
    // The listener and the dialler are the two live objects, 2 - 1 = 1. A CntSock left over from
    // an earlier test would raise the count.
    EXPECT_EQ(1, CntSock::GetLiveCount() - 1);

    Comm answer, call;
    ASSERT_TRUE(answer.Attach(&cnts.answering));
    ASSERT_TRUE(call.Attach(&cnts.calling));
    // The connection is already attached to this Comm, and a second Attach without a Detach in
    // between throws.
    EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>([&] { call.Attach(&cnts.calling); }));
    // The 0xFF shows that the plain socket passes bytes unchanged: 3 are sent and 3 arrive, where
    // the telnet device would double it on the wire.
    const Bytes text = {'h', 0xFF, 'i'};
    EXPECT_EQ(3, call.Send(text.data(), 3, 1000));
    BYTE buffer[16];
    const int n = answer.Receive(buffer, sizeof buffer, 2000, 100);
    EXPECT_EQ(text, Bytes(buffer, buffer + n));
    EXPECT_EQ(2, answer.Send(B("ok").data(), 2, 1000));
    EXPECT_EQ(2, call.Receive(buffer, sizeof buffer, 2000, 100));
    CString peer;
    cnts.dialler->GetAddress(peer);
    EXPECT_EQ(CString("127.0.0.1"), peer);
}

TEST(CntSock, ThePeersCloseReachesTheConnectionThroughTheBorrowingDevice) {
    Connected_Cnts cnts;
    ASSERT_TRUE(cnts.Connect());
    Comm answer, call;
    ASSERT_TRUE(answer.Attach(&cnts.answering));
    ASSERT_TRUE(call.Attach(&cnts.calling));
    // Drops the reports of connecting, so the lists below hold just what the hang-up causes.
    cnts.answering.calls.clear();
    cnts.calling.calls.clear();

    // Our own hang-up: the status says so at once (local hang-up, reason 0).
    cnts.calling.hangUpOnDisconnect = false;
    // This Comm lets go before its connection hangs up. The one on the answering side stays
    // attached, because the peer's close has to reach the manager through it.
    call.Detach();
    EXPECT_TRUE(cnts.calling.HangUp());
    EXPECT_EQ(CntBase::kDisconnected, cnts.calling.GetStatus());
    ASSERT_TRUE(PumpUntilCall(cnts.calling, "disconnected 0"));
    EXPECT_EQ((std::vector<std::string>{"progress 2", "disconnected 0"}), cnts.calling.calls);

    // The other end hears the clean close: status 0, reason 0.
    ASSERT_TRUE(PumpUntilCall(cnts.answering, "disconnected 0"));
    EXPECT_EQ(CntBase::kDisconnected, cnts.answering.GetStatus());
    BYTE buffer[4];
    EXPECT_THROW(
        {
            try {
                // MFC throws its exceptions by pointer, so the handler deletes the object. It
                // throws an int in its place, which lets EXPECT_THROW accept whatever CException
                // class was thrown.
                answer.Receive(buffer, sizeof buffer, 1000, 10);
            } catch (CException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}

TEST(CntSock, ASecondCallerIsClosedWhileOneIsConnected) {
    Connected_Cnts cnts;
    ASSERT_TRUE(cnts.Connect());
    Recording_Cnt second;
    auto* other = new CntSock;
    other->SetHost("127.0.0.1");
    other->SetPort(cnts.listener->GetPort());
    ASSERT_TRUE(second.AttachDevice(other));
    ASSERT_TRUE(second.Dial());
    // The second caller does get connected at first: the system completes the connection before
    // the listener accepts it and closes it.
    ASSERT_TRUE(PumpUntilCall(second, "connected"));
    Comm comm;
    ASSERT_TRUE(comm.Attach(&second));
    ASSERT_TRUE(PumpUntilCall(second, "disconnected 0")) << "the listener closed the second caller";
    // Turning the second caller away must leave the first connection as it was.
    EXPECT_EQ(CntBase::kConnected, cnts.answering.GetStatus());
}

TEST(CntSock, AFailedAcceptIsReportedNotThrown) {
    Recording_Cnt cnt;
    auto* device = new Probe_CntSock;
    ASSERT_TRUE(cnt.AttachDevice(device));
    // The failing accept has to change the status to be reported, so the device is put into
    // listening without a real socket.
    device->SetStatus(CntBase::kListening, 0);
    // The handler turns the error into a disconnect with reason 6 and keeps it for
    // GetLastAcceptError; an exception here would fail the test.
    device->OnAccept(WSAENETDOWN);
    ASSERT_TRUE(PumpUntilCall(cnt, "disconnected 6"));
    EXPECT_EQ(WSAENETDOWN, device->GetLastAcceptError());
    // The accept failed, so there is no connected socket to hand out.
    EXPECT_EQ(INVALID_SOCKET, device->TakeSocket(false));
}
