// The security record as it travels: the key-exchange public key goes out in both key
// positions (the signature key never leaves the PC, and peers read exactly this layout); a
// reader takes the exchange key from those positions and leaves the signature key empty; a
// record of another version fails the stream and changes nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/stm_flags.h"
#include "classes/scoped_stream_mode.h"
#include "conversations/security_info_exchange.h"

namespace kv_test {
namespace {

constexpr unsigned long kWireFlags = Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_Comm;

std::string BytesOf(const Gfc_Buffer& buffer) {
    return buffer.GetLength() ? std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength())
                              : std::string();
}

Gfc_Buffer BufferOf(const std::string& bytes) { return Gfc_Buffer(bytes.data(), static_cast<int>(bytes.size())); }

TEST(SecurityInfoExchange, WritesTheExchangeKeyInBothKeyPositionsAndNeverTheSignatureKey) {
    Security_Info_Exchange record;
    record.method = 3;
    record.providerName = "Prov";
    record.providerVersion = "2.0";
    record.exchangeKey = BufferOf(std::string("EX)\0K", 5));  // blobs are raw bytes
    record.signatureKey = BufferOf("SIGNATURE");
    record.accepting = false;
    std::ostringstream os;
    ScopedStreamMode mode(os, kWireFlags);
    record.Write(os);
    const char expected[] = "< 1 >3 ,(4 ,0 ,Prov) ,(3 ,0 ,2.0) ,(5 ,EX)\0K) ,(5 ,EX)\0K) ,0 ,(1 ,0 ,1))";
    EXPECT_EQ(os.str(), std::string(expected, sizeof expected - 1));
    EXPECT_EQ(os.str().find("SIGNATURE"), std::string::npos);
}

TEST(SecurityInfoExchange, AReaderTakesTheExchangeKeyAndLeavesTheSignatureKeyEmpty) {
    struct Case {
        const char* what;
        std::string wire;
        bool good;
        std::string exchangeKey;
    } cases[] = {
        {"as written", "< 1 >3 ,(4 ,0 ,Prov) ,(3 ,0 ,2.0) ,(4 ,EXCH) ,(4 ,EXCH) ,0 ,(1 ,0 ,1))", true, "EXCH"},
        // Both positions go into the exchange key: the second one stays.
        {"two keys", "< 1 >3 ,(4 ,0 ,Prov) ,(3 ,0 ,2.0) ,(4 ,AAAA) ,(4 ,BBBB) ,0 ,(1 ,0 ,1))", true, "BBBB"},
        {"another version", "< 2 >3 ,(4 ,0 ,Prov) ,(3 ,0 ,2.0) ,(4 ,EXCH) ,(4 ,EXCH) ,0 ,(1 ,0 ,1))", false, "old"},
        {"cut short", "< 1 >3 ,(4 ,0 ,Prov) ,(3 ,0 ,2.0) ,(4 ,EXCH) ,(4 ,EX", false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Security_Info_Exchange record;
        record.exchangeKey = BufferOf("old");
        record.signatureKey = BufferOf("old signature");
        std::istringstream is(c.wire);
        ScopedStreamMode mode(is, kWireFlags);
        record.Read(is);
        EXPECT_EQ(static_cast<bool>(is), c.good);
        EXPECT_EQ(BytesOf(record.exchangeKey), c.exchangeKey);
        if (!c.good) {
            // A failed read leaves the record as it was.
            EXPECT_EQ(BytesOf(record.signatureKey), "old signature");
            continue;
        }
        EXPECT_EQ(BytesOf(record.signatureKey), "");
        EXPECT_EQ(record.method, 3);
        EXPECT_EQ(std::string(record.providerName), "Prov");
        EXPECT_EQ(std::string(record.providerVersion), "2.0");
        EXPECT_FALSE(record.accepting);
        EXPECT_EQ(std::string(record.revision), "1");
    }
}

}  // namespace
}  // namespace kv_test
