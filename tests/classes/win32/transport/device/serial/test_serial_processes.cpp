// Two processes of ours talk through the serial device and the packet layer across socat's
// pair of pseudo terminals: a megabyte each way at once, compared byte for byte.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "classes/win32/transport/device/comm/comm.h"
#include "support/comm_transfer.h"
#include "support/peer_process.h"
#include "support/serial_pair.h"

using namespace kv_test;

namespace {

using Bytes = std::vector<BYTE>;

const size_t kEachWay = 1 << 20;

// What an exception of the link says about itself.
std::string MessageOf(CException& e) {
    char text[512] = "";
    if (!e.GetErrorMessage(text, sizeof text)) return std::string("an exception without a message (") + e.GetRuntimeClass()->m_lpszClassName + ")";
    return text;
}

// The events by which each end says it has attached to its port: "<base>-0" and "<base>-1".
std::string ReadyEventName(const std::string& base, int end) { return base + "-" + std::to_string(end); }

// One end (0 or 1): attaches, waits until the other end has attached too, sends its megabyte
// while it receives the other's, then flushes. Without the wait, the end that starts first
// (Wine may start the other process seconds later on a loaded machine) sends round after
// round of retransmissions into the line, and the other end answers each old copy with the
// same acknowledgement, which the first takes for duplicates, each one a retransmission
// round towards the link's end. Failures are test failures: call it inside
// ASSERT_NO_FATAL_FAILURE or EXPECT_NO_FATAL_FAILURE, so they show at the test's line.
void ExchangeOver(const std::string& port, int end, const std::string& readyBase) {
    const unsigned sendSeed = static_cast<unsigned>(end) + 1, receiveSeed = static_cast<unsigned>(1 - end) + 1;
    const std::unique_ptr<void, decltype(&::CloseHandle)> ownReady(
        ::CreateEventA(nullptr, TRUE, FALSE, ReadyEventName(readyBase, end).c_str()), &::CloseHandle);
    const std::unique_ptr<void, decltype(&::CloseHandle)> otherReady(
        ::CreateEventA(nullptr, TRUE, FALSE, ReadyEventName(readyBase, 1 - end).c_str()), &::CloseHandle);
    ASSERT_TRUE(ownReady && otherReady) << "error " << ::GetLastError();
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
        ::SetEvent(ownReady.get());
        if (::WaitForSingleObject(otherReady.get(), 60000) != WAIT_OBJECT_0) {
            comm.Detach();
            ::CloseHandle(handle);
            FAIL() << "the other end did not attach within 60 s";
        }
        std::string writerFailure;
        std::thread writer([&] {
            try {
                for (size_t sent = 0; sent < out.size();) {
                    const int taken = comm.Send(out.data() + sent, static_cast<int>(std::min<size_t>(16384, out.size() - sent)), 30000);
                    if (taken <= 0) break;
                    sent += static_cast<size_t>(taken);
                }
                flushed = comm.Flush(60000);
            } catch (CException* e) {
                writerFailure = "sending: " + MessageOf(*e);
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
            failure = "receiving: " + MessageOf(*e);
            e->Delete();
        }
        writer.join();
        if (!writerFailure.empty()) failure += (failure.empty() ? "" : "; ") + writerFailure;
    }
    ::CloseHandle(handle);
    EXPECT_EQ("", failure) << "the link failed";
    EXPECT_TRUE(flushed) << "everything sent was acknowledged";
    ASSERT_EQ(expected.size(), in.size());
    EXPECT_TRUE(in == expected) << "the megabyte arrived changed";
}

}  // namespace

TEST(SerialLine, TwoProcessesExchangeAMegabyteEachWayAtOnce) {
    Serial_Pair pair;
    ASSERT_TRUE(pair.Ready()) << pair.Failure();
    const std::string readyBase = "kv-serial-ready-" + std::to_string(::GetCurrentProcessId());
    PeerProcess peer("SerialLine.DISABLED_OtherEnd",
                     {{"KV_SERIAL_PEER_PORT", pair.PortName(1)}, {"KV_SERIAL_PEER_READY", readyBase}});
    ASSERT_TRUE(peer.Started());
    // A failure here still lets the peer end, and shows what it saw.
    EXPECT_NO_FATAL_FAILURE(ExchangeOver(pair.PortName(0), 0, readyBase));
    EXPECT_EQ(0, peer.Wait(60000)) << peer.Output();
}

TEST(SerialLine, DISABLED_OtherEnd) {
    const std::string port = EnvironmentValue("KV_SERIAL_PEER_PORT");
    const std::string readyBase = EnvironmentValue("KV_SERIAL_PEER_READY");
    ASSERT_FALSE(port.empty() || readyBase.empty());
    ASSERT_NO_FATAL_FAILURE(ExchangeOver(port, 1, readyBase));
}
