// The serial line device on a real serial line (socat's pseudo terminals as COM ports), and,
// through a subclass that answers the port queries, on the ports a pseudo terminal cannot
// be: a modem with a carrier, a provider that needs the extended properties record, a port
// without time-outs or without the transmit-empty event.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "classes/gfc_test_support.h"
#include "classes/win32/transport/device/serial/commserl.h"
#include "support/serial_pair.h"
#include "support/wait.h"

using namespace kv_test;

namespace {

using Bytes = std::vector<BYTE>;

// A real port whose property, modem-status and event-mask queries answer as the test says.
class Scripted_Port : public Comm_Serial {
public:
    DWORD capabilities = PCF_TOTALTIMEOUTS | PCF_INTTIMEOUTS | PCF_RTSCTS;
    bool needsExtendedRecord = false;  // the first query fails with ERROR_INSUFFICIENT_BUFFER
    bool propertiesFail = false;
    bool modemStatusReadable = true;
    std::atomic<bool> carrier{true};
    bool eventMaskWorks = true;
    COMMPROP lastRecord = {};
    int propertyQueries = 0;

    using Comm_Serial::Comm_Serial;
    Scripted_Port() = default;

protected:
    BOOL QueryProperties(COMMPROP* properties) override {
        ++propertyQueries;
        lastRecord = *properties;
        if (propertiesFail) {
            ::SetLastError(ERROR_INVALID_FUNCTION);
            return FALSE;
        }
        if (needsExtendedRecord && propertyQueries == 1) {
            ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        properties->dwProvCapabilities = capabilities;
        return TRUE;
    }
    BOOL QueryModemStatus(DWORD* status) override {
        if (!modemStatusReadable) {
            ::SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        *status = carrier ? MS_RLSD_ON | MS_CTS_ON : MS_CTS_ON;
        return TRUE;
    }
    BOOL SetEventMask(DWORD mask) override { return eventMaskWorks ? Comm_Serial::SetEventMask(mask) : FALSE; }
};

class SerialDevice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pair.Ready()) << pair.Failure();
        for (int end = 0; end < 2; ++end) {
            ports[end] = pair.Open(end);
            ASSERT_NE(INVALID_HANDLE_VALUE, ports[end]) << pair.PortName(end) << " error " << ::GetLastError();
        }
    }
    void TearDown() override {
        for (HANDLE port : ports)
            if (port != INVALID_HANDLE_VALUE) ::CloseHandle(port);
    }

    Serial_Pair pair;
    HANDLE ports[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
};

Bytes ReadExactly(Comm_Base& device, size_t count, DWORD patienceMs = 5000) {
    Bytes received(count);
    size_t got = 0;
    const DWORD start = ::GetTickCount();
    while (got < count && ::GetTickCount() - start < patienceMs)
        got += static_cast<size_t>(device.Read(received.data() + got, static_cast<int>(count - got), 200, 10));
    received.resize(got);
    return received;
}

long CodeOf(const std::function<void()>& call) {
    long code = -1;
    EXPECT_TRUE(ThrowsOwn<Comm_Serial_Error>(call, [&](Comm_Serial_Error& e) {
        code = e.GetErrorCode();
        EXPECT_NE(std::string::npos, std::string(e.GetThrowFile()).find("commserl"));
    }));
    return code;
}

}  // namespace

TEST_F(SerialDevice, AttachesToAPseudoTerminalWithoutTheCarrierCheck) {
    Comm_Serial a(ports[0]), b(ports[1]);
    EXPECT_TRUE(a.IsAttached());
    EXPECT_FALSE(a.IsReliable());
    // The terminal reports RTS/CTS but cannot tell its modem status: checking the carrier
    // would fail every transfer.
    EXPECT_FALSE(a.IsCarrierChecked());
    EXPECT_EQ(Comm_Serial_Error::kAlreadyAttached, CodeOf([&] { a.Attach(ports[0]); }));
    EXPECT_TRUE(a.IsAttached());

    const Bytes hello = {'h', 'e', 'l', 'l', 'o', 0x00, 0x11, 0xFF};
    EXPECT_EQ(8, a.Write(hello.data(), 8, 1000));
    EXPECT_EQ(hello, ReadExactly(b, 8));
    EXPECT_TRUE(a.WaitForSendComplete(1000));
    EXPECT_FALSE(a.HasLineError());

    a.Detach();
    EXPECT_FALSE(a.IsAttached());
    EXPECT_EQ(Comm_Serial_Error::kInvalidHandle, CodeOf([&] { a.Read(nullptr, 1, 10, 10); }));
    // Detaching never closed the handle: it attaches again.
    a.Attach(ports[0]);
    EXPECT_EQ(3, a.Write(hello.data(), 3, 1000));
    EXPECT_EQ(Bytes(hello.begin(), hello.begin() + 3), ReadExactly(b, 3));
}

TEST_F(SerialDevice, ReadsTimeOutWithNothingAndAnAbortEndsAPendingRead) {
    Comm_Serial a(ports[0]);
    BYTE buffer[16];
    const struct {
        DWORD timeout, interval;
    } timeouts[] = {{100, 10}, {0, 0}, {0, 30}, {50, 0}};
    for (const auto& t : timeouts) {
        SCOPED_TRACE(std::to_string(t.timeout) + "/" + std::to_string(t.interval));
        const DWORD start = ::GetTickCount();
        EXPECT_EQ(0, a.Read(buffer, sizeof buffer, t.timeout, t.interval)) << "a time-out is no failure";
        EXPECT_LT(::GetTickCount() - start, 2000u) << "a time-out of 0 is no wait for ever";
    }

    // A read of a minute, aborted once it has begun: an abort ends only a read that is pending,
    // and a loaded machine may start the reader late, so the abort is repeated until the read
    // has ended.
    std::atomic<int> result{-1};
    std::atomic<bool> reading{false}, threw{false}, ended{false};
    const DWORD start = ::GetTickCount();
    std::thread reader([&] {
        reading = true;
        try {
            result = a.Read(buffer, sizeof buffer, 60000, 10);
        } catch (CException* e) {
            e->Delete();
            threw = true;
        }
        ended = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return reading.load(); }));
    bool aborted = true;
    while (!WaitUntil([&] { return ended.load(); }, 50)) aborted = a.AbortRead() && aborted;
    reader.join();
    EXPECT_TRUE(aborted);
    EXPECT_FALSE(threw);
    EXPECT_EQ(0, result);
    EXPECT_LT(::GetTickCount() - start, 30000u) << "the abort ended the read, not its time-out";
}

TEST_F(SerialDevice, AWriteThatTimesOutReturnsAShortCount) {
    Comm_Serial a(ports[0]);
    // Nobody reads the other end: the terminal's buffer fills and the write runs out of time.
    const Bytes big(1 << 20, 'w');
    const int written = a.Write(big.data(), static_cast<int>(big.size()), 200);
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<int>(big.size()));
}

TEST_F(SerialDevice, PortsItCannotUse) {
    const struct {
        const char* what;
        DWORD capabilities;
        bool propertiesFail;
        long code;
    } cases[] = {
        {"properties cannot be read", PCF_TOTALTIMEOUTS, true, Comm_Serial_Error::kPropertiesFailed},
        {"no time-outs", PCF_RTSCTS | PCF_XONXOFF, false, Comm_Serial_Error::kNoTimeouts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scripted_Port port;
        port.capabilities = c.capabilities;
        port.propertiesFail = c.propertiesFail;
        EXPECT_EQ(c.code, CodeOf([&] { port.Attach(ports[0]); }));
        EXPECT_FALSE(port.IsAttached());
    }
    // Interval time-outs alone will do; a provider that needs the extended record gets one.
    Scripted_Port port;
    port.capabilities = PCF_INTTIMEOUTS;
    port.needsExtendedRecord = true;
    port.Attach(ports[0]);
    EXPECT_TRUE(port.IsAttached());
    EXPECT_EQ(2, port.propertyQueries);
    EXPECT_EQ(144, port.lastRecord.wPacketLength);
    EXPECT_EQ(static_cast<DWORD>(PST_MODEM), port.lastRecord.dwProvSubType);
    EXPECT_EQ(static_cast<DWORD>(COMMPROP_INITIALIZED), port.lastRecord.dwProvSpec1);
    EXPECT_FALSE(port.IsCarrierChecked()) << "no RTS/CTS";
}

TEST_F(SerialDevice, TheCarrierIsCheckedBeforeEveryTransferWhereItCanBeRead) {
    Comm_Serial b(ports[1]);
    Scripted_Port modem;
    modem.Attach(ports[0]);
    ASSERT_TRUE(modem.IsCarrierChecked());
    const BYTE byte = 'x';
    EXPECT_EQ(1, modem.Write(&byte, 1, 500));
    EXPECT_EQ(Bytes{'x'}, ReadExactly(b, 1));
    EXPECT_EQ(1, b.Write(&byte, 1, 500));
    BYTE in = 0;
    EXPECT_EQ(1, modem.Read(&in, 1, 1000, 10));

    modem.carrier = false;
    EXPECT_EQ(Comm_Serial_Error::kCarrierLost, CodeOf([&] { modem.Write(&byte, 1, 500); }));
    EXPECT_EQ(Comm_Serial_Error::kCarrierLost, CodeOf([&] { modem.Read(&in, 1, 100, 10); }));
    modem.modemStatusReadable = false;
    EXPECT_EQ(Comm_Serial_Error::kModemStatusFailed, CodeOf([&] { modem.Read(&in, 1, 100, 10); }));
    modem.Detach();

    // A port whose modem status cannot be read when it attaches is never checked.
    Scripted_Port mute;
    mute.modemStatusReadable = false;
    mute.carrier = false;
    mute.Attach(ports[0]);
    EXPECT_FALSE(mute.IsCarrierChecked());
    EXPECT_EQ(1, mute.Write(&byte, 1, 500));
    EXPECT_EQ(Bytes{'x'}, ReadExactly(b, 1));
}

TEST_F(SerialDevice, WithoutTheTransmitEmptyEventSendingIsNeverReportedComplete) {
    Scripted_Port port;
    port.eventMaskWorks = false;
    port.modemStatusReadable = false;
    port.Attach(ports[0]);
    EXPECT_FALSE(port.WaitForSendComplete(100));
    port.eventMaskWorks = true;
    EXPECT_TRUE(port.WaitForSendComplete(1000));
}
