// Calls through the telephony layer between the two modems of the simulator: one
// application dials from modem A, another answers on modem B. What the applications hear
// (replies, call states, rings) comes from the layer's worker threads; what the modems were
// told is in the simulator's log.
#include <gtest/gtest.h>

#include <cstring>

#include "support/modem_simulator.h"
#include "support/tapi_lines.h"
#include "tapi_layer_client.h"

using namespace kv_test;

namespace {

const DWORD kLineA = 0, kLineB = 1;

// The comm handle and device name lineGetID gives for "comm/datamodem" of a call.
struct Data_Modem {
    HANDLE handle = nullptr;
    std::string name;
    LONG result = 0;
};

Data_Modem DataModemOf(HCALL call) {
    std::vector<BYTE> buffer(sizeof(VARSTRING) + 64);
    auto* id = reinterpret_cast<VARSTRING*>(buffer.data());
    id->dwTotalSize = static_cast<DWORD>(buffer.size());
    Data_Modem modem;
    modem.result = ::lineGetID(0, 0, call, LINECALLSELECT_CALL, id, "comm/datamodem");
    if (modem.result != 0 || id->dwStringSize < sizeof(HANDLE)) return modem;
    std::memcpy(&modem.handle, buffer.data() + id->dwStringOffset, sizeof(HANDLE));
    modem.name = reinterpret_cast<const char*>(buffer.data() + id->dwStringOffset + sizeof(HANDLE));
    return modem;
}

// Writes on one comm handle, reads on another: what arrived.
std::string SendAcross(HANDLE from, HANDLE to, const std::string& text) {
    OVERLAPPED write = {};
    write.hEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD done = 0;
    if (!::WriteFile(from, text.data(), static_cast<DWORD>(text.size()), &done, &write)) ::GetOverlappedResult(from, &write, &done, TRUE);
    ::CloseHandle(write.hEvent);
    COMMTIMEOUTS timeouts = {};
    timeouts.ReadIntervalTimeout = 200;
    timeouts.ReadTotalTimeoutConstant = 3000;
    ::SetCommTimeouts(to, &timeouts);
    std::string received;
    while (received.size() < text.size()) {
        char buffer[64];
        OVERLAPPED read = {};
        read.hEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        DWORD got = 0;
        if (!::ReadFile(to, buffer, sizeof buffer, &got, &read) && ::GetLastError() == ERROR_IO_PENDING)
            ::GetOverlappedResult(to, &read, &got, TRUE);
        ::CloseHandle(read.hEvent);
        if (got == 0) break;
        received.append(buffer, got);
    }
    return received;
}

class TapiLayerCalls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_simulator.Ready()) << m_simulator.Failure();
        m_config.AddSimulatorLines(m_simulator);
    }

    Modem_Simulator m_simulator;
    Tapi_Test_Config m_config;
};

}  // namespace

TEST_F(TapiLayerCalls, ACallIsDialledAnsweredCarriesBytesAndIsDroppedWithTheEscape) {
    Tapi_Client answering, calling;
    ASSERT_TRUE(answering.Initialized() && calling.Initialized()) << calling.LastError();
    ASSERT_EQ(2u, calling.DeviceCount());
    const HLINE lineB = answering.Open(kLineB, LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_DATAMODEM);
    ASSERT_NE(0u, lineB) << std::hex << answering.LastError();
    ASSERT_EQ(0, ::lineSetStatusMessages(lineB, LINEDEVSTATE_RINGING, 0));
    const HLINE lineA = calling.Open(kLineA, LINECALLPRIVILEGE_NONE, 0);
    ASSERT_NE(0u, lineA);

    HCALL outgoing = 0;
    const LONG request = ::lineMakeCall(lineA, &outgoing, Modem_Simulator::Number(1).c_str(), 0, nullptr);
    ASSERT_GT(request, 0);
    EXPECT_EQ(0, calling.WaitForReply(request));

    // The called side hears of a new call it owns, then rings counted from 0.
    Tapi_Message offering = {};
    ASSERT_TRUE(answering.WaitFor([](const Tapi_Message& m) { return m.message == LINE_CALLSTATE && m.param1 == LINECALLSTATE_OFFERING; },
                                  &offering))
        << m_simulator.Log();
    EXPECT_EQ(static_cast<DWORD_PTR>(LINECALLPRIVILEGE_OWNER), offering.param3);
    const HCALL incoming = offering.device;
    ASSERT_TRUE(answering.WaitFor([](const Tapi_Message& m) { return m.message == LINE_LINEDEVSTATE && m.param1 == LINEDEVSTATE_RINGING && m.param3 == 1; }));
    std::vector<DWORD_PTR> ringCounts;
    for (const Tapi_Message& m : answering.Messages())
        if (m.message == LINE_LINEDEVSTATE) ringCounts.push_back(m.param3);
    EXPECT_EQ(0u, ringCounts.at(0));

    const LONG answer = ::lineAnswer(incoming, nullptr, 0);
    ASSERT_GT(answer, 0);
    EXPECT_EQ(0, answering.WaitForReply(answer));
    ASSERT_TRUE(answering.WaitForCallState(incoming, LINECALLSTATE_CONNECTED)) << m_simulator.Log();
    ASSERT_TRUE(calling.WaitForCallState(outgoing, LINECALLSTATE_CONNECTED)) << m_simulator.Log();
    EXPECT_EQ((std::vector<std::string>{"DIALTONE", "DIALING", "PROCEEDING", "CONNECTED"}), calling.CallStates(outgoing));
    EXPECT_EQ(LINEERR_INVALCALLSTATE, ::lineDeallocateCall(outgoing));

    // Every message of one application came on one thread, not the test's.
    for (const Tapi_Client* client : {&answering, &calling}) {
        const auto messages = client->Messages();
        ASSERT_FALSE(messages.empty());
        for (const Tapi_Message& m : messages) {
            EXPECT_NE(::GetCurrentThreadId(), m.threadId);
            EXPECT_EQ(messages.front().threadId, m.threadId);
        }
    }

    // Each side gets its own duplicate of its port with the line's name; bytes cross.
    const Data_Modem a = DataModemOf(outgoing), b = DataModemOf(incoming);
    ASSERT_EQ(0, a.result);
    ASSERT_EQ(0, b.result);
    EXPECT_EQ("Test modem A", a.name);
    EXPECT_EQ("Test modem B", b.name);
    EXPECT_EQ("over the line", SendAcross(a.handle, b.handle, "over the line"));
    EXPECT_EQ("and back", SendAcross(b.handle, a.handle, "and back"));
    const Data_Modem again = DataModemOf(outgoing);
    EXPECT_NE(a.handle, again.handle) << "every request gets a handle of its own";
    ::CloseHandle(again.handle);
    ::CloseHandle(a.handle);
    ::CloseHandle(b.handle);

    // Dropping escapes to command mode after the guard time and hangs up; the other side
    // hears NO CARRIER: disconnected normally, then idle.
    const LONG drop = ::lineDrop(outgoing, nullptr, 0);
    ASSERT_GT(drop, 0);
    EXPECT_EQ(0, calling.WaitForReply(drop));
    EXPECT_TRUE(calling.WaitForCallState(outgoing, LINECALLSTATE_IDLE));
    ASSERT_TRUE(answering.WaitForCallState(incoming, LINECALLSTATE_IDLE)) << m_simulator.Log();
    EXPECT_EQ((std::vector<std::string>{"OFFERING", "CONNECTED", "DISCONNECTED 1", "IDLE"}), answering.CallStates(incoming));
    EXPECT_EQ(0, ::lineDeallocateCall(outgoing));
    EXPECT_EQ(0, ::lineDeallocateCall(incoming));
    EXPECT_EQ(LINEERR_INVALCALLHANDLE, ::lineDeallocateCall(incoming));

    const std::string log = m_simulator.Log();
    const size_t reset = log.find("A< ATZ"), noEcho = log.find("A< ATE0V1"), dial = log.find("A< ATDT5550002"),
                 answered = log.find("B< ATA"), escape = log.find("A escape"), hangUp = log.find("A< ATH0");
    EXPECT_TRUE(reset < noEcho && noEcho < dial && dial < answered && answered < escape && escape < hangUp) << log;
}
