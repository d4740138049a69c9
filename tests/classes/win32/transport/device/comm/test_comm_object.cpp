// The communications object: device strings, the mailslot devices through it, the states it
// refuses, and the packet layer started for a device that loses bytes.
#include <gtest/gtest.h>

#include <string>

#include "classes/base/exc_logic.h"
#include "classes/gfc_test_support.h"
#include "classes/win32/transport/device/comm/cmmmbxcl.h"
#include "classes/win32/transport/device/comm/cmmmbxsv.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/device/serial/commserl.h"
#include "comm_test_support.h"

using namespace kv_test;

namespace {

// A scripted device: reads hand out the script, writes are kept.
class Script_Device : public Comm_Base {
public:
    // The reliable flag is what steers the Comm under test: true lets bytes pass straight through,
    // false makes it start its packet layer. An empty script gives a device that never has
    // anything to read.
    explicit Script_Device(bool reliable, Bytes script = {}) : m_reliable(reliable), m_script(std::move(script)) {}
    void Detach() override { detached = true; }
    bool AbortRead() override { return true; }
    // Takes bytes off the front of the script, so each byte is delivered once, and ignores both
    // time-outs. With "scripted" and a 16-byte buffer, n is min(16, 8) = 8; the next call finds
    // the script empty and returns 0 at once, which looks like a read time-out to the caller.
    int Read(BYTE* buffer, int length, DWORD, DWORD) override {
        const int n = std::min(length, static_cast<int>(m_script.size()));
        std::copy(m_script.begin(), m_script.begin() + n, buffer);
        m_script.erase(m_script.begin(), m_script.begin() + n);
        return n;
    }
    bool AbortWrite() override { return true; }
    bool WaitForSendComplete(DWORD) override { return sendComplete; }
    // Accepts the whole block every time, so a short count can't come from this device.
    int Write(const BYTE* data, int length, DWORD) override {
        written.insert(written.end(), data, data + length);
        return length;
    }
    // Attached from construction until Detach, with no separate attach step, so a new object can
    // go straight to AttachDevice.
    bool IsAttached() override { return !detached; }
    bool IsReliable() override { return m_reliable; }
    bool HasLineError() override { return false; }

    bool detached = false;
    // The answer WaitForSendComplete gives; a test clears it to act out a device whose output
    // never drains.
    bool sendComplete = true;
    Bytes written;

private:
    bool m_reliable;
    Bytes m_script;
};

// The process id keeps two test programs running at once off each other's slot, and the word
// passed in keeps the tests within one program apart.
std::string UniqueSlot(const char* what) {
    return "\\\\.\\mailslot\\kv-test-comm-" + std::string(what) + "-" + std::to_string(::GetCurrentProcessId());
}

// Checks the exception type first and the throwing file second, so a failure says which of the two
// was wrong. The file is matched as a case-sensitive part of the recorded path; callers pass it
// without an extension.
template <class E>
::testing::AssertionResult ThrowsFrom(const std::function<void()>& call, const char* file) {
    std::string thrownFile;
    // The file name is copied into a string here because the exception is only at hand inside this
    // callback, while the comparison comes after it.
    auto result = ThrowsOwn<E>(call, [&](E& e) { thrownFile = static_cast<LPCTSTR>(e.GetThrowFile()); });
    if (!result) return result;
    if (thrownFile.find(file) == std::string::npos)
        return ::testing::AssertionFailure() << "thrown from " << thrownFile << ", not " << file;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(CommObject, DeviceStringsAreCaseSensitiveAndNeedAName) {
    const std::string slot = UniqueSlot("strings");
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"MBX_SERVER " + slot, true},
        {"   MBX_SERVER   " + slot + "  ", true},
        {"MBX_SERVER", false},
        {"MBX_SERVER ", false},
        {"mbx_server " + slot, false},
        {"MBX_Server " + slot, false},
        {"COM1 " + slot, false},
        {" " + slot, false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The quotes make leading and trailing blanks visible when a row fails.
        SCOPED_TRACE("\"" + c.text + "\"");
        // A new Comm for each row, since one that is already attached refuses a second Attach and
        // would spoil the rows after it.
        Comm comm;
        if (c.valid) {
            ASSERT_TRUE(comm.Attach(CString(c.text.c_str())));
            EXPECT_TRUE(comm.IsAttached());
            EXPECT_TRUE(comm.IsCommDeviceReliable());
            EXPECT_NE(nullptr, dynamic_cast<Cmm_Mail_Box_Server*>(comm.GetDevice()));
        } else {
            EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>([&] { comm.Attach(CString(c.text.c_str())); }));
            EXPECT_FALSE(comm.IsAttached());
        }
    }
}

TEST(CommObject, MailslotRoundTripThroughTwoCommObjects) {
    const std::string slot = UniqueSlot("round-trip");
    Comm reader, writer;
    // The server side creates the mailslot and the client opens an existing one, so the reader has
    // to attach first.
    ASSERT_TRUE(reader.Attach(CString(("MBX_SERVER " + slot).c_str())));
    ASSERT_TRUE(writer.Attach(CString(("MBX_CLIENT " + slot).c_str())));
    EXPECT_NE(nullptr, dynamic_cast<Cmm_Mail_Box_Client*>(writer.GetDevice()));
    // The explicit length of 10 (4 + 1 + 4 + 1) keeps the embedded zero and the 0xFF; without it
    // the string would end after "with".
    const Bytes messages[] = {B("first record"), B(std::string("with\0zero\xFF", 10)), B("x")};
    // All three messages are queued before the first read. Together they are 12 + 10 + 1 = 23
    // bytes and would fit one 64-byte buffer, so getting them back singly proves that message
    // boundaries survive.
    for (const Bytes& m : messages) EXPECT_EQ(static_cast<int>(m.size()), writer.Send(m.data(), static_cast<int>(m.size()), 0));
    for (const Bytes& m : messages) {
        BYTE buffer[64] = {};
        const int n = reader.Receive(buffer, sizeof buffer, 2000, 10);
        EXPECT_EQ(m, Bytes(buffer, buffer + n)) << "one read is one message";
    }
    BYTE buffer[8];
    EXPECT_EQ(0, reader.Receive(buffer, sizeof buffer, 50, 10)) << "a read time-out returns 0 bytes";
    EXPECT_TRUE(writer.Flush(10));

    // The device buffer form: the length follows the count.
    const Bytes m = B("buffered");
    writer.Send(m.data(), static_cast<int>(m.size()), 0);
    // Starts with 9 bytes of old content, so a length of 8 after the read shows that the content
    // was replaced, not appended to.
    Gfc_Buffer received("left over");
    EXPECT_EQ(8, reader.GetDevice()->ReadBuffer(received, 64, 2000, 10));
    EXPECT_EQ(8, received.GetLength());
    // A time-out must also set the length to 0; otherwise the 8 bytes of the previous message
    // would pass for new data.
    EXPECT_EQ(0, reader.GetDevice()->ReadBuffer(received, 64, 20, 10));
    EXPECT_EQ(0, received.GetLength());
}

TEST(CommObject, MailslotDevicesRefuseTheOtherDirection) {
    const std::string slot = UniqueSlot("unsupported");
    Cmm_Mail_Box_Server server;
    server.Attach(slot.c_str());
    Cmm_Mail_Box_Client client;
    client.Attach(slot.c_str());
    BYTE b = 0;
    Gfc_Buffer buffer;
    EXPECT_TRUE(ThrowsFrom<Exc_Not_Implemented>([&] { server.Write(&b, 1, 0); }, "cmmmbxsv"));
    EXPECT_TRUE(ThrowsFrom<Exc_Not_Implemented>([&] { server.WriteBuffer(buffer, 0); }, "cmmmbxsv"));
    EXPECT_TRUE(ThrowsFrom<Exc_Not_Implemented>([&] { server.AbortWrite(); }, "cmmmbxsv"));
    EXPECT_TRUE(ThrowsFrom<Exc_Not_Implemented>([&] { server.WaitForSendComplete(0); }, "cmmmbxsv"));
    EXPECT_TRUE(ThrowsFrom<Exc_Not_Implemented>([&] { server.HasLineError(); }, "cmmmbxsv"));
    EXPECT_TRUE(ThrowsFrom<Exc_Not_Implemented>([&] { client.Read(&b, 1, 0, 0); }, "cmmmbxcl"));
    EXPECT_TRUE(ThrowsFrom<Exc_Not_Implemented>([&] { client.ReadBuffer(buffer, 1, 0, 0); }, "cmmmbxcl"));
    EXPECT_TRUE(ThrowsFrom<Exc_Not_Implemented>([&] { client.AbortRead(); }, "cmmmbxcl"));
    // The client answers these two queries, although the server throws for the same calls.
    EXPECT_TRUE(client.WaitForSendComplete(0));
    EXPECT_FALSE(client.HasLineError());
    EXPECT_TRUE(server.AbortRead());
    client.Detach();
    server.Detach();
    EXPECT_FALSE(client.IsAttached());
    EXPECT_FALSE(server.IsAttached());
}

TEST(CommObject, WithoutADeviceTransfersAreRefusedAndFlushSucceeds) {
    Comm comm;
    BYTE b = 0;
    EXPECT_FALSE(comm.IsAttached());
    EXPECT_TRUE(comm.IsStopped());
    EXPECT_TRUE(comm.Flush(0));
    EXPECT_TRUE(comm.AbortRead());
    EXPECT_TRUE(comm.AbortWrite());
    EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>([&] { comm.Receive(&b, 1, 0, 0); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>([&] { comm.Send(&b, 1, 0); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>([&] { comm.StartComm(); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>([&] { comm.IsCommDeviceReliable(); }));
    // The cast picks the Cnt overload; a bare nullptr would also fit the overload that takes a
    // HANDLE.
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { comm.Attach(static_cast<Cnt*>(nullptr)); }));
    Recording_Cnt unattached;
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { comm.Attach(&unattached); }));
}

TEST(CommObject, AReliableDevicePassesBytesStraightThrough) {
    Comm comm;
    // The pointer is kept to inspect and change the device while the Comm uses it; the test
    // neither deletes it nor touches it after comm.Detach().
    auto* device = new Script_Device(true, B("scripted"));
    ASSERT_TRUE(comm.AttachDevice(device));
    EXPECT_FALSE(comm.IsStopped());
    EXPECT_TRUE(comm.IsCommDeviceReliable());
    EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>([&] { comm.AttachDevice(new Script_Device(true)); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>([&] { comm.Attach(CString("MBX_CLIENT x")); }));

    BYTE buffer[16] = {};
    EXPECT_EQ(8, comm.Receive(buffer, sizeof buffer, 0, 0));
    EXPECT_EQ(B("scripted"), Bytes(buffer, buffer + 8));
    EXPECT_EQ(3, comm.Send(Gfc_Buffer("out"), 0));
    EXPECT_EQ(B("out"), device->written);
    // Flush has to pass on the device's answer: with this flag cleared it reports false, even
    // though the Write before it took every byte.
    device->sendComplete = false;
    EXPECT_FALSE(comm.Flush(0));
    EXPECT_LT(comm.GetIdleTime(), 5000u);

    comm.Detach();
    EXPECT_FALSE(comm.IsAttached());
    EXPECT_TRUE(comm.IsStopped());
}

TEST(CommObject, AnUnreliableDeviceRunsThePacketLayerAndSerialHandlesMustBePorts) {
    Comm comm;
    ASSERT_TRUE(comm.AttachDevice(new Script_Device(false)));
    EXPECT_FALSE(comm.IsCommDeviceReliable());
    EXPECT_FALSE(comm.IsStopped());
    // The script is empty, so no reply ever arrives from a peer; the count of 3 means accepted for
    // sending, not delivered.
    EXPECT_EQ(3, comm.Send(Gfc_Buffer("out"), 1000)) << "taken by the send packet";
    comm.Detach();
    EXPECT_TRUE(comm.IsStopped());

    // The first two rows are refused as handles. The third is a genuine open handle to a file, so
    // it gets past that check and fails only when port properties are asked for. The file deletes
    // itself when its handle is closed at the end.
    const struct {
        const char* what;
        HANDLE handle;
        long code;
    } handles[] = {
        {"invalid", INVALID_HANDLE_VALUE, Comm_Serial_Error::kInvalidHandle},
        {"null", nullptr, Comm_Serial_Error::kInvalidHandle},
        {"a file", ::CreateFileA("kv-test-not-a-port.tmp", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr),
         Comm_Serial_Error::kPropertiesFailed},
    };
    for (const auto& h : handles) {
        SCOPED_TRACE(h.what);
        long code = -1;
        // Each handle is tried twice, once for the throwing file and once for the error code. That
        // works only if a failed Attach leaves the Comm detached and the caller's handle open: had
        // the first try closed the file, the second would no longer report kPropertiesFailed.
        EXPECT_TRUE(ThrowsFrom<Comm_Serial_Error>([&] { comm.Attach(h.handle); }, "commserl"));
        EXPECT_TRUE(ThrowsOwn<Comm_Serial_Error>([&] { comm.Attach(h.handle); }, [&](Comm_Serial_Error& e) { code = e.GetErrorCode(); }));
        EXPECT_EQ(h.code, code);
        EXPECT_FALSE(comm.IsAttached());
        EXPECT_TRUE(comm.IsStopped());
    }
    ::CloseHandle(handles[2].handle);
}
