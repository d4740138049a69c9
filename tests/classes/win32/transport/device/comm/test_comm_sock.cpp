// The socket device over a loopback connection whose other end is a plain socket: time-outs,
// the peer's close, aborts, and failures reported to the reader instead of being thrown on
// the socket window's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "classes/gfc_test_support.h"
#include "classes/win32/transport/device/comm/commsock.h"
#include "comm_test_support.h"
#include "support/wait.h"

using namespace kv_test;

namespace {

// A device attached on a pumping thread, over one end of a loopback pair.
class SocketDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const SOCKET own = pair.TakeA();
        pump.Run([&] { device.reset(new Comm_Sock(own)); });
        ASSERT_TRUE(device && device->IsAttached());
        ownSocket = own;
    }
    void TearDown() override {
        pump.Run([&] { device.reset(); });
        if (ownSocket != INVALID_SOCKET) ::closesocket(ownSocket);
    }

    Loopback_Pair pair;
    Pump_Thread pump;
    std::unique_ptr<Comm_Sock> device;
    SOCKET ownSocket = INVALID_SOCKET;
};

class Recording_Owner : public Comm_Sock_Owner {
public:
    std::atomic<int> closes{0};
    std::atomic<int> lastError{-1};
    std::atomic<int> releases{0};
    void OnPeerClosed(int nErrorCode) override {
        lastError = nErrorCode;
        ++closes;
    }
    void OnDeviceReleased(Comm_Sock*) override { ++releases; }
};

}  // namespace

TEST_F(SocketDeviceTest, ReadsWhatCameAndTimesOutWithZeroBytes) {
    EXPECT_TRUE(device->IsReliable());
    EXPECT_FALSE(device->HasLineError());
    EXPECT_TRUE(device->WaitForSendComplete(0));
    BYTE buffer[64];
    EXPECT_EQ(0, device->Read(buffer, sizeof buffer, 50, 10));
    EXPECT_EQ(0, device->Read(buffer, 0, 1000, 10));
    ASSERT_TRUE(SendAll(pair.b, B("hello")));
    EXPECT_EQ(5, device->Read(buffer, sizeof buffer, 2000, 50)) << "returns once no byte came for the interval";
    EXPECT_EQ(B("hello"), Bytes(buffer, buffer + 5));
    EXPECT_EQ(4, device->Write(B("back").data(), 4, 1000));
    EXPECT_EQ(B("back"), ReceiveExactly(pair.b, 4));
}

TEST_F(SocketDeviceTest, ThePeersCloseIsReportedAfterTheBytesBeforeIt) {
    Recording_Owner owner;
    device->SetOwner(&owner);
    ASSERT_TRUE(SendAll(pair.b, B("last words")));
    ::closesocket(pair.b);
    pair.b = INVALID_SOCKET;
    BYTE buffer[64];
    EXPECT_EQ(10, device->Read(buffer, sizeof buffer, 2000, 500)) << "the bytes before the close come first";
    EXPECT_TRUE(ThrowsOwn<Comm_Sock_Error>([&] { device->Read(buffer, sizeof buffer, 2000, 10); },
                                           [](Comm_Sock_Error& e) {
                                               EXPECT_EQ(3, e.GetErrorCode());
                                               EXPECT_EQ(CString("Unclassified error"), e.GetErrorText());
                                           }));
    EXPECT_TRUE(PumpUntil([&] { return owner.closes > 0; }));
    EXPECT_EQ(0, owner.lastError) << "a clean close";
    device->ReleaseOwner();
}

// The device asks the socket only for its close notice: a connection that nobody reads or
// writes (between conversations, before the link) must still hear of the peer's close. (With
// unread bytes waiting, the socket tells of the close only once they are read.)
TEST_F(SocketDeviceTest, ThePeersCloseReachesTheOwnerWhileNobodyReads) {
    Recording_Owner owner;
    device->SetOwner(&owner);
    ::closesocket(pair.b);
    pair.b = INVALID_SOCKET;
    EXPECT_TRUE(PumpUntil([&] { return owner.closes > 0; }));
    EXPECT_EQ(0, owner.lastError) << "a clean close";
    device->ReleaseOwner();
}

TEST_F(SocketDeviceTest, AResetConnectionFailsTheReaderInsteadOfTheSocketWindow) {
    Recording_Owner owner;
    device->SetOwner(&owner);
    linger abort = {1, 0};
    ::setsockopt(pair.b, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    ::closesocket(pair.b);
    pair.b = INVALID_SOCKET;
    BYTE buffer[8];
    EXPECT_TRUE(ThrowsOwn<Comm_Sock_Error>([&] { device->Read(buffer, sizeof buffer, 5000, 10); }));
    EXPECT_TRUE(PumpUntil([&] { return owner.closes > 0; }));
    device->ReleaseOwner();
}

// Wine's sockets give a reader the peer's reset as a close: the socket's receive is replaced
// by one that answers the reset (SOCKET_ERROR, WSAECONNRESET) once the peer's bytes were read.
// The bytes come first; the next read fails with the reset as its error, at once, not after
// its time-out.
TEST_F(SocketDeviceTest, AResetAfterBytesFailsTheNextReadWithTheResetAtOnce) {
    ASSERT_TRUE(SendAll(pair.b, B("half a file")));
    std::atomic<bool> reset{false};
    Osc_Hook_Scope<Comm_Sock_Receive> resetting(Comm_Sock_ReceiveHook(), [&](CAsyncSocket& socket, void* buffer,
                                                                                 int length) {
        if (reset) {
            ::WSASetLastError(WSAECONNRESET);
            return SOCKET_ERROR;
        }
        const int received = socket.Receive(buffer, length);
        if (received > 0) reset = true;
        return received;
    });
    BYTE buffer[64];
    EXPECT_EQ(11, device->Read(buffer, sizeof buffer, 2000, 500)) << "the bytes before the reset come first";
    EXPECT_EQ(B("half a file"), Bytes(buffer, buffer + 11));
    const DWORD start = ::GetTickCount();
    EXPECT_TRUE(ThrowsOwn<Comm_Sock_Error>([&] { device->Read(buffer, sizeof buffer, 20000, 10); },
                                           [](Comm_Sock_Error& e) {
                                               EXPECT_EQ(3, e.GetErrorCode());
                                               EXPECT_EQ(WSAECONNRESET, e.GetPrimaryError());
                                           }));
    EXPECT_LT(::GetTickCount() - start, 5000u) << "the reset ends the read before its time-out";
}

TEST_F(SocketDeviceTest, AttachRefusesBadHandlesAndASecondSocket) {
    const struct {
        SOCKET handle;
        long code;
    } cases[] = {{0, Comm_Sock_Error::kBadSocketHandle}, {INVALID_SOCKET, Comm_Sock_Error::kBadSocketHandle}};
    for (const auto& c : cases)
        EXPECT_TRUE(ThrowsOwn<Comm_Sock_Error>([&] { Comm_Sock unattached(c.handle); },
                                               [&](Comm_Sock_Error& e) { EXPECT_EQ(c.code, e.GetErrorCode()); }));
    EXPECT_TRUE(ThrowsOwn<Comm_Sock_Error>([&] { device->Attach(pair.b); }, [](Comm_Sock_Error& e) {
        EXPECT_EQ(Comm_Sock_Error::kAlreadyAttached, e.GetErrorCode());
        EXPECT_EQ(CString("Already attached"), e.GetErrorText());
    }));
}

TEST_F(SocketDeviceTest, DetachLeavesTheSocketOpenAndTellsTheOwner) {
    Recording_Owner owner;
    device->SetOwner(&owner);
    pump.Run([&] { device->Detach(); });
    EXPECT_FALSE(device->IsAttached());
    EXPECT_EQ(1, owner.releases);
    EXPECT_EQ(4, ::send(ownSocket, "open", 4, 0)) << "the connection still owns a working socket";
    EXPECT_EQ(B("open"), ReceiveExactly(pair.b, 4));
}

TEST_F(SocketDeviceTest, AbortsEndAReadAndAWriteThatWaitALongTime) {
    // An abort ends the read that waits, or the next one when none waits yet: either way a
    // read of a minute returns at once with nothing.
    BYTE buffer[8];
    device->AbortRead();
    EXPECT_EQ(0, device->Read(buffer, sizeof buffer, 60000, 10)) << "the read after the abort";
    std::atomic<bool> reading{false};
    std::atomic<int> read{-1};
    std::thread reader([&] {
        reading = true;
        read = device->Read(buffer, sizeof buffer, 60000, 10);
    });
    EXPECT_TRUE(WaitUntil([&] { return reading.load(); }));
    device->AbortRead();
    reader.join();
    EXPECT_EQ(0, read);

    // A peer that never reads: the write fills the socket's buffers, then waits.
    Bytes big(8 << 20, 'x');
    std::atomic<int> written{-1};
    std::thread writer([&] { written = device->Write(big.data(), static_cast<int>(big.size()), 0x7FFFFFFE); });
    EXPECT_TRUE(WaitUntil([&] {
        u_long arrived = 0;
        return ::ioctlsocket(pair.b, FIONREAD, &arrived) == 0 && arrived > 0;
    })) << "the write has begun";
    device->AbortWrite();
    writer.join();
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<int>(big.size()));
}

TEST_F(SocketDeviceTest, AnAbortThatCameWhileAWriteWentThroughEndsTheNextWriteThatWaits) {
    // The link stops its send thread with one abort. One that lands while a write goes out
    // without waiting (the telnet device writes its owed answers, then the data, in two
    // writes) must still end the write after it, which waits for a peer that never reads.
    device->AbortWrite();
    EXPECT_EQ(5, device->Write(B("owed!").data(), 5, 0x7FFFFFFE)) << "what fits goes out whatever came";
    Bytes big(8 << 20, 'z');
    std::atomic<bool> done{false};
    std::atomic<int> written{-1};
    std::thread writer([&] {
        written = device->Write(big.data(), static_cast<int>(big.size()), 0x7FFFFFFE);
        done = true;
    });
    const bool ended = WaitUntil([&] { return done.load(); }, 20000);
    if (!ended) device->AbortWrite();  // the fault: the abort was lost; let the writer go
    writer.join();
    EXPECT_TRUE(ended) << "the abort was lost";
    EXPECT_LT(written, static_cast<int>(big.size()));
}

TEST_F(SocketDeviceTest, AWriteToAPeerThatStopsReadingReturnsAShortCountAfterItsTimeOut) {
    Bytes big(8 << 20, 'y');
    const int written = device->Write(big.data(), static_cast<int>(big.size()), 300);
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<int>(big.size()));
}
