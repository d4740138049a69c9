// Two processes of ours on a modem line: this program listens on modem B of the simulator, a
// second copy of it dials modem B from modem A; both attach a communications object with the
// packet layer to their call and exchange 256 KB each way at once over a line that loses a
// run of bytes from 1% of its bursts; then this side hangs up and the other one hears it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "classes/win32/transport/device/tapi/cnttapi.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "cnttapi_test_support.h"
#include "support/comm_transfer.h"
#include "support/modem_simulator.h"
#include "support/peer_process.h"
#include "support/tapi_lines.h"

using namespace kv_test;

namespace {

const size_t kEachWay = 256 * 1024;
// 256 KB each way over a lossy 1-second-acknowledgement line takes far longer than the
// usual patience.
const DWORD kExchangePatienceMs = 120000;
const char kDoneEvent[] = "KV_TAPI_PEER_DONE_EVENT";

// Attaches a communications object to the connected call and exchanges the data. Failures
// are test failures: call it inside ASSERT_NO_FATAL_FAILURE, so they show at the test's line.
void ExchangeOverTheCall(Cnt& manager, unsigned sendSeed, unsigned receiveSeed) {
    Comm comm;
    comm.SetPacketTiming(TwoProcessPacketTimes());
    ASSERT_TRUE(comm.Attach(&manager));
    ASSERT_FALSE(comm.IsCommDeviceReliable()) << "a modem line runs the packet layer";
    const std::vector<BYTE> expected = RandomBytes(kEachWay, receiveSeed);
    const Exchange_Result result = ExchangeBothWays(comm, RandomBytes(kEachWay, sendSeed), expected.size(), kExchangePatienceMs);
    comm.Detach();
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(result.flushed) << "everything sent was acknowledged";
    ASSERT_EQ(expected.size(), result.received.size());
    EXPECT_TRUE(result.received == expected) << "the data arrived changed";
}

}  // namespace

TEST(CntTapiProcesses, TwoProcessesExchange256KilobytesEachWayOverALossyLineAndTheHangUpReachesThePeer) {
    Modem_Simulator simulator;
    ASSERT_TRUE(simulator.Ready()) << simulator.Failure();
    simulator.SetFaults("loss 0.01\nseed 7\n");
    Tapi_Test_Config config;
    config.AddSimulatorLines(simulator);

    Tapi_Side answering(Tapi_Test_Config::kLineIds[1]);
    answering.manager.hangUpOnDisconnect = false;
    ASSERT_TRUE(answering.manager.Listen());
    ASSERT_TRUE(PumpUntilCall(answering.manager, "listening"));
    const std::string eventName = "kv-tapi-peer-done-" + std::to_string(::GetCurrentProcessId());
    const std::unique_ptr<void, decltype(&::CloseHandle)> peerDoneEvent(
        ::CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()), &::CloseHandle);
    const HANDLE peerDone = peerDoneEvent.get();
    ASSERT_NE(nullptr, peerDone);
    PeerProcess peer("CntTapiPeer.DISABLED_DialsExchangesAndHearsTheHangUp", {{kDoneEvent, eventName}});
    ASSERT_TRUE(peer.Started());
    ASSERT_TRUE(PumpUntilCall(answering.manager, "connected", 30000)) << simulator.Log() << peer.Output();

    ASSERT_NO_FATAL_FAILURE(ExchangeOverTheCall(answering.manager, 1, 2));
    // Both sides have all they were sent before the line goes down.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(peerDone, kExchangePatienceMs)) << peer.Output();
    EXPECT_TRUE(answering.manager.HangUp());
    EXPECT_EQ(0, peer.Wait(60000)) << peer.Output();
    const std::string log = simulator.Log();
    EXPECT_NE(std::string::npos, log.find("connected (loss 0.01")) << log;
    std::printf("%s", log.substr(log.find("call ended")).c_str());
}

TEST(CntTapiPeer, DISABLED_DialsExchangesAndHearsTheHangUp) {
    const std::unique_ptr<void, decltype(&::CloseHandle)> doneEvent(
        ::OpenEventA(EVENT_MODIFY_STATE, FALSE, EnvironmentValue(kDoneEvent).c_str()), &::CloseHandle);
    const HANDLE done = doneEvent.get();
    ASSERT_NE(nullptr, done);
    Tapi_Side calling(Tapi_Test_Config::kLineIds[0], Modem_Simulator::Number(1));
    calling.manager.hangUpOnDisconnect = false;
    ASSERT_TRUE(calling.manager.Dial());
    ASSERT_TRUE(PumpUntilCall(calling.manager, "connected", 30000));
    ASSERT_NO_FATAL_FAILURE(ExchangeOverTheCall(calling.manager, 2, 1));
    ::SetEvent(done);
    ASSERT_TRUE(PumpUntilCall(calling.manager, "disconnected 5", 30000));
    EXPECT_EQ(CntBase::kDisconnected, calling.manager.GetStatus());
    calling.manager.HangUp();
}
