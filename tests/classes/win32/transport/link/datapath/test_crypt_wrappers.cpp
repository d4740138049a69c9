/*
 * Checks the objects that hold CryptoAPI providers, keys and hashes, mostly against providers
 * installed on the machine. A test first opens a provider context and then makes its keys and
 * hashes from it. Copying or assigning a wrapper moves the handle and leaves the source empty, so
 * the ownership tests save raw handles beforehand and ask the system whether they still work. The
 * table of library functions is shared by all wrappers, so a test that changes the library name
 * has to put it back. Failures arrive as exceptions, which ThrowsOwn checks for type and content.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/exc_logic.h"
#include "classes/base/stm_ios_list.h"
#include "classes/win32/transport/crypt/crypt_api.h"
#include "classes/win32/transport/crypt/exc_crypt.h"
#include "classes/win32/records/filregis.h"
#include "crypt_test_support.h"
#include "gfc_test_support.h"
#include "scoped_stream_mode.h"

using kv_test::DeriveRc4;
using kv_test::kEnhancedProvider;
using kv_test::Text;
using kv_test::ThrowsOwn;
using kv_test::VerifyContext;

namespace {

std::string Hex(const Gfc_Buffer& buffer) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < buffer.GetLength(); ++i) {
        // The high half comes first, so the byte 0x3c gives 3 and then c.
        text += digits[buffer.GetData()[i] >> 4];
        text += digits[buffer.GetData()[i] & 15];
    }
    return text;
}

// Whether the system still accepts the key handle (a released handle is refused).
bool KeyHandleIsLive(HCRYPTKEY key) {
    BYTE data[4] = {1, 2, 3, 4};
    DWORD length = 4;
    // Suited to stream keys such as RC4: with the final flag FALSE, a block cipher would refuse
    // four bytes as an incomplete block. Each probe also moves the key's stream on by four bytes,
    // so a probed key no longer matches its peer for real data.
    return ::CryptEncrypt(key, 0, FALSE, 0, data, &length, 4) != FALSE;
}

}  // namespace

TEST(CryptApi, ALibraryWithoutTheHashFunctionsIsNotKeptAndTheNextUseTriesAgain) {
    Crypt_Api::SetLibraryName("kv_crypt_partial.dll");
    EXPECT_TRUE(ThrowsOwn<Exc_Crypt_Error>([] { VerifyContext(); },
                                           [](Exc_Crypt_Error& e) { EXPECT_EQ(CString("Crypto API"), e.GetMethod()); }));
    EXPECT_FALSE(Crypt_Api::IsLoaded());
    // GetModuleHandleA finds only modules that are loaded and adds no reference, so null shows
    // that the failed attempt also let go of the DLL.
    EXPECT_EQ(nullptr, ::GetModuleHandleA("kv_crypt_partial.dll"));

    // Null brings back the default library. The name is shared state, so without this later tests
    // would go on asking for the partial DLL.
    Crypt_Api::SetLibraryName(nullptr);
    Crypt_Provider provider = VerifyContext();
    EXPECT_FALSE(provider.IsEmpty());
    EXPECT_TRUE(Crypt_Api::IsLoaded());
}

TEST(CryptApi, TheLastUserUnloadsTheTable) {
    // The returned provider is destroyed at the end of this statement, yet the table stays loaded:
    // using the functions loads it, while unloading is tied to the user count.
    VerifyContext();
    ASSERT_TRUE(Crypt_Api::IsLoaded());
    Crypt_Api::AddUser();
    Crypt_Api::AddUser();
    Crypt_Api::RemoveUser();
    EXPECT_TRUE(Crypt_Api::IsLoaded());
    // The two users added above are now both gone, and it is this second removal, taking the count
    // from 1 to 0, that unloads the table.
    Crypt_Api::RemoveUser();
    EXPECT_FALSE(Crypt_Api::IsLoaded());
    EXPECT_EQ(0, Crypt_Api::GetUserCount());
}

TEST(CryptWrappers, CopiesAndAssignmentsMoveTheHandle) {
    Crypt_Provider provider = VerifyContext();
    Crypt_Key first, second;
    DeriveRc4(provider, "first", first);
    DeriveRc4(provider, "second", second);
    // The raw values are kept because a wrapper forgets its handle once it is moved or released,
    // and the checks below need the old ones.
    const HCRYPTKEY firstHandle = first.GetKey(), secondHandle = second.GetKey();

    // Assignment releases the target's old handle and empties the source, so assigning a key to
    // itself must be a special case or the key would be lost.
    first = first;
    EXPECT_EQ(firstHandle, first.GetKey());

    first = second;
    EXPECT_EQ(secondHandle, first.GetKey());
    EXPECT_TRUE(second.IsEmpty());
    // The key that was overwritten is released at once, while the moved one stays usable under its
    // new owner.
    EXPECT_FALSE(KeyHandleIsLive(firstHandle));
    EXPECT_TRUE(KeyHandleIsLive(secondHandle));

    Crypt_Key third(first);
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(secondHandle, third.GetKey());
    third.Release();
    EXPECT_FALSE(KeyHandleIsLive(secondHandle));

    Crypt_Provider moved(provider);
    EXPECT_TRUE(provider.IsEmpty());
    EXPECT_FALSE(moved.IsEmpty());
}

TEST(CryptWrappers, EmptyWrappersRefuseEveryOperation) {
    // The trace shows what; object is the handle member that the exception's record must name. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* what;
        const char* object;
        void (*call)();
    };
    const Case cases[] = {
        {"encrypt", "m_hKey", [] { Gfc_Buffer b("x"); Crypt_Key().Encrypt(b, FALSE, Crypt_Hash::Empty()); }},
        {"decrypt", "m_hKey", [] { Gfc_Buffer b("x"); Crypt_Key().Decrypt(b, FALSE, Crypt_Hash::Empty()); }},
        {"export", "m_hKey", [] { Crypt_Key().Export(Crypt_Key::Empty(), SIMPLEBLOB, 0); }},
        {"hash data", "m_hHash", [] { Crypt_Hash().HashData(Gfc_Buffer("x"), 0); }},
        {"hash value", "m_hHash", [] { Crypt_Hash().GetValue(); }},
        {"gen key", "m_hProv", [] { Crypt_Key k; Crypt_Provider().GenKey(k, CALG_RC4, 0); }},
        {"create hash", "m_hProv", [] { Crypt_Hash h; Crypt_Provider().CreateHash(h, CALG_MD5); }},
        {"derive", "m_hProv", [] { Crypt_Key k; Crypt_Provider().Derive_Key(Gfc_Buffer("x"), k, CALG_MD5, CALG_RC4, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>(c.call, [&](Exc_Invalid_State& e) {
            std::ostringstream record;
            // Labels are switched on for this stream so that the record spells out the member's
            // name. The entry is taken off again while the stream still exists.
            Stm_Ios_List::Add(record, Stm_Flag_Labels | Stm_Flag_Delimiters);
            e.WriteTo(record);
            Stm_Ios_List::Remove(record);
            EXPECT_NE(std::string::npos, record.str().find(c.object)) << record.str();
            EXPECT_NE(std::string::npos, record.str().find("Invalid handle state"));
        }));
    }
}

TEST(CryptWrappers, FailingCallsNameTheirOperation) {
    Crypt_Provider provider = VerifyContext();
    EXPECT_TRUE(ThrowsOwn<Exc_Crypt_Error>([] { Crypt_Provider::AcquireContext(nullptr, "No Such Provider", PROV_RSA_FULL, CRYPT_VERIFYCONTEXT); },
                                           [](Exc_Crypt_Error& e) {
                                               EXPECT_EQ(CString("AcquireContext"), e.GetMethod());
                                               EXPECT_NE(0ul, e.GetError());
                                           }));
    Crypt_Hash hash;
    // The provider knows no hash algorithm with this number, so the call fails although the
    // context itself is valid.
    EXPECT_TRUE(ThrowsOwn<Exc_Crypt_Error>([&] { provider.CreateHash(hash, 0x7777); },
                                           [](Exc_Crypt_Error& e) { EXPECT_EQ(CString("CreateHash"), e.GetMethod()); }));
    Crypt_Key key;
    // A key cannot be imported from a blob that is no key.
    EXPECT_TRUE(ThrowsOwn<Exc_Crypt_Error>([&] { provider.Import(key, Gfc_Buffer("not a key blob"), Crypt_Key::Empty(), 0); },
                                           [](Exc_Crypt_Error& e) { EXPECT_EQ(CString("Import"), e.GetMethod()); }));
}

TEST(CryptWrappers, Md5HashValueOfAKnownText) {
    Crypt_Provider provider = VerifyContext();
    Crypt_Hash hash;
    provider.CreateHash(hash, CALG_MD5);
    hash.HashData(Gfc_Buffer("abc"), 0);
    // This is the well-known MD5 test value for abc, so it checks the hashed bytes as well as
    // their order.
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", Hex(hash.GetValue()));
}

TEST(CryptWrappers, AKeyExportedFromOneProviderIsImportedByAnother) {
    Crypt_Provider sender = VerifyContext(MS_ENHANCED_PROV_A);
    Crypt_Provider receiver = VerifyContext(MS_STRONG_PROV_A);
    // The receiver's exchange key pair; its public half travels to the sender.
    Crypt_Key exchange;
    receiver.GenKey(exchange, CALG_RSA_KEYX, CRYPT_EXPORTABLE);
    Crypt_Key receiverPublic;
    // A public key is no secret, so its blob is exported and imported without a wrapping key,
    // which is what the empty keys say.
    sender.Import(receiverPublic, exchange.Export(Crypt_Key::Empty(), PUBLICKEYBLOB, 0), Crypt_Key::Empty(), 0);

    Crypt_Key session;
    DeriveRc4(sender, "session phrase", session);
    // A SIMPLEBLOB carries the session key encrypted with the receiver's public key, so the import
    // below needs the exchange pair with its private half. The export works only because DeriveRc4
    // makes its keys exportable.
    const Gfc_Buffer blob = session.Export(receiverPublic, SIMPLEBLOB, 0);
    Crypt_Key imported;
    receiver.Import(imported, blob, exchange, 0);

    Gfc_Buffer data("delivered in secret");
    session.Encrypt(data, FALSE, Crypt_Hash::Empty());
    EXPECT_NE("delivered in secret", Text(data));
    // The two handles keep separate RC4 states, both still at the start of the stream, so the
    // first decryption lines up with the first encryption.
    imported.Decrypt(data, FALSE, Crypt_Hash::Empty());
    EXPECT_EQ("delivered in secret", Text(data));
}

TEST(CryptWrappers, ABlockCipherGrowsTheBufferAndShrinksItBack) {
    Crypt_Provider provider = VerifyContext();
    Crypt_Key key;
    provider.Derive_Key(Gfc_Buffer("block"), key, CALG_MD5, CALG_RC2, 0);
    Gfc_Buffer data("ten bytes!");
    key.Encrypt(data, TRUE, Crypt_Hash::Empty());
    // RC2 works in blocks of 8 bytes, so the final call pads 10 bytes to 16; decrypting with the
    // final flag strips the 6 padding bytes again.
    EXPECT_EQ(16, data.GetLength());
    key.Decrypt(data, TRUE, Crypt_Hash::Empty());
    EXPECT_EQ("ten bytes!", Text(data));
}

TEST(CryptWrappers, TheProviderListComesFromTheRegistry) {
    // A provider named in the registry that is not installed is left out.
    const CString bogus = CString(Crypt_Provider::ProvidersKey) + "\\Kestravon Test Missing Provider";
    Fil_Registry key(false);
    // Creating a key under HKEY_LOCAL_MACHINE needs administrative rights; without them the test
    // stops here.
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_LOCAL_MACHINE, bogus));
    key.Close();

    Gfc_Link_List<CString> providers;
    // The list starts with an entry that is no provider, so the comparison below also proves that
    // GetProviderList discards old content.
    providers.AddTail("left over");
    Crypt_Provider::GetProviderList(providers, PROV_RSA_FULL);

    // Independently: every sub-key that gives a verify-only context, in the registry's order.
    std::vector<std::string> expected;
    HKEY list = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, Crypt_Provider::ProvidersKey, 0, KEY_READ, &list));
    char name[256];
    for (DWORD index = 0;; ++index) {
        // The call overwrites length with the size of the name it returned, so it has to be set to
        // the full buffer again for each sub-key.
        DWORD length = sizeof name;
        if (::RegEnumKeyExA(list, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HCRYPTPROV context = 0;
        if (::CryptAcquireContextA(&context, nullptr, name, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
            expected.push_back(name);
            ::CryptReleaseContext(context, 0);
        }
    }
    ::RegCloseKey(list);
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, bogus);

    std::vector<std::string> got;
    for (int i = 0; i < providers.GetCount(); ++i) got.push_back(static_cast<const char*>(providers.GetAt(i)));
    EXPECT_EQ(expected, got);
    EXPECT_NE(got.end(), std::find(got.begin(), got.end(), std::string(kEnhancedProvider)));
    EXPECT_EQ(got.end(), std::find(got.begin(), got.end(), std::string("Kestravon Test Missing Provider")));
}

TEST(CryptWrappers, TheProviderCheckAnswersTrueWhenKeysCanBeMade) {
    EXPECT_TRUE(Crypt_Provider::CanDeriveConnectionKeys(kEnhancedProvider));
    EXPECT_TRUE(Crypt_Provider::CanDeriveConnectionKeys(MS_DEF_PROV_A));
    // AcquireContext throws for this name, but the check turns that into a plain false.
    EXPECT_FALSE(Crypt_Provider::CanDeriveConnectionKeys("No Such Provider"));
}

TEST(CryptWrappers, KeySetsTakeOverTheirKeysAndClearReleasesThem) {
    Crypt_Key_Set set = kv_test::KeySet("one", "two");
    EXPECT_TRUE(set.HasBothKeys());
    const HCRYPTKEY sending = set.GetSendingKey().GetKey();
    Crypt_Key_Set other;
    EXPECT_FALSE(other.HasBothKeys());
    // The assignment moves the whole set, provider included, and the sending key keeps the same
    // handle.
    other = set;
    EXPECT_FALSE(set.HasBothKeys());
    EXPECT_TRUE(set.GetProvider().IsEmpty());
    EXPECT_EQ(sending, other.GetSendingKey().GetKey());
    other.Clear();
    EXPECT_FALSE(other.HasBothKeys());
    EXPECT_FALSE(KeyHandleIsLive(sending));
}

TEST(ExcCryptError, RecordHoldsTheOperationAndTheSystemErrorAfterTheBasePart) {
    // NTE_BAD_KEY is a negative HRESULT; the cast makes it 2148073475, the decimal form looked for
    // in the log text below.
    Exc_Crypt_Error error("Encrypt", static_cast<unsigned long>(NTE_BAD_KEY));
    EXPECT_EQ(CString("Exc_Crypt_Error"), CString(error.GetClassName()));
    EXPECT_EQ(CString("Win32 Crypto API error"), error.GetDescription());
    EXPECT_FALSE(error.GetErrorDescription().IsEmpty());

    // The log's form shows the labels and their order.
    std::ostringstream log;
    {
        kv_test::ScopedStreamMode mode(log, kv_test::kLogFlags);
        error.WriteTo(log);
    }
    const std::string text = log.str();
    const std::size_t method = text.find("\nMethod");
    EXPECT_LT(text.find("Exception"), method) << text;
    // Each search starts at the Method label, so an equal label in the base part before it cannot
    // be taken for the one meant.
    EXPECT_LT(method, text.find("\nError", method)) << text;
    EXPECT_LT(text.find("\nError", method), text.find("\nDescription", method)) << text;
    EXPECT_NE(std::string::npos, text.find(std::to_string(static_cast<unsigned long>(NTE_BAD_KEY))));

    // The record form reads back what was written.
    std::stringstream record;
    kv_test::ScopedStreamMode mode(record, Stm_Flag_Delimiters | Stm_Flag_Versioned);
    error.WriteTo(record);
    Exc_Crypt_Error read;
    read.ReadFrom(record);
    EXPECT_FALSE(record.fail()) << record.str();
    EXPECT_EQ(CString("Encrypt"), read.GetMethod());
    EXPECT_EQ(static_cast<unsigned long>(NTE_BAD_KEY), read.GetError());
    EXPECT_EQ(error.GetErrorDescription(), read.GetErrorDescription());
}
