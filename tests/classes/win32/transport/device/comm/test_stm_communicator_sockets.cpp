// Two connection streams over a real loopback connection, each end a communications object
// over the telnet device: records cross in clear and then encrypted, where the cipher bytes
// hold every value, 0xFF (doubled on the wire by the telnet device) among them.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "classes/base/gfcbuffr.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "comm_test_support.h"

using namespace kv_test;

namespace {

// The same phrase yields the same key, so the two ends must name their phrases crosswise: one
// end's sending phrase is the other's receiving phrase.
Crypt_Key_Set KeysFrom(const char* sending, const char* receiving) {
    Crypt_Provider provider =
        Crypt_Provider::AcquireContext(nullptr, MS_ENHANCED_PROV_A, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
    Crypt_Key sendingKey, receivingKey;
    provider.Derive_Key(Gfc_Buffer(sending), sendingKey, CALG_MD5, CALG_RC4, CRYPT_EXPORTABLE);
    provider.Derive_Key(Gfc_Buffer(receiving), receivingKey, CALG_MD5, CALG_RC4, CRYPT_EXPORTABLE);
    return Crypt_Key_Set(provider, sendingKey, receivingKey);
}

// The step of 7 is odd, so any 256 bytes in a row hold all 256 values: index 36 gives 252, index
// 37 gives 259, which wraps to 3, and 0xFF first comes at index 73.
std::string AllByteValues(int length) {
    std::string text(length, '\0');
    for (int i = 0; i < length; ++i) text[i] = static_cast<char>((i * 7) & 0xFF);
    return text;
}

void Send(std::ostream& os, int id, const std::string& payload) {
    // The length goes in explicitly because a payload may hold zero bytes. The flush pushes the
    // record out, so the peer's Receive is not left waiting for it.
    os << Stm_OutVersion(1) << Stm_OutOpen << id << Stm_OutSeparator << Gfc_Buffer(payload.data(), static_cast<int>(payload.size()))
       << Stm_OutClose << std::flush;
}

// Takes the fields in the order Send writes them. The payload is overwritten even after a stream
// failure, so use it only when the result is true.
bool Receive(std::istream& is, int& id, std::string& payload) {
    int version = 0;
    Gfc_Buffer buffer;
    is >> Stm_InVersion(version) >> Stm_InOpen >> id >> Stm_InSeparator >> buffer >> Stm_InClose;
    payload.assign(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
    return is.good() && version == 1;
}

}  // namespace

TEST(ConnectionStreamOverSockets, RecordsCrossInClearAndEncryptedBothWays) {
    Loopback_Pair pair;
    Pump_Thread pump;
    Comm left, right;
    const SOCKET leftSocket = pair.TakeA(), rightSocket = pair.b;
    pump.Run([&] {
        left.Attach(leftSocket);
        right.Attach(rightSocket);
    });
    {
        // The inner scope ends the streams before the Comm objects they were opened on are
        // detached.
        Stm_Communicator a, b;
        a.Open(&left);
        b.Open(&right);
        a << Stm_CommReceiveTimeout(10000);
        b << Stm_CommReceiveTimeout(10000);

        int id = 0;
        std::string payload;
        Send(a, 1, "hello in clear");
        ASSERT_TRUE(Receive(b, id, payload));
        EXPECT_EQ(1, id);
        EXPECT_EQ("hello in clear", payload);

        Crypt_Key_Set keysA = KeysFrom("a to b", "b to a"), keysB = KeysFrom("b to a", "a to b");
        // Receive has already taken the whole clear record, so no clear bytes are under way when
        // the keys change.
        a.SetKeys(keysA);
        b.SetKeys(keysB);
        const std::string big = AllByteValues(40000);
        // Both ways at once: a reader on one thread, the writer on another.
        std::thread writer([&] { Send(b, 3, big); });
        Send(a, 2, big);
        ASSERT_TRUE(Receive(b, id, payload));
        EXPECT_EQ(2, id);
        EXPECT_TRUE(payload == big);
        ASSERT_TRUE(Receive(a, id, payload));
        writer.join();
        EXPECT_EQ(3, id);
        EXPECT_TRUE(payload == big);
        a.Close();
        b.Close();
    }
    pump.Run([&] {
        left.Detach();
        right.Detach();
    });
    ::closesocket(leftSocket);
}
