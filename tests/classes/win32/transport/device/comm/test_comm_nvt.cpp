// The telnet device on a loopback connection whose other end is a plain socket: what goes on
// the wire both ways, answers to the peer's requests, and a write cut between the two copies
// of a 0xFF.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/gfc_test_support.h"
#include "classes/transport/device/commsock_error.h"
#include "classes/win32/transport/device/comm/commnvt.h"
#include "comm_test_support.h"
#include "support/repeated_bytes.h"
#include "support/wait.h"
#include "telnet_codes.h"

using namespace kv_test;

namespace {

// The device with a seam on the wire: at most `budget` more bytes go out (-1: no limit),
// as if the socket had taken no more before the time-out.
class Budgeted_Nvt : public Comm_Sock_Nvt {
public:
    explicit Budgeted_Nvt(SOCKET s) : Comm_Sock_Nvt(s) {}
    std::atomic<int> budget{-1};

protected:
    int WriteWire(Comm_Piece* pieces, int count, DWORD timeout) override {
        if (budget < 0) return Comm_Sock_Nvt::WriteWire(pieces, count, timeout);
        // The pieces cut at the budget.
        std::vector<Comm_Piece> allowed;
        int length = 0;
        for (int i = 0; i < count && length < budget; ++i) {
            allowed.push_back({pieces[i].bytes, std::min(pieces[i].length, budget - length)});
            length += allowed.back().length;
        }
        budget -= length;
        return length > 0 ? Comm_Sock_Nvt::WriteWire(allowed.data(), static_cast<int>(allowed.size()), timeout) : 0;
    }
};

class NvtDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const SOCKET own = pair.TakeA();
        pump.Run([&] { device.reset(new Budgeted_Nvt(own)); });
        ownSocket = own;
    }
    void TearDown() override {
        pump.Run([&] { device.reset(); });
        ::closesocket(ownSocket);
    }
    int Write(const Bytes& data, DWORD timeout = 1000) {
        return device->Write(data.data(), static_cast<int>(data.size()), timeout);
    }
    Bytes Read(int length, DWORD timeout = 1000, DWORD interval = 100) {
        Bytes buffer(static_cast<size_t>(length));
        const int n = device->Read(buffer.data(), length, timeout, interval);
        buffer.resize(static_cast<size_t>(n));
        return buffer;
    }

    Loopback_Pair pair;
    Pump_Thread pump;
    std::unique_ptr<Budgeted_Nvt> device;
    SOCKET ownSocket = INVALID_SOCKET;
};

}  // namespace

TEST_F(NvtDeviceTest, FFIsDoubledOnTheWireBothWays) {
    EXPECT_EQ(3, Write({'A', 0xFF, 'B'}));
    EXPECT_EQ((Bytes{'A', 0xFF, 0xFF, 'B'}), ReceiveExactly(pair.b, 4));
    EXPECT_EQ(1, Write({0xFF}));
    EXPECT_EQ((Bytes{0xFF, 0xFF}), ReceiveExactly(pair.b, 2));
    ASSERT_TRUE(SendAll(pair.b, {'x', 0xFF, 0xFF, 'y', IAC, 0xF1, 'z'}));
    EXPECT_EQ((Bytes{'x', 0xFF, 'y', 'z'}), Read(16));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { device->Write(nullptr, 1, 0); }));
}

TEST_F(NvtDeviceTest, OptionRequestsAreAnsweredOnTheWireAsTheyArrive) {
    ASSERT_TRUE(SendAll(pair.b, {IAC, WILL, 1, IAC, DO, 0, 'd', IAC, DO, 0, IAC, DO, 1, IAC, WILL, 24, IAC, DONT, 3}));
    EXPECT_EQ(B("d"), Read(16));
    EXPECT_EQ((Bytes{IAC, DO, 1, IAC, WILL, 0, IAC, WONT, 1, IAC, DONT, 24}), ReceiveFor(pair.b, 300));
    EXPECT_TRUE(device->IsBinaryAccepted());
    EXPECT_FALSE(device->IsSuppressGoAheadAccepted());
}

TEST_F(NvtDeviceTest, CommandsAloneAreNoDataTheReadWaitsOnAndTimesOutWithZero) {
    ASSERT_TRUE(SendAll(pair.b, {IAC, DO, 3}));
    EXPECT_EQ(Bytes{}, Read(16, 300));
    EXPECT_EQ((Bytes{IAC, WILL, 3}), ReceiveFor(pair.b, 200));
    // A command cut by the end of what came is finished by the next read.
    ASSERT_TRUE(SendAll(pair.b, {'a', IAC, WILL}));
    EXPECT_EQ(B("a"), Read(16));
    ASSERT_TRUE(SendAll(pair.b, {24, 'b'}));
    EXPECT_EQ(B("b"), Read(16));
    EXPECT_EQ((Bytes{IAC, DONT, 24}), ReceiveFor(pair.b, 200));
}

TEST_F(NvtDeviceTest, AWriteCutAfterTheFirstCopyOfAnFFLosesNothing) {
    // "A FF" of A FF FF B goes out: A and the FF are delivered, the FF's copy is owed.
    device->budget = 2;
    EXPECT_EQ(2, Write({'A', 0xFF, 'B'}));
    EXPECT_TRUE(device->IsCopyOwed());
    device->budget = -1;
    // The next write starts with a 0xFF of its own: the owed copy goes first.
    EXPECT_EQ(2, Write({0xFF, 'C'}));
    EXPECT_FALSE(device->IsCopyOwed());
    EXPECT_EQ((Bytes{'A', 0xFF, 0xFF, 0xFF, 0xFF, 'C'}), ReceiveExactly(pair.b, 6));

    // Cut again; this time the next write starts with plain data.
    device->budget = 1;
    EXPECT_EQ(1, Write({0xFF, 'D'}));
    device->budget = -1;
    EXPECT_EQ(1, Write({'E'}));
    EXPECT_EQ((Bytes{0xFF, 0xFF, 'E'}), ReceiveExactly(pair.b, 3))
        << "D was not delivered: the caller sends it again";
}

namespace {

// How the socket takes the device's sends: at most `most` bytes of each (0: all), and every
// other send refused as by a full socket when `wouldBlock` is set.
struct Taking {
    const char* name;
    int most;
    bool wouldBlock;
};

// Sends on the socket what the taking allows, piece by piece; records the most pieces one
// send was given.
class Taking_Socket {
public:
    explicit Taking_Socket(const Taking& taking) : m_taking(taking) {}
    int Send(SOCKET socket, const Comm_Piece* pieces, int count, int& sent) {
        m_mostPieces = std::max(m_mostPieces, count);
        ++m_sends;
        if (m_taking.wouldBlock && m_sends % 2 == 1) {
            ::WSASetLastError(WSAEWOULDBLOCK);
            return SOCKET_ERROR;
        }
        sent = 0;
        for (int i = 0; i < count && (m_taking.most == 0 || sent < m_taking.most); ++i) {
            const int asked = m_taking.most ? std::min(pieces[i].length, m_taking.most - sent) : pieces[i].length;
            const int taken = ::send(socket, reinterpret_cast<const char*>(pieces[i].bytes), asked, 0);
            if (taken == SOCKET_ERROR) return sent > 0 ? 0 : SOCKET_ERROR;
            sent += taken;
            if (taken < asked) break;
        }
        return 0;
    }
    int MostPieces() const { return m_mostPieces; }

private:
    Taking m_taking;
    int m_mostPieces = 0;
    int m_sends = 0;
};

}  // namespace

// The wire form, written out by hand, arrives byte for byte whatever part of each send the
// socket takes: all of it (the socket's own WSASend, then through the seam), one byte, three
// bytes (cutting between the copies of a 0xFF), or nothing every other time. The large write
// needs several sends of a bounded number of pieces.
TEST_F(NvtDeviceTest, TheWireFormIsExactWhateverPartOfEachSendTheSocketTakes) {
    const BYTE F = 0xFF;
    const struct {
        const char* name;
        Bytes data;
        Bytes wire;
    } cases[] = {
        {"no FF", {'a', 0xFE, 0x00, 'b'}, {'a', 0xFE, 0x00, 'b'}},
        {"only FF", {F, F, F}, {F, F, F, F, F, F}},
        {"FF first and last", {F, 'a', 'b', F}, {F, F, 'a', 'b', F, F}},
        {"adjacent FF", {'a', F, F, 'b', F, 'c'}, {'a', F, F, F, F, 'b', F, F, 'c'}},
        {"large, many FF", Repeated({'x', F, 'y', F, F, 0xFE}, 800), Repeated({'x', F, F, 'y', F, F, F, F, 0xFE}, 800)},
    };
    const Taking takings[] = {
        {"all, by WSASend", 0, false}, {"all", 0, false}, {"one byte", 1, false}, {"three bytes", 3, false},
        {"every other send", 0, true},
    };
    for (const Taking& taking : takings) {
        Taking_Socket socket(taking);
        std::unique_ptr<Osc_Hook_Scope<Comm_Sock_Send>> sending;
        const bool bySeam = &taking != &takings[0];
        if (bySeam) {
            sending.reset(new Osc_Hook_Scope<Comm_Sock_Send>(
                Comm_Sock_SendHook(),
                [&](SOCKET s, const Comm_Piece* pieces, int count, int& sent) { return socket.Send(s, pieces, count, sent); }));
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", the socket takes " << taking.name);
            Bytes received;
            std::thread reader([&] { received = ReceiveExactly(pair.b, c.wire.size()); });
            EXPECT_EQ(static_cast<int>(c.data.size()), Write(c.data, 20000));
            reader.join();
            ASSERT_EQ(c.wire, received);
            EXPECT_FALSE(device->IsCopyOwed());
        }
        if (bySeam) {
            EXPECT_LE(socket.MostPieces(), Comm_Sock::kPiecesPerSend);
            EXPECT_GT(socket.MostPieces(), 100) << "the large write went gathered";
        }
    }
    EXPECT_EQ(Bytes{}, ReceiveFor(pair.b, 100)) << "nothing beyond the wire form";
}

// A write whose time runs out in its third send, between the copies of a 0xFF: the bytes
// before the cut are delivered, the copy is owed, and the next write goes on from there.
TEST_F(NvtDeviceTest, AWriteCutInALaterSendDeliversWhatWentOutWhole) {
    // Pieces ['x' FF] [FF], each pair 3 bytes on the wire.
    const int pairsToASend = Comm_Sock::kPiecesPerSend / 2;
    const Bytes data = Repeated({'x', 0xFF}, 3 * pairsToASend);
    // Two sends, then ten pairs and the 'x' FF of one more.
    device->budget = 2 * pairsToASend * 3 + 10 * 3 + 2;
    const int delivered = 2 * pairsToASend * 2 + 10 * 2 + 2;
    ASSERT_EQ(delivered, Write(data));
    EXPECT_TRUE(device->IsCopyOwed());
    device->budget = -1;
    const Bytes rest(data.begin() + delivered, data.end());
    Bytes received;
    std::thread reader([&] { received = ReceiveExactly(pair.b, 3 * data.size() / 2); });
    EXPECT_EQ(static_cast<int>(rest.size()), Write(rest));
    reader.join();
    EXPECT_EQ(Repeated({'x', 0xFF, 0xFF}, 3 * pairsToASend), received);
}

// A send that fails part way throws the socket's error, as a plain socket device's write does.
TEST_F(NvtDeviceTest, ASendThatFailsPartWayThrowsTheSocketsError) {
    int sends = 0;
    Osc_Hook_Scope<Comm_Sock_Send> failing(Comm_Sock_SendHook(), [&](SOCKET s, const Comm_Piece* pieces, int, int& sent) {
        if (++sends > 1) {
            ::WSASetLastError(WSAECONNRESET);
            return SOCKET_ERROR;
        }
        sent = ::send(s, reinterpret_cast<const char*>(pieces[0].bytes), pieces[0].length, 0);
        return 0;
    });
    EXPECT_TRUE(ThrowsOwn<Comm_Sock_Error>([&] { Write({'a', 0xFF, 'b'}); }, [](Comm_Sock_Error& e) {
        EXPECT_EQ(Comm_Sock_Error::kUnclassified, e.GetErrorCode());
        EXPECT_EQ(WSAECONNRESET, e.GetPrimaryError());
    }));
    EXPECT_EQ((Bytes{'a', 0xFF}), ReceiveExactly(pair.b, 2));
}

TEST_F(NvtDeviceTest, AnAnswerNeverSplitsAnOwedPair) {
    device->budget = 1;
    EXPECT_EQ(1, Write({0xFF}));
    device->budget = -1;
    ASSERT_TRUE(SendAll(pair.b, {IAC, DO, 0}));
    EXPECT_EQ(Bytes{}, Read(16, 200));
    EXPECT_EQ((Bytes{0xFF, 0xFF, IAC, WILL, 0}), ReceiveFor(pair.b, 300));
}

TEST_F(NvtDeviceTest, AnAnswerThatCannotGoOutBlocksDataUntilItDoes) {
    device->budget = 0;
    ASSERT_TRUE(SendAll(pair.b, {IAC, WILL, 1}));
    EXPECT_EQ(Bytes{}, Read(16, 200));
    EXPECT_EQ(0, Write(B("data"), 50)) << "nothing may pass the unwritten answer";
    device->budget = 1;  // one byte of the answer goes out
    EXPECT_EQ(0, Write(B("data"), 50));
    device->budget = -1;
    EXPECT_EQ(4, Write(B("data")));
    EXPECT_EQ((Bytes{IAC, DO, 1, 'd', 'a', 't', 'a'}), ReceiveExactly(pair.b, 7));
}

namespace {

// Sends the pattern again and again from the plain end until stopped or the connection
// breaks; what it sent, in bytes.
class Flooding_Peer {
public:
    Flooding_Peer(SOCKET s, Bytes pattern) : m_socket(s), m_pattern(std::move(pattern)) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                // Never blocked in a send: a stop is seen even when the device reads no more.
                fd_set writable;
                FD_ZERO(&writable);
                FD_SET(m_socket, &writable);
                timeval wait = {0, 50000};
                if (::select(0, nullptr, &writable, nullptr, &wait) <= 0) continue;
                u_long nonBlocking = 1;
                ::ioctlsocket(m_socket, FIONBIO, &nonBlocking);
                const int sent = ::send(m_socket, reinterpret_cast<const char*>(m_pattern.data()),
                                        static_cast<int>(m_pattern.size()), 0);
                if (sent == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK) continue;
                if (sent <= 0) break;
                m_sent += sent;
            }
        });
    }
    ~Flooding_Peer() { Stop(); }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    long long Sent() const { return m_sent.load(); }

private:
    SOCKET m_socket;
    Bytes m_pattern;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_sent{0};
    std::thread m_thread;
};

}  // namespace

TEST_F(NvtDeviceTest, AnAbortEndsAReadWhileThePeerSendsNothingButCommands) {
    // The peer never pauses and never sends a data byte: a read of a minute must still end at
    // the abort, with nothing.
    Bytes commands;
    for (int i = 0; i < 200; ++i) commands.insert(commands.end(), {IAC, 0xF1, IAC, WONT, 5, IAC, DONT, 7});
    Flooding_Peer peer(pair.b, commands);
    std::atomic<bool> done{false};
    std::atomic<int> read{-1};
    std::thread reader([&] {
        BYTE buffer[4096];
        read = device->Read(buffer, sizeof buffer, 60000, 10);
        done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return peer.Sent() > 100000; })) << "the peer floods";
    device->AbortRead();
    const bool ended = WaitUntil([&] { return done.load(); }, 20000);
    peer.Stop();
    reader.join();
    EXPECT_TRUE(ended) << "the read went on past the abort";
    EXPECT_EQ(0, read);
}

TEST_F(NvtDeviceTest, AnswersOwedToAPeerThatNeverReadsAreBoundedAndLoseTheConnection) {
    // The wire takes nothing (the peer does not read); the peer keeps changing its options, so
    // every request is owed an answer. The queue stops at its bound and the read fails as for
    // a lost connection.
    device->budget = 0;
    Bytes changes;
    for (int option = 0; option < 256; ++option)
        changes.insert(changes.end(), {IAC, WILL, static_cast<BYTE>(option), IAC, WONT, static_cast<BYTE>(option),
                                       IAC, DO, static_cast<BYTE>(option), IAC, DONT, static_cast<BYTE>(option)});
    Flooding_Peer peer(pair.b, changes);
    int largest = 0;
    long failure = -1;
    for (int round = 0; round < 100000 && failure < 0; ++round) {
        try {
            BYTE buffer[4096];
            device->Read(buffer, sizeof buffer, 100, 10);
        } catch (Comm_Sock_Error* e) {
            failure = e->GetErrorCode();
            e->Delete();
        }
        largest = std::max(largest, device->GetOwedAnswerLength());
    }
    peer.Stop();
    EXPECT_EQ(Comm_Sock_Error::kUnclassified, failure) << "the peer is dropped";
    EXPECT_LE(largest, Comm_Sock_Nvt::kLongestOwedAnswers);
    EXPECT_GT(largest, Comm_Sock_Nvt::kLongestOwedAnswers / 2) << "the answers were owed, not lost";
}

TEST_F(NvtDeviceTest, AReadWithItsDataDoesNotWaitOutItsTimeOutForAPeerThatTakesNoAnswers) {
    // Buffers of a fixed size: the system's own tuning would otherwise let them grow after the
    // socket was filled, and the answer below would fit after all.
    const int size = 65536;
    ASSERT_EQ(0, ::setsockopt(ownSocket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&size), sizeof size));
    ASSERT_EQ(0, ::setsockopt(pair.b, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof size));
    // The peer reads nothing: fill the socket until it takes no more.
    const Bytes block(65536, 'f');
    int rounds = 0;
    while (Write(block, 50) == static_cast<int>(block.size()) && ++rounds < 4096) {
    }
    ASSERT_LT(rounds, 4096) << "the socket never filled";
    // What the connection still moves on frees room for a while: until not one byte more fits.
    while (Write(B("f"), 200) == 1 && ++rounds < 1 << 20) {
    }
    ASSERT_LT(rounds, 1 << 20) << "the socket never filled";
    // A request that is owed an answer, then data: the read has its data at once, and the
    // answer cannot go out.
    ASSERT_TRUE(SendAll(pair.b, {IAC, DO, 0, 'x'}));
    std::atomic<bool> done{false};
    Bytes read;
    std::thread reader([&] {
        read = Read(16, 60000, 10);
        done = true;
    });
    const bool returned = WaitUntil([&] { return done.load(); }, 20000);
    // Let a reader still waiting on the socket go: the peer reads at last.
    while (!done) ReceiveFor(pair.b, 100);
    reader.join();
    EXPECT_TRUE(returned) << "the read waited on the peer that takes no answers";
    EXPECT_EQ(B("x"), read);
    if (returned) {
        EXPECT_EQ(3, device->GetOwedAnswerLength()) << "the answer stays owed, not lost";
    }
}
