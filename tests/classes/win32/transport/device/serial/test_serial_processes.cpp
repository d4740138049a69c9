// Two processes of ours talk through the serial device and the packet layer across socat's
// pair of pseudo terminals: a megabyte each way at once, compared byte for byte.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "classes/win32/transport/device/comm.h"
#include "support/comm_transfer.h"
#include "support/peer_process.h"
#include "support/serial_pair.h"

using namespace kv_test;

namespace {

using Bytes = std::vector<BYTE>;

const size_t kEachWay = 1 << 20;

// One end: sends its megabyte while it receives the other's, then flushes. Failures of ours
// are reported as test failures.
void ExchangeOver(const std::string& port, unsigned sendSeed, unsigned receiveSeed) {
    HANDLE handle = Serial_Pair::OpenPort(port);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle) << port << " error " << ::GetLastError();
    const Bytes out = RandomBytes(kEachWay, sendSeed), expected = RandomBytes(kEachWay, receiveSeed);
    Bytes in;
    std::atomic<bool> writerDone{false}, flushed{false};
    std::string failure;
    {
        Comm comm;
        // The line loses nothing; the test should not wait for the protocol's one-second
        // acknowledgement delays.
        comm.SetPacketTiming(TwoProcessPacketTimes());
        try {
            comm.Attach(handle);
        } catch (CException* e) {
            e->Delete();
            ::CloseHandle(handle);
            FAIL() << "cannot attach " << port;
        }
        std::thread writer([&] {
            try {
                for (size_t sent = 0; sent < out.size();) {
                    const int taken = comm.Send(out.data() + sent, static_cast<int>(std::min<size_t>(16384, out.size() - sent)), 30000);
                    if (taken <= 0) break;
                    sent += static_cast<size_t>(taken);
                }
                flushed = comm.Flush(60000);
            } catch (CException* e) {
                e->Delete();
            }
            writerDone = true;
        });
        std::vector<BYTE> buffer(16384);
        const DWORD start = ::GetTickCount();
        try {
            while ((in.size() < expected.size() || !writerDone) && ::GetTickCount() - start < 90000) {
                const int n = comm.Receive(buffer.data(), static_cast<int>(buffer.size()), 50, 10);
                in.insert(in.end(), buffer.begin(), buffer.begin() + n);
            }
        } catch (CException* e) {
            e->Delete();
            failure = "the link failed";
        }
        writer.join();
    }
    ::CloseHandle(handle);
    EXPECT_EQ("", failure);
    EXPECT_TRUE(flushed) << "everything sent was acknowledged";
    ASSERT_EQ(expected.size(), in.size());
    EXPECT_TRUE(in == expected) << "the megabyte arrived changed";
}

}  // namespace

TEST(SerialLine, TwoProcessesExchangeAMegabyteEachWayAtOnce) {
    Serial_Pair pair;
    ASSERT_TRUE(pair.Ready()) << pair.Failure();
    PeerProcess peer("SerialLine.DISABLED_OtherEnd", {{"KV_SERIAL_PEER_PORT", pair.PortName(1)}});
    ASSERT_TRUE(peer.Started());
    ExchangeOver(pair.PortName(0), 1, 2);
    EXPECT_EQ(0, peer.Wait(60000)) << peer.Output();
}

TEST(SerialLine, DISABLED_OtherEnd) {
    const std::string port = EnvironmentValue("KV_SERIAL_PEER_PORT");
    ASSERT_FALSE(port.empty());
    ExchangeOver(port, 2, 1);
}
