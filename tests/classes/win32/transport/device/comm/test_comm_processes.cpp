// Two processes of ours over loopback TCP: this program listens, a second copy of it dials,
// both attach a Comm and exchange 1 MB of random bytes with runs of 0xFF each way at once,
// compare what arrived, and the dialling side hears our hang-up as status 0 reason 0.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "classes/win32/transport/device/comm/cntsock.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "comm_test_support.h"
#include "support/peer_process.h"

using namespace kv_test;

namespace {

const char kPeerPort[] = "KV_COMM_PEER_PORT";
const size_t kExchangeBytes = 1 << 20;
const DWORD kPeerTimeout = 120000;

// The bytes one side sends: random, with runs of 0xFF (every run length from 1 to 40).
Bytes ExchangeData(unsigned seed) {
    std::mt19937 random(seed);
    Bytes data(kExchangeBytes);
    for (BYTE& b : data) b = static_cast<BYTE>(random());
    for (size_t at = 0; at + 64 < data.size(); at += 500 + random() % 3000) {
        const size_t run = 1 + random() % 40;
        std::fill(data.begin() + at, data.begin() + at + run, 0xFF);
    }
    return data;
}

// Sends one block and receives the other at once over the Comm, pumping this thread (whose
// window gets the socket's events) meanwhile. Empty when all went well, else what failed.
std::string Exchange(Comm& comm, const Bytes& out, const Bytes& expected) {
    std::atomic<bool> writerDone{false}, readerDone{false};
    std::string failure;
    std::mutex failureLock;
    auto fail = [&](const std::string& what) {
        std::lock_guard<std::mutex> hold(failureLock);
        if (failure.empty()) failure = what;
    };
    std::thread writer([&] {
        try {
            size_t sent = 0;
            while (sent < out.size()) {
                const int chunk = static_cast<int>(std::min<size_t>(out.size() - sent, 48000));
                const int n = comm.Send(out.data() + sent, chunk, 10000);
                if (n <= 0) {
                    fail("send stalled at " + std::to_string(sent));
                    break;
                }
                sent += static_cast<size_t>(n);
            }
        } catch (CException* e) {
            fail(std::string("send threw ") + e->GetRuntimeClass()->m_lpszClassName);
            e->Delete();
        }
        writerDone = true;
    });
    std::thread reader([&] {
        try {
            Bytes received;
            received.reserve(expected.size());
            BYTE buffer[65536];
            while (received.size() < expected.size()) {
                const int n = comm.Receive(buffer, sizeof buffer, 10000, 50);
                if (n <= 0) {
                    fail("nothing came after " + std::to_string(received.size()) + " bytes");
                    break;
                }
                received.insert(received.end(), buffer, buffer + n);
            }
            if (received.size() >= expected.size() && received != expected) {
                size_t at = 0;
                while (at < expected.size() && received[at] == expected[at]) ++at;
                fail("the bytes differ from " + std::to_string(at) + " on");
            }
        } catch (CException* e) {
            fail(std::string("receive threw ") + e->GetRuntimeClass()->m_lpszClassName);
            e->Delete();
        }
        readerDone = true;
    });
    PumpUntil([&] { return writerDone && readerDone; }, 60000);
    if (!writerDone) comm.AbortWrite();
    if (!readerDone) comm.AbortRead();
    writer.join();
    reader.join();
    return failure;
}

}  // namespace

TEST(CommProcesses, TwoProcessesExchangeAMegabyteEachWayAndTheHangUpReachesThePeer) {
    AfxSocketInit();
    Recording_Cnt answering;
    answering.hangUpOnDisconnect = false;
    auto* listener = new CntSock;
    const UINT port = UnusedLoopbackPort();
    listener->SetPort(port);
    ASSERT_TRUE(answering.AttachDevice(listener));
    ASSERT_TRUE(answering.Listen());
    PeerProcess peer("CommPeer.DISABLED_DialsExchangesAndHearsTheHangUp", {{kPeerPort, std::to_string(port)}});
    ASSERT_TRUE(peer.Started());
    ASSERT_TRUE(PumpUntilCall(answering, "connected", 30000)) << peer.Output();

    Comm comm;
    ASSERT_TRUE(comm.Attach(&answering));
    EXPECT_EQ("", Exchange(comm, ExchangeData(1), ExchangeData(2))) << peer.Output();
    comm.Detach();
    EXPECT_TRUE(answering.HangUp());
    EXPECT_EQ(0, peer.Wait(kPeerTimeout)) << peer.Output();
}

TEST(CommPeer, DISABLED_DialsExchangesAndHearsTheHangUp) {
    AfxSocketInit();
    Recording_Cnt calling;
    calling.hangUpOnDisconnect = false;
    auto* dialler = new CntSock;
    dialler->SetHost("127.0.0.1");
    dialler->SetPort(static_cast<UINT>(std::stoul(EnvironmentValue(kPeerPort))));
    ASSERT_TRUE(calling.AttachDevice(dialler));
    ASSERT_TRUE(calling.Dial());
    ASSERT_TRUE(PumpUntilCall(calling, "connected", 30000));
    Comm comm;
    ASSERT_TRUE(comm.Attach(&calling));
    EXPECT_EQ("", Exchange(comm, ExchangeData(2), ExchangeData(1)));
    ASSERT_TRUE(PumpUntilCall(calling, "disconnected 0", 30000));
    EXPECT_EQ(CntBase::kDisconnected, calling.GetStatus());
}
