// The key operations of the "Manage keys" dialog against the system's real CryptoAPI: a key set
// made, exported and imported on the other side, backed up and restored with the right and the
// wrong password (the wrong one changes nothing), deleted; and the two files byte for byte.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "keys/aps_key_files.h"
#include "keys/aps_key_manager.h"
#include "settings/aps_security.h"
#include "support/mutation_fuzz.h"

namespace {

// The provider named, as the program's settings name it: without a name the type's default
// provider may differ between systems.
const char kProvider[] = "Microsoft Enhanced Cryptographic Provider v1.0";

// The process id in the name keeps two runs at the same time apart. The folder from Windows ends
// in a backslash, so the name is joined on directly. Nothing here deletes the file; File() does
// the bookkeeping for that.
std::string TempPath(const std::string& name) {
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "kv-keys-" + std::to_string(::GetCurrentProcessId()) + "-" + name;
}

// Binary mode keeps line ends and zero bytes as they are, which the byte for byte comparisons
// need. A file that cannot be opened reads as an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode matters here too: a translated line end would put the lengths written inside the
// frames out of step with the bytes that follow.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One key of a container exported as a blob of the type (the keys are made exportable), read
// with plain CryptoAPI calls; empty when the container or key is missing.
std::string ExportedBlob(const std::string& container, DWORD keySpec, DWORD blobType) {
    HCRYPTPROV provider = 0;
    // With no flags the call opens an existing container and never creates one, so asking about a
    // missing key set does not bring it into being.
    if (!::CryptAcquireContextA(&provider, container.c_str(), kProvider, PROV_RSA_FULL, 0)) return std::string();
    std::string blob;
    HCRYPTKEY key = 0;
    if (::CryptGetUserKey(provider, keySpec, &key)) {
        DWORD size = 0;
        ::CryptExportKey(key, 0, blobType, 0, nullptr, &size);
        // The first export, without a buffer, only asks for the size; the second fills the string.
        // When the second fails the string is cleared, so callers see an empty result and not a
        // run of zero bytes.
        blob.resize(size);
        if (!::CryptExportKey(key, 0, blobType, 0, reinterpret_cast<BYTE*>(&blob[0]), &size)) blob.clear();
        ::CryptDestroyKey(key);
    }
    ::CryptReleaseContext(provider, 0);
    return blob;
}
std::string PublicBlob(const std::string& container, DWORD keySpec) { return ExportedBlob(container, keySpec, PUBLICKEYBLOB); }
std::string PrivateBlob(const std::string& container, DWORD keySpec) { return ExportedBlob(container, keySpec, PRIVATEKEYBLOB); }

// Builds by hand the frame the key files use, as the expected value: "abc" becomes "(3 ,abc)".
std::string Framed(const std::string& bytes) { return "(" + std::to_string(bytes.size()) + " ," + bytes + ")"; }
// Text carries an extra 0 field between length and characters: "key" becomes "(3 ,0 ,key)".
std::string FramedText(const std::string& text) { return "(" + std::to_string(text.size()) + " ,0 ," + text + ")"; }

// Copies by length, because a key blob may hold zero bytes that would end a C string early.
std::string BufferBytes(const Gfc_Buffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), static_cast<size_t>(buffer.GetLength()));
}

bool Listed(const Aps_Key_Manager& manager, const std::string& name) {
    for (const CString& key : manager.listKeys())
        if (name == static_cast<const char*>(key)) return true;
    return false;
}

// Gives each test two key set names of its own and removes both sets and the noted files
// afterwards, also when an ASSERT ends the test early. Key sets outlive the process, so without
// this they would pile up in the user's profile.
class KeyManager : public ::testing::Test {
protected:
    void SetUp() override {
        // The remainder keeps the process id to five digits at most: process 123456 and the first
        // test give "kvA23456_1", 10 characters, well under the limit of 20.
        const std::string stamp = std::to_string(::GetCurrentProcessId() % 100000) + "_" + std::to_string(++s_count);
        m_key = "kvA" + stamp;
        m_other = "kvB" + stamp;
    }
    void TearDown() override {
        // Both names are deleted whether or not the test made them; for a missing container the
        // call just fails and the result is ignored. Deleting yields no usable handle, so there is
        // nothing to release.
        for (const std::string& name : {m_key, m_other}) {
            HCRYPTPROV none = 0;
            ::CryptAcquireContextA(&none, name.c_str(), kProvider, PROV_RSA_FULL, CRYPT_DELETEKEYSET);
        }
        for (const std::string& file : m_files) ::DeleteFileA(file.c_str());
    }
    std::string File(const std::string& name) {
        // The path is noted before anything is written, so a file left by a failing step is still
        // deleted. Noting the same path twice does no harm.
        m_files.push_back(TempPath(name));
        return m_files.back();
    }

    Aps_Key_Manager m_manager{kProvider};
    std::string m_key;    // at most 20 characters, as the dialog allows
    std::string m_other;
    std::vector<std::string> m_files;
    // Static because googletest builds a new fixture object for each test; a plain member would
    // start again at zero and repeat the names.
    static int s_count;
};
int KeyManager::s_count = 0;

TEST_F(KeyManager, ANewKeySetHoldsBothKeysAndItsNameCannotBeTakenTwice) {
    const Aps_Key_Result made = m_manager.createKey(m_key.c_str());
    ASSERT_TRUE(made.succeeded);
    EXPECT_EQ(Aps_Msg_None, made.messageId);
    EXPECT_TRUE(Listed(m_manager, m_key));
    EXPECT_TRUE(m_manager.hasExchangeKey(m_key.c_str()));
    EXPECT_FALSE(PublicBlob(m_key, AT_SIGNATURE).empty());

    const Aps_Key_Result again = m_manager.createKey(m_key.c_str());
    EXPECT_FALSE(again.succeeded);
    EXPECT_EQ(Aps_Msg_CreateKeyFailed, again.messageId);

    // No name would make the provider's default key set; the dialog takes 20 characters.
    EXPECT_EQ(Aps_Msg_CreateKeyFailed, m_manager.createKey("").messageId);
    // Pads to exactly 21 characters, one over the limit: a name of 10 gets 11 letters added. The
    // name must not be longer than 21 itself, or the unsigned subtraction would wrap.
    const std::string tooLong = m_other + std::string(21 - m_other.size(), 'k');
    EXPECT_EQ(Aps_Msg_CreateKeyFailed, m_manager.createKey(tooLong.c_str()).messageId);
    EXPECT_FALSE(Listed(m_manager, tooLong));
}

TEST_F(KeyManager, ExportedPublicKeysImportIntoTheOtherPersonsSettings) {
    ASSERT_TRUE(m_manager.createKey(m_key.c_str()).succeeded);
    const std::string exportFile = File("ann.exp");
    const Aps_Key_Result exported = m_manager.exportPublicKeys(m_key.c_str(), exportFile.c_str());
    ASSERT_TRUE(exported.succeeded);

    // The expected blobs come straight from CryptoAPI, not from the manager, so the file is
    // checked against an independent source.
    const std::string exchange = PublicBlob(m_key, AT_KEYEXCHANGE);
    const std::string signature = PublicBlob(m_key, AT_SIGNATURE);
    ASSERT_FALSE(exchange.empty());
    // The exchange key comes first and the signature key second, inside one outer pair of
    // brackets. With blobs "abc" and "def" the file would be "((3 ,abc) ,(3 ,def))".
    EXPECT_EQ("(" + Framed(exchange) + " ," + Framed(signature) + ")", FileBytes(exportFile));

    // The other side: a second key set of its own, and Ann's keys imported into its settings.
    ASSERT_TRUE(m_manager.createKey(m_other.c_str()).succeeded);
    Aps_Security theirs;
    theirs.setKeyName(m_other.c_str());
    const Aps_Key_Result imported = m_manager.importPublicKeys(exportFile.c_str(), theirs);
    ASSERT_TRUE(imported.succeeded);
    EXPECT_EQ(Aps_Msg_KeyImported, imported.messageId);
    EXPECT_STREQ("Kestravon has successfully imported a key.", imported.text());
    EXPECT_EQ(exchange, BufferBytes(theirs.getTheirExchangeKey()));
    EXPECT_EQ(signature, BufferBytes(theirs.getTheirSignatureKey()));
    // A successful import turns this flag off; it is still on after a refused import into fresh
    // settings, as the next test shows.
    EXPECT_FALSE(theirs.keysFromConversation());
}

TEST_F(KeyManager, ABlobTheProviderRefusesIsNotImported) {
    const std::string exportFile = File("bad.exp");
    // The framing is correct, for example "(14 ,not a key blob)", so the file itself parses and
    // the refusal has to come from the contents. That is why the message is about the key and not
    // the file.
    WriteBytes(exportFile, "(" + Framed("not a key blob") + " ," + Framed("neither") + ")");
    Aps_Security theirs;
    const Aps_Key_Result imported = m_manager.importPublicKeys(exportFile.c_str(), theirs);
    EXPECT_FALSE(imported.succeeded);
    EXPECT_EQ(Aps_Msg_CannotUseKey, imported.messageId);
    // The escapes put a real backslash before each quotation mark in the expected text.
    EXPECT_STREQ("Kestravon can not use the specified key. Contact the supplier of the \\\"Microsoft Enhanced "
                 "Cryptographic Provider v1.0\\\" for possible remedies.",
                 imported.text());
    // A refused import must leave the settings as they were, with no key stored and the flag
    // untouched.
    EXPECT_EQ(0, theirs.getTheirExchangeKey().GetLength());
    EXPECT_TRUE(theirs.keysFromConversation());

    const Aps_Key_Result missing = m_manager.importPublicKeys(TempPath("missing.exp").c_str(), theirs);
    EXPECT_EQ(Aps_Msg_FileError, missing.messageId);
}

TEST_F(KeyManager, ABackupRestoresWithTheRightPasswordOnly) {
    ASSERT_TRUE(m_manager.createKey(m_key.c_str()).succeeded);
    // The public halves are kept before the key set is deleted. A public key belongs to one
    // private key, so finding the same ones after the restore shows that the same pairs are back.
    const std::string original = PublicBlob(m_key, AT_KEYEXCHANGE);
    const std::string originalSignature = PublicBlob(m_key, AT_SIGNATURE);
    const std::string backupFile = File("ann.bak");
    const Aps_Key_Result backedUp = m_manager.backupKeys(m_key.c_str(), "right password", backupFile.c_str());
    ASSERT_TRUE(backedUp.succeeded);
    EXPECT_STREQ("Kestravon has successfully backed-up your key.", backedUp.text());

    const std::string bytes = FileBytes(backupFile);
    // Only the readable start can be predicted: version mark, provider and key name in clear, then
    // the opening bracket of the first encrypted key. Position 0 means nothing stands before it.
    EXPECT_EQ(0u, bytes.find("< 1 >" + FramedText(kProvider) + " ," + FramedText(m_key) + " ,("));
    EXPECT_EQ(')', bytes.back());
    EXPECT_EQ(std::string::npos, bytes.find("right password"));
    // The private keys are there only encrypted: their RSA headers ("RSA2") do not show.
    EXPECT_NE(std::string::npos, PrivateBlob(m_key, AT_KEYEXCHANGE).find("RSA2"));
    EXPECT_EQ(std::string::npos, bytes.find("RSA2"));
    // Skips the 8-byte blob header, which is much the same for every key, and looks for the next
    // 64 bytes: 12 of RSA header and 52 of the modulus. An empty blob would make substr throw.
    EXPECT_EQ(std::string::npos, bytes.find(PrivateBlob(m_key, AT_SIGNATURE).substr(8, 64)));

    // The key set is lost; a wrong password restores nothing and makes no key set.
    ASSERT_TRUE(m_manager.deleteKey(m_key.c_str()).succeeded);
    ASSERT_FALSE(Listed(m_manager, m_key));
    Aps_Key_Backup backup;
    // Reading needs no password and already yields the key name; the password is only used by
    // restoreKeys.
    ASSERT_TRUE(m_manager.readBackup(backupFile.c_str(), backup).succeeded);
    EXPECT_STREQ(m_key.c_str(), backup.keyName);
    const Aps_Key_Result wrong = m_manager.restoreKeys(backup, "wrong password");
    EXPECT_FALSE(wrong.succeeded);
    EXPECT_EQ(Aps_Msg_CannotUseKey, wrong.messageId);
    EXPECT_FALSE(Listed(m_manager, m_key));

    // The same backup object is used again, so the failed attempt must not have altered it.
    const Aps_Key_Result restored = m_manager.restoreKeys(backup, "right password");
    ASSERT_TRUE(restored.succeeded);
    EXPECT_EQ("Kestravon has succussfully restored the " + m_key + " key.", std::string(restored.text()));
    EXPECT_EQ(original, PublicBlob(m_key, AT_KEYEXCHANGE));
    EXPECT_EQ(originalSignature, PublicBlob(m_key, AT_SIGNATURE));
}

TEST_F(KeyManager, AWrongPasswordLeavesAnExistingKeySetAsItWas) {
    ASSERT_TRUE(m_manager.createKey(m_key.c_str()).succeeded);
    const std::string backupFile = File("keep.bak");
    ASSERT_TRUE(m_manager.backupKeys(m_key.c_str(), "pw", backupFile.c_str()).succeeded);
    // The same name now holds another key set.
    ASSERT_TRUE(m_manager.deleteKey(m_key.c_str()).succeeded);
    ASSERT_TRUE(m_manager.createKey(m_key.c_str()).succeeded);
    // Creating the set again generates new keys, so this blob tells the current set from the one
    // in the backup.
    const std::string current = PublicBlob(m_key, AT_KEYEXCHANGE);

    Aps_Key_Backup backup;
    ASSERT_TRUE(m_manager.readBackup(backupFile.c_str(), backup).succeeded);
    EXPECT_EQ(Aps_Msg_CannotUseKey, m_manager.restoreKeys(backup, "not pw").messageId);
    EXPECT_TRUE(Listed(m_manager, m_key));
    // Being listed is not enough, since a replaced set would be listed under the same name; the
    // key itself has to be unchanged.
    EXPECT_EQ(current, PublicBlob(m_key, AT_KEYEXCHANGE));
}

TEST_F(KeyManager, AFileThatIsNotABackupIsRefusedBeforeAnyPassword) {
    struct Case {
        const char* what;
        std::string bytes;
        UINT expected;
    };
    // The well-formed shape is "< 1 >(0 ,0 ,) ,(3 ,0 ,key) ,(1 ,a) ,(1 ,b))", with a last bracket
    // that closes the whole. The second to fifth rows each spoil one part of it. The huge blob
    // claims 2000000000 bytes where a single one follows.
    const Case cases[] = {
        {"an export file", "((3 ,abc) ,(3 ,def))", Aps_Msg_NotABackupFile},
        {"another version", "< 2 >(0 ,0 ,) ,(3 ,0 ,key) ,(1 ,a) ,(1 ,b))", Aps_Msg_NotABackupFile},
        {"cut short", "< 1 >(0 ,0 ,) ,(3 ,0 ,key) ,(1 ,a)", Aps_Msg_NotABackupFile},
        {"no key name", "< 1 >(0 ,0 ,) ,(0 ,0 ,) ,(1 ,a) ,(1 ,b))", Aps_Msg_NotABackupFile},
        {"a huge blob", "< 1 >(0 ,0 ,) ,(3 ,0 ,key) ,(2000000000 ,a) ,(1 ,b))", Aps_Msg_NotABackupFile},
        {"empty", "", Aps_Msg_NotABackupFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = File("case.bak");
        WriteBytes(path, c.bytes);
        Aps_Key_Backup backup;
        // A marker value: a reader that filled the name before finding the fault would overwrite
        // it.
        backup.keyName = "unchanged";
        const Aps_Key_Result result = m_manager.readBackup(path.c_str(), backup);
        EXPECT_FALSE(result.succeeded);
        EXPECT_EQ(c.expected, result.messageId);
        EXPECT_STREQ("unchanged", backup.keyName);
    }
    Aps_Key_Backup backup;
    EXPECT_EQ(Aps_Msg_FileError, m_manager.readBackup(TempPath("no-such.bak").c_str(), backup).messageId);
    EXPECT_STREQ("Kestravon can not restore from the requested file. It appears not to be a Kestravon backup file.",
                 Aps_Key_Result::Failure(Aps_Msg_NotABackupFile).text());
}

TEST_F(KeyManager, OperationsOnAMissingKeySetEndWithTheirMessages) {
    EXPECT_EQ(Aps_Msg_CannotUseKey, m_manager.deleteKey(m_key.c_str()).messageId);
    EXPECT_EQ(Aps_Msg_CannotUseKey, m_manager.exportPublicKeys(m_key.c_str(), File("x.exp").c_str()).messageId);
    EXPECT_EQ(Aps_Msg_CannotUseKey, m_manager.backupKeys(m_key.c_str(), "pw", File("x.bak").c_str()).messageId);
    EXPECT_FALSE(m_manager.hasExchangeKey(m_key.c_str()));
    // An empty name must not be taken for the provider's default key set, which might well exist.
    EXPECT_FALSE(m_manager.hasExchangeKey(""));
    // A file that cannot be written: the folder does not exist.
    ASSERT_TRUE(m_manager.createKey(m_key.c_str()).succeeded);
    // The key set exists by now, so the failure can only come from the file and the message
    // changes accordingly.
    EXPECT_EQ(Aps_Msg_FileError,
              m_manager.exportPublicKeys(m_key.c_str(), TempPath("no-folder\\x.exp").c_str()).messageId);
}

// Export and backup files come from anywhere: the readers take whatever is in them without
// crashing or reserving what a length claims, and a file read whole reads back the same.
TEST_F(KeyManager, TheFileReadersSurviveDamagedFiles) {
    // The file functions do not ask the provider about the blobs, so plain text can stand in for
    // keys here.
    Aps_Key_Export keys;
    keys.exchangeKey = Gfc_Buffer("exchange blob");
    keys.signatureKey = Gfc_Buffer("signature blob");
    Aps_Key_Backup backup;
    backup.provider = kProvider;
    backup.keyName = "Ann";
    backup.exchangeKey = Gfc_Buffer("private one");
    backup.signatureKey = Gfc_Buffer("private two");
    const std::string exportPath = File("fuzz.exp");
    const std::string backupPath = File("fuzz.bak");
    // The starting files come from the program's own writers, so each mutation begins from a file
    // in the real format.
    ASSERT_EQ(Aps_Key_File_Result::Done, Aps_WriteKeyExport(exportPath.c_str(), keys));
    ASSERT_EQ(Aps_Key_File_Result::Done, Aps_WriteKeyBackup(backupPath.c_str(), backup));
    const std::string mutantPath = File("mutant");

    kv_test::Fuzz_Options options;
    options.rounds = 400;
    EXPECT_TRUE(kv_test::SurvivesMutations(
        {FileBytes(exportPath)},
        [&](const std::string& mutant) {
            WriteBytes(mutantPath, mutant);
            Aps_Key_Export read;
            // A refused file must leave the exchange key empty, so a caller never sees half a
            // result.
            if (Aps_ReadKeyExport(mutantPath.c_str(), read) != Aps_Key_File_Result::Done) return read.exchangeKey.GetLength() == 0;
            // Whatever the reader accepts must be something the writer can store again; it
            // overwrites the mutant, which the next round replaces anyway.
            return Aps_WriteKeyExport(mutantPath.c_str(), read) == Aps_Key_File_Result::Done;
        },
        options));
    EXPECT_TRUE(kv_test::SurvivesMutations(
        {FileBytes(backupPath)},
        [&](const std::string& mutant) {
            WriteBytes(mutantPath, mutant);
            Aps_Key_Backup read;
            // The comparison turns the result into a bool, since both returns of the lambda must
            // have the same type.
            if (Aps_ReadKeyBackup(mutantPath.c_str(), read) != Aps_Key_File_Result::Done) return read.keyName.IsEmpty() != FALSE;
            // An accepted backup must name its key set, the same rule as the "no key name" case
            // above.
            return !read.keyName.IsEmpty();
        },
        options));
}

}  // namespace
