// Modem connections through the telephony layer and the modem simulator: what the manager
// hears when the far modem is busy or silent, when a dial cannot start, when a call connects
// and when either side hangs up; that a hung-up line takes the next call; and that a failure
// inside the line callback is reported once without stopping the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>

#include "classes/win32/transport/device/tapi/cnttapi.h"
#include "classes/win32/transport/device/tapi/cnttapi_api.h"
#include "cnttapi_test_support.h"
#include "support/message_box_recorder.h"
#include "support/modem_simulator.h"
#include "support/tapi_lines.h"

using namespace kv_test;

namespace {

// The telephony without lineGetID is loaded before any test starts a thread: under Wine a
// library of this toolchain loaded late, once other threads have come and gone, can fault in
// the loader when a thread ends.
const HMODULE kTelephonyWithoutGetId = ::LoadLibraryA("kv_tapi_no_getid.dll");

const DWORD kLineA = Tapi_Test_Config::kLineIds[0];
const DWORD kLineB = Tapi_Test_Config::kLineIds[1];

class CntTapiCalls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_simulator.Ready()) << m_simulator.Failure();
        m_config.AddSimulatorLines(m_simulator);
    }

    // Listens on modem B, dials it from modem A; both connected.
    void Connect(Tapi_Side& calling, Tapi_Side& answering) {
        ASSERT_TRUE(answering.manager.Listen());
        ASSERT_TRUE(PumpUntilCall(answering.manager, "listening"));
        ASSERT_TRUE(calling.manager.Dial());
        ASSERT_TRUE(PumpUntilCall(calling.manager, "connected", 20000)) << m_simulator.Log();
        ASSERT_TRUE(PumpUntilCall(answering.manager, "connected", 20000)) << m_simulator.Log();
    }

    Modem_Simulator m_simulator;
    Tapi_Test_Config m_config;
};

}  // namespace

TEST_F(CntTapiCalls, TheFarModemsAnswersGiveTheirProgressStatusAndReason) {
    struct Case {
        const char* fault;
        const char* number;
        std::vector<std::string> calls;  // from the dial's first progress on
    };
    const Case cases[] = {
        {"dial busy\n", "5550002", {"progress 0", "connecting", "progress 3", "progress 4", "progress 6", "disconnected 1", "progress 10"}},
        {"dial nodialtone\n", "5550002", {"progress 0", "connecting", "progress 3", "progress 4", "progress 8", "disconnected 2", "progress 10"}},
        {"dial noanswer\n", "5550002", {"progress 0", "connecting", "progress 3", "progress 4", "progress 9", "disconnected 3", "progress 10"}},
        // A number nobody has: NO CARRIER, which the telephony reports as a normal end.
        {"", "5559999", {"progress 0", "connecting", "progress 3", "progress 4", "disconnected 5", "progress 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        m_simulator.SetFaults(c.fault);
        Tapi_Side calling(kLineA, c.number);
        ASSERT_TRUE(calling.Attached());
        calling.manager.hangUpOnDisconnect = false;
        ASSERT_TRUE(calling.manager.Dial());
        ASSERT_TRUE(PumpUntilCall(calling.manager, "progress 10", 15000)) << m_simulator.Log();
        PumpFor(100);
        EXPECT_EQ(c.calls, calling.manager.calls);
        EXPECT_EQ(CntBase::kDisconnected, calling.manager.GetStatus());
        // The telephony's idle state ended the call; the line stays until the hang-up.
        EXPECT_FALSE(calling.Device().HasCall());
        EXPECT_TRUE(calling.manager.HangUp());
        EXPECT_FALSE(calling.Device().IsLineOpen());
    }
    EXPECT_NE(std::string::npos, m_simulator.Log().find("A< ATDT5559999")) << "dialled as entered without the rules";
}

TEST_F(CntTapiCalls, ADialThatCannotStartClosesItsLineAndSaysWhy) {
    // Another line whose modem's port does not exist on this machine: out of service.
    Tapi_Test_Line missing;
    missing.key = "2";
    missing.name = "Unplugged modem";
    missing.port = "COM251";
    missing.lineId = 0x102;
    m_config.AddLine(missing);
    struct Case {
        const char* what;
        DWORD lineId;
        const char* number;
        bool lineBusy;  // another connection is dialling on the line already
        std::string reason;
    };
    const Case cases[] = {
        {"a line id that no longer exists", 0x999, "5550002", false, "disconnected 6"},
        {"a line out of service", 0x102, "5550002", false, "disconnected 6"},
        {"nothing to dial", kLineA, "", false, "disconnected 6"},
        {"the line has a call already", kLineA, "5550002", true, "disconnected 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tapi_Side first(kLineA, "5550002");
        first.manager.hangUpOnDisconnect = false;
        if (c.lineBusy) {
            ASSERT_TRUE(first.manager.Dial());
            ASSERT_TRUE(PumpUntilCall(first.manager, "progress 3"));
        }
        Tapi_Side calling(c.lineId, c.number);
        calling.manager.hangUpOnDisconnect = false;
        EXPECT_FALSE(calling.manager.Dial());
        ASSERT_TRUE(PumpUntilCall(calling.manager, c.reason));
        EXPECT_EQ((std::vector<std::string>{"progress 10", c.reason}), CallsFrom(calling.manager, "progress 10"));
        EXPECT_FALSE(calling.Device().IsLineOpen());
        if (c.lineId != 0x999) {
            EXPECT_EQ(c.lineBusy ? 1 : 0, OpensOfLine(c.lineId)) << "the telephony still has the failed dial's line open";
        }
        first.manager.HangUp();
    }
}

TEST_F(CntTapiCalls, ACallConnectsBothSidesAHangUpReachesTheOtherAndTheLineTakesTheNextCall) {
    Tapi_Side calling(kLineA, "5550002"), answering(kLineB);
    ASSERT_TRUE(calling.Attached() && answering.Attached());
    calling.manager.hangUpOnDisconnect = false;
    answering.manager.hangUpOnDisconnect = false;
    ASSERT_NO_FATAL_FAILURE(Connect(calling, answering));
    EXPECT_EQ((std::vector<std::string>{"progress 0", "connecting", "progress 3", "progress 4", "progress 1", "connected"}),
              calling.manager.calls);
    // Answered at the second ring.
    EXPECT_EQ((std::vector<std::string>{"listening", "progress 7", "progress 7", "progress 1", "connected"}),
              answering.manager.calls);
    EXPECT_NE(INVALID_HANDLE_VALUE, calling.Device().GetCommHandle());
    EXPECT_NE(INVALID_HANDLE_VALUE, answering.Device().GetCommHandle());
    CString address;
    calling.Device().GetAddress(address);
    EXPECT_EQ(CString("5550002"), address);

    // The caller hangs up: its modem escapes and hangs up before the hang-up returns, so the
    // line takes the next call at once; the other side hears the remote end hang up and,
    // its line still open, takes that next call.
    ASSERT_TRUE(calling.manager.HangUp());
    EXPECT_EQ(INVALID_HANDLE_VALUE, calling.Device().GetCommHandle());
    EXPECT_FALSE(calling.Device().HasCall());
    const std::string log = m_simulator.Log();
    EXPECT_LT(log.find("A escape"), log.find("A< ATH0")) << log;
    PumpPending();
    EXPECT_EQ((std::vector<std::string>{"disconnected 0", "progress 10"}), CallsFrom(calling.manager, "disconnected"));
    calling.manager.calls.clear();
    ASSERT_TRUE(calling.manager.Dial()) << "the hung-up line refused the next call";
    ASSERT_TRUE(PumpUntilCall(answering.manager, "disconnected 5", 15000)) << m_simulator.Log();
    ASSERT_TRUE(PumpUntilCall(calling.manager, "connected", 20000)) << m_simulator.Log();
    ASSERT_TRUE(PumpUntil([&] { return std::count(answering.manager.calls.begin(), answering.manager.calls.end(), "connected") == 2; }, 20000))
        << m_simulator.Log();

    // Now the answering side hangs up.
    EXPECT_TRUE(answering.manager.HangUp());
    ASSERT_TRUE(PumpUntilCall(calling.manager, "disconnected 5", 15000)) << m_simulator.Log();
    EXPECT_TRUE(PumpUntilCall(calling.manager, "progress 10"));
    calling.manager.HangUp();
}

TEST_F(CntTapiCalls, AConnectedCallWithoutACommHandleIsDroppedAndReported) {
    // A telephony that cannot hand out the call's comm handle.
    Cnt_Tapi_Api::SetLibraryName("kv_tapi_no_getid.dll");
    {
        Tapi_Side calling(kLineA, "5550002"), answering(kLineB);
        calling.manager.hangUpOnDisconnect = false;
        answering.manager.hangUpOnDisconnect = false;
        ASSERT_TRUE(answering.manager.Listen());
        ASSERT_TRUE(calling.manager.Dial());
        ASSERT_TRUE(PumpUntilCall(calling.manager, "disconnected 6", 20000)) << m_simulator.Log();
        EXPECT_FALSE(calling.manager.Has("connected"));
        EXPECT_EQ((std::vector<std::string>{"progress 10", "disconnected 6"}), CallsFrom(calling.manager, "progress 10"));
        EXPECT_EQ(INVALID_HANDLE_VALUE, calling.Device().GetCommHandle());
        // The call was dropped, not left up: the modem hung up and the call went idle.
        ASSERT_TRUE(PumpUntil([&] { return !calling.Device().HasCall(); }, 15000));
        EXPECT_NE(std::string::npos, m_simulator.Log().find("A< ATH0")) << m_simulator.Log();
        calling.manager.HangUp();
        answering.manager.HangUp();
    }
    Cnt_Tapi_Api::SetLibraryName(nullptr);
}

namespace {

// A modem connection whose handling of the telephony's first message fails.
class First_Message_Fails : public CntTapi {
public:
    std::atomic<int> messages{0};

protected:
    void OnLineMessage(DWORD device, DWORD message, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3) override {
        if (messages++ == 0) throw std::runtime_error("failed inside the line callback");
        CntTapi::OnLineMessage(device, message, param1, param2, param3);
    }
};

}  // namespace

TEST_F(CntTapiCalls, AFailureInsideTheLineCallbackIsReportedOnceAndTheDialGoesOn) {
    m_simulator.SetFaults("dial busy\n");
    kv_test::TakeRecordedBoxes();
    auto* device = new First_Message_Fails;
    Tapi_Side calling(device, kLineA, "5550002");
    ASSERT_TRUE(calling.Attached());
    calling.manager.hangUpOnDisconnect = false;
    ASSERT_TRUE(calling.manager.Dial());
    // The failed message is lost; the telephony's later ones still end the dial.
    ASSERT_TRUE(PumpUntilCall(calling.manager, "progress 10", 15000)) << m_simulator.Log();
    EXPECT_GT(device->messages.load(), 1);
    const std::vector<kv_test::RecordedBox> reports = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(std::string::npos, reports[0].text.find("failed inside the line callback")) << reports[0].text;
    EXPECT_TRUE(calling.manager.HangUp());
}
