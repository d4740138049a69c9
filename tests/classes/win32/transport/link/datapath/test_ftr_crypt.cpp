#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "classes/win32/transport/crypt/ftr_crypt.h"
#include "crypt_test_support.h"
#include "memory_stage.h"

using kv_test::KeySet;
using kv_test::MemoryStage;

namespace {

std::string CipherPattern(int length) {
    std::string text(length, '\0');
    for (int i = 0; i < length; ++i) text[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    return text;
}

// RC4 of the data with the key derived from the phrase, by the system's own calls.
std::string EncryptedBySystem(const char* phrase, const std::string& data) {
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    HCRYPTKEY key = 0;
    std::string out = data;
    DWORD length = static_cast<DWORD>(out.size());
    const bool done = ::CryptAcquireContextA(&provider, nullptr, kv_test::kEnhancedProvider, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
                      ::CryptCreateHash(provider, CALG_MD5, 0, 0, &hash) &&
                      ::CryptHashData(hash, reinterpret_cast<const BYTE*>(phrase), static_cast<DWORD>(strlen(phrase)), 0) &&
                      ::CryptDeriveKey(provider, CALG_RC4, hash, CRYPT_EXPORTABLE, &key) &&
                      ::CryptEncrypt(key, 0, FALSE, 0, reinterpret_cast<BYTE*>(&out[0]), &length, length);
    EXPECT_TRUE(done);
    if (key) ::CryptDestroyKey(key);
    if (hash) ::CryptDestroyHash(hash);
    if (provider) ::CryptReleaseContext(provider, 0);
    return out;
}

}  // namespace

TEST(FtrCrypt, SplitWritesGiveTheSameCipherBytesAsOneWrite) {
    const std::string data = CipherPattern(5000);
    const std::string expected = EncryptedBySystem("sending", data);
    ASSERT_NE(data, expected);

    struct Case {
        const char* what;
        std::vector<int> pieces;
    };
    const Case cases[] = {{"one write", {5000}}, {"two", {1, 4999}}, {"many", {7, 1000, 1, 2048, 1944}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStage sink;
        Ftr_Crypt crypt(&sink);
        Crypt_Key_Set keys = KeySet("sending", "receiving");
        crypt.SetKeys(keys);
        EXPECT_TRUE(crypt.IsEncrypting());
        EXPECT_FALSE(keys.HasBothKeys());
        int at = 0;
        for (int piece : c.pieces) {
            EXPECT_EQ(piece, crypt.Write(data.data() + at, piece));
            at += piece;
        }
        EXPECT_EQ(expected, sink.written);
    }
}

// The link's send thread has its own blocks encrypted where they lie, between writes through
// the stream: the cipher runs on across both, so the wire holds what one write of everything
// would have put there. Before the keys, blocks stay in clear.
TEST(FtrCrypt, OwnBlocksEncryptedInPlaceContinueTheCipherOfWrites) {
    const std::string data = CipherPattern(9000);
    const std::string expected = EncryptedBySystem("sending", data);
    MemoryStage sink;
    Ftr_Crypt crypt(&sink);
    std::string clear = data.substr(0, 100);
    crypt.EncryptOwnBlock(reinterpret_cast<BYTE*>(&clear[0]), 100);
    EXPECT_EQ(data.substr(0, 100), clear);

    Crypt_Key_Set keys = KeySet("sending", "receiving");
    crypt.SetKeys(keys);
    crypt.Write(data.data(), 1000);
    std::string block = data.substr(1000, 5000);
    crypt.EncryptOwnBlock(reinterpret_cast<BYTE*>(&block[0]), 5000);
    sink.written += block;
    crypt.EncryptOwnBlock(reinterpret_cast<BYTE*>(&block[0]), 0);
    crypt.Write(data.data() + 6000, 3000);
    EXPECT_EQ(expected, sink.written);
}

// Reads decrypt in the reader's buffer: the clear bytes, however the next stage cuts them.
TEST(FtrCrypt, ReadsDecryptInTheReadersBufferWhateverThePieces) {
    const std::string data = CipherPattern(7000);
    for (int piece : {1, 333, 2048, 7000}) {
        SCOPED_TRACE(piece);
        MemoryStage source;
        source.source = EncryptedBySystem("receiving", data);
        source.piece = piece;
        Ftr_Crypt crypt(&source);
        Crypt_Key_Set keys = KeySet("sending", "receiving");
        crypt.SetKeys(keys);
        std::string read;
        char buffer[4096];
        for (int n; (n = crypt.Read(buffer, sizeof buffer)) > 0;) read.append(buffer, n);
        EXPECT_EQ(data, read);
    }
}

TEST(FtrCrypt, TwoStagesWithSwappedKeysUnderstandEachOther) {
    MemoryStage wire;
    Ftr_Crypt local(&wire), remote(&wire);
    Crypt_Key_Set localKeys = KeySet("a to b", "b to a"), remoteKeys = KeySet("b to a", "a to b");
    local.SetKeys(localKeys);
    remote.SetKeys(remoteKeys);

    const std::string message = CipherPattern(3000);
    local.Write(message.data(), 1000);
    local.Write(message.data() + 1000, 2000);
    wire.source = wire.written;
    wire.piece = 700;  // the peer reads in pieces of its own
    std::string read;
    char buffer[1024];
    while (int count = remote.Read(buffer, sizeof buffer)) read.append(buffer, count);
    EXPECT_EQ(message, read);
}

TEST(FtrCrypt, BytesBeforeTheKeysPassInClear) {
    MemoryStage wire;
    Ftr_Crypt local(&wire), remote(&wire);
    EXPECT_FALSE(local.IsEncrypting());
    local.Write("hello", 5);
    EXPECT_EQ("hello", wire.written);

    Crypt_Key_Set localKeys = KeySet("up", "down"), remoteKeys = KeySet("down", "up");
    local.SetKeys(localKeys);
    local.Write("secret", 6);
    EXPECT_EQ("hello" + EncryptedBySystem("up", "secret"), wire.written);

    // The peer reads the clear part before it sets its keys, the rest after.
    wire.source = wire.written;
    char buffer[16];
    EXPECT_EQ(5, remote.Read(buffer, 5));
    EXPECT_EQ("hello", std::string(buffer, 5));
    remote.SetKeys(remoteKeys);
    EXPECT_EQ(6, remote.Read(buffer, sizeof buffer));
    EXPECT_EQ("secret", std::string(buffer, 6));

    // Clearing the keys goes back to clear data.
    local.ClearKeys();
    EXPECT_FALSE(local.IsEncrypting());
    wire.written.clear();
    local.Write("plain", 5);
    EXPECT_EQ("plain", wire.written);
}

TEST(FtrCrypt, ASetWithOneKeyMissingLeavesTheStageInClear) {
    MemoryStage wire;
    Ftr_Crypt crypt(&wire);
    Crypt_Provider provider = kv_test::VerifyContext();
    Crypt_Key sending, none;
    kv_test::DeriveRc4(provider, "only one", sending);
    Crypt_Key_Set half(provider, sending, none);
    crypt.SetKeys(half);
    EXPECT_FALSE(crypt.IsEncrypting());
    crypt.Write("clear", 5);
    EXPECT_EQ("clear", wire.written);
}

// The link writes from its send thread while its receive thread reads: each direction keeps
// its own buffer and its own cipher state.
TEST(FtrCrypt, OneThreadWritesWhileAnotherReads) {
    const std::string outgoing = CipherPattern(200000), incoming = CipherPattern(150000).substr(3) + "end";
    MemoryStage sink, source;
    source.source = EncryptedBySystem("in", incoming);
    source.piece = 333;
    Ftr_Crypt crypt;
    crypt.SetPushNext(&sink);
    crypt.SetPullNext(&source);
    Crypt_Key_Set keys = KeySet("out", "in");
    crypt.SetKeys(keys);

    std::thread writer([&] {
        for (std::size_t at = 0; at < outgoing.size(); at += 1000) crypt.Write(outgoing.data() + at, 1000);
    });
    std::string read;
    char buffer[512];
    while (int count = crypt.Read(buffer, sizeof buffer)) read.append(buffer, count);
    writer.join();
    EXPECT_EQ(incoming, read);
    EXPECT_EQ(EncryptedBySystem("out", outgoing), sink.written);
}
