// The security settings: the method rule, the text form, and the password kept so that only
// its user can read it back (an old record with the inverted password still reads).
#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "product_test_support.h"
#include "settings/aps_password_protection.h"
#include "settings/aps_security.h"
#include "support/throws_own.h"

namespace {

using kv_test::kLinedFlags;
using kv_test::kRegistryFlags;
using kv_test::ReadWith;
using kv_test::WrittenWith;
using Method = Aps_Security::Authentication_Method;

// Starts from zeroed flags, so a test names just the four method bits. The encrypt flag is 1 in
// each case, also where no method is set, so it must not count as a method.
Aps_Security::Flags MethodFlags(bool uniqueName, bool simple, bool crypto, bool publicKey) {
    Aps_Security::Flags flags = {};
    flags.uniqueName = uniqueName;
    flags.simplePassword = simple;
    flags.cryptoPassword = crypto;
    flags.publicKey = publicKey;
    flags.encrypt = 1;
    return flags;
}

TEST(SecuritySettings, TheFirstMethodSetInTheOrderOfTheGroupWins) {
    struct Case {
        bool uniqueName, simple, crypto, publicKey;
        Method expected;
    };
    // The first four rows set one flag each and show that every method can be reached. The last
    // three set several and fix the order: unique name, simple password, crypto password, public
    // key. The row false, true, true, false, for example, must give SimplePassword.
    const Case cases[] = {
        {true, false, false, false, Aps_Security::UniqueName},
        {false, true, false, false, Aps_Security::SimplePassword},
        {false, false, true, false, Aps_Security::CryptoPassword},
        {false, false, false, true, Aps_Security::PublicKey},
        {true, true, true, true, Aps_Security::UniqueName},
        {false, true, true, false, Aps_Security::SimplePassword},
        {false, false, true, true, Aps_Security::CryptoPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uniqueName << c.simple << c.crypto << c.publicKey);
        Aps_Security security;
        security.setFlags(MethodFlags(c.uniqueName, c.simple, c.crypto, c.publicKey));
        EXPECT_EQ(c.expected, security.getAuthenticationMethod());
    }
    Aps_Security none;
    // With no method flag set there is no fallback method: the getter throws the program's own
    // logic error.
    none.setFlags(MethodFlags(false, false, false, false));
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Logic_Error>([&] { none.getAuthenticationMethod(); }));
}

TEST(SecuritySettings, ANewRecordWritesItsDefaultsByteForByte) {
    Aps_Security security;
    // Strings are framed as length, 0 and text, while the two key buffers near the end have only a
    // length before their bytes. The registry form ends at the closing parenthesis, without the
    // line end that kLinedFlags adds.
    EXPECT_EQ("< 2 >(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,0 ,0 ,1 ,0 ,1 ,0 ,(0 ,) ,(0 ,) ,1)", WrittenWith(kRegistryFlags, security));
    EXPECT_EQ(Aps_Security::UniqueName, security.getAuthenticationMethod());
}

TEST(SecuritySettings, EveryFieldInItsPlace) {
    Aps_Security security;
    security.setKeyString("Microsoft Base Cryptographic Provider v1.0");
    security.setKeyName("Ann's key");
    security.setAuthenticationMethod(Aps_Security::PublicKey);
    security.setRefusesCalls(true);
    security.setEncrypted(false);
    security.importTheirKeys(Gfc_Buffer("XK"), Gfc_Buffer("SIG"));
    // The lengths count characters: the provider name has 42 and "Ann's key" has 9. Against the
    // defaults, the second and fourth of the six numbers after the strings went from 0 to 1, and
    // the third, the fifth and the one at the very end went from 1 to 0. A field written in
    // another place would shift this text.
    EXPECT_EQ("< 2 >(0 ,0 ,) ,(42 ,0 ,Microsoft Base Cryptographic Provider v1.0) ,(9 ,0 ,Ann's key) ,0 ,1 ,0 ,1 ,0 ,0 "
              ",(2 ,XK) ,(3 ,SIG) ,0)\n",
              WrittenWith(kLinedFlags, security));
    Aps_Security read;
    ASSERT_TRUE(ReadWith(kLinedFlags, WrittenWith(kLinedFlags, security), read));
    // The two records are compared through their written text, so fields without a getter in this
    // test are compared too.
    EXPECT_EQ(WrittenWith(kLinedFlags, security), WrittenWith(kLinedFlags, read));
    EXPECT_FALSE(read.keysFromConversation());
}

// The password part of a written record: the characters of its framed string.
std::string StoredPassword(const std::string& text) {
    // The first " ,0 ," closes the length of the first framed string, and adding 5 skips those
    // five characters. From "< 2 >(8 ,0 ,0102ABCD) ,(0 ,0 ,)" the result is "0102ABCD".
    // Hexadecimal text holds no parenthesis, so the first ") ,(" after it is the end of the frame.
    const std::size_t firstComma = text.find(" ,0 ,");
    const std::size_t end = text.find(") ,(", firstComma);
    return text.substr(firstComma + 5, end - firstComma - 5);
}

// Flips all eight bits of each byte, as version 1 records do with the password: 'A' (0x41) becomes
// 0xBE. Doing it twice gives the first text back.
std::string Inverted(const std::string& text) {
    std::string inverted = text;
    for (char& c : inverted) c = static_cast<char>(~static_cast<unsigned char>(c));
    return inverted;
}

// What the system's data protection gives back for the stored hexadecimal text.
std::string UnprotectedByTheSystem(const std::string& hex) {
    std::string bytes;
    // Two digits make one byte, so "0102" becomes the bytes 1 and 2. The bound i + 1 keeps substr
    // from taking half a pair at the end.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    DATA_BLOB input = {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(&bytes[0])};
    const char entropyText[] = "Kestravon entry password";
    // The terminating zero is left out of the count. The entropy has to be the same bytes that
    // were used for protecting, or the system refuses to unprotect the data.
    DATA_BLOB entropy = {sizeof entropyText - 1, reinterpret_cast<BYTE*>(const_cast<char*>(entropyText))};
    DATA_BLOB output = {};
    // With the user interface forbidden the call fails instead of opening a prompt, which would
    // hold up an unattended run.
    if (!::CryptUnprotectData(&input, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        return "<not unprotected>";
    // The bytes are copied with their count before the system's buffer is freed, so zero bytes
    // would be kept as well.
    std::string result(reinterpret_cast<const char*>(output.pbData), output.cbData);
    ::LocalFree(output.pbData);
    return result;
}

TEST(SecuritySettings, ThePasswordIsStoredProtectedForTheUserAndReadsBack) {
    // Each password strains another part of the form: a plain word, bytes such as 0xFF whose
    // inverse is the zero byte, a text that looks like the record's own framing, and a long one.
    const std::string passwords[] = {"secret", std::string("\xFF\xFE with 0xFF", 11), "(3 ,0 ,) ,(", std::string(100, 'p')};
    for (const std::string& password : passwords) {
        SCOPED_TRACE(password);
        Aps_Security security;
        security.setAuthenticationMethod(Aps_Security::SimplePassword);
        security.setPassword(CString(password.data(), static_cast<int>(password.size())));
        const std::string text = WrittenWith(kRegistryFlags, security);
        const std::string stored = StoredPassword(text);
        // Upper-case hexadecimal digits alone mean that neither a zero byte nor a framing
        // character of the password can reach the record's text.
        EXPECT_EQ(std::string::npos, stored.find_first_not_of("0123456789ABCDEF")) << stored;
        EXPECT_EQ(std::string::npos, text.find('\0'));
        EXPECT_EQ(std::string::npos, text.find(Inverted(password)));
        EXPECT_EQ(std::string::npos, text.find(password));
        // Unprotected here with the system call itself and not with the product's helper, so a
        // fault shared by the product's writing and reading would still show.
        EXPECT_EQ(password, UnprotectedByTheSystem(stored));

        Aps_Security read;
        ASSERT_TRUE(ReadWith(kRegistryFlags, text, read));
        EXPECT_EQ(password, std::string(read.getPassword(), read.getPassword().GetLength()));
        EXPECT_FALSE(read.passwordWasUnreadable());
        EXPECT_EQ(Aps_Security::SimplePassword, read.getAuthenticationMethod());
    }
}

TEST(SecuritySettings, AnOldRecordWithTheInvertedPasswordStillReads) {
    const std::string password = "Ann's pw \x80";
    // Version 1 keeps the inverted bytes directly in the frame, and the length counts them: this
    // password has 10, so the record starts with "< 1 >(10 ,0 ,". The fields after it stand in the
    // same order as in version 2.
    const std::string text = "< 1 >(" + std::to_string(password.size()) + " ,0 ," + Inverted(password) +
                             ") ,(0 ,0 ,) ,(0 ,0 ,) ,0 ,0 ,1 ,0 ,0 ,1 ,(0 ,) ,(0 ,) ,1)";
    Aps_Security read;
    ASSERT_TRUE(ReadWith(kRegistryFlags, text, read));
    EXPECT_EQ(password, std::string(read.getPassword()));
    EXPECT_EQ(Aps_Security::SimplePassword, read.getAuthenticationMethod());
    // Written again, it takes the protected form.
    const std::string again = WrittenWith(kRegistryFlags, read);
    // Reading does not keep the old version number: the next write is version 2.
    EXPECT_EQ(0u, again.find("< 2 >("));
    EXPECT_EQ(std::string::npos, again.find(Inverted(password)));
}

TEST(SecuritySettings, APasswordThatCannotBeUnprotectedReadsAsEmptyAndSaysSo) {
    // "0102ABCD" is well-formed hexadecimal but no block that the system protected, so the failure
    // comes from unprotecting and not from parsing.
    const std::string text = "< 2 >(8 ,0 ,0102ABCD) ,(0 ,0 ,) ,(0 ,0 ,) ,0 ,0 ,1 ,0 ,0 ,1 ,(0 ,) ,(0 ,) ,1)";
    Aps_Security read;
    // Set beforehand so that the empty password below is shown to come from the read. The read
    // itself succeeds: an unreadable password does not cost the user the rest of the record.
    read.setPassword("before");
    ASSERT_TRUE(ReadWith(kRegistryFlags, text, read));
    EXPECT_TRUE(read.getPassword().IsEmpty());
    EXPECT_TRUE(read.passwordWasUnreadable());
}

TEST(SecuritySettings, AnotherVersionIsRefusedAndADamagedTextChangesNothing) {
    Aps_Security kept;
    kept.setKeyName("kept");
    // Apart from its version number this is the text of a new record, so the version alone is the
    // reason for the refusal. It is reported as false, not thrown.
    EXPECT_FALSE(ReadWith(kRegistryFlags, "< 3 >(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,0 ,0 ,1 ,0 ,1 ,0 ,(0 ,) ,(0 ,) ,1)", kept));
    EXPECT_STREQ("kept", kept.getKeyName());
    const std::string good = WrittenWith(kRegistryFlags, Aps_Security());
    // Four kinds of damage: the closing parenthesis missing, the text cut after 20 characters, a 2
    // where a new record has the flag 1, and a buffer length of 99999 with no bytes behind it. The
    // same object is used for all, so a partial change by one of them would show in the key name.
    for (const std::string& damaged : {good.substr(0, good.size() - 1), good.substr(0, 20),
                                       std::string("< 2 >(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,0 ,0 ,2 ,0 ,1 ,0 ,(0 ,) ,(0 ,) ,1)"),
                                       std::string("< 2 >(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,0 ,0 ,1 ,0 ,1 ,0 ,(99999 ,) ,(0 ,) ,1)")}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(ReadWith(kRegistryFlags, damaged, kept));
        EXPECT_STREQ("kept", kept.getKeyName());
    }
}

TEST(SecuritySettings, ProtectionHelpersRefuseWhatIsNotTheirs) {
    CString password = "unchanged";
    // "0G" has a character that is no hexadecimal digit and "ABC" has an odd number of digits.
    // Both are refused and leave the output argument as it was.
    EXPECT_FALSE(Aps_UnprotectPassword("0G", password));
    EXPECT_FALSE(Aps_UnprotectPassword("ABC", password));
    EXPECT_STREQ("unchanged", password);
    // An empty text stands for no password: it succeeds and clears the output, and protecting an
    // empty password gives an empty text again.
    EXPECT_TRUE(Aps_UnprotectPassword("", password));
    EXPECT_TRUE(password.IsEmpty());
    EXPECT_TRUE(Aps_ProtectPassword("").IsEmpty());
    // 'A' is 0x41 and 'b' is 0x62; their inverses are 0xBE and 0x9D.
    EXPECT_STREQ("\xBE\x9D", Aps_InvertPasswordBytes("Ab"));
}

class SecurityTable : public kv_test::ProductRegistryTest {};

TEST_F(SecurityTable, AnEntrysRecordRoundTripsThroughItsTable) {
    Aps_Security_Container table;
    table.SetQualifier("Ann");
    Aps_Security security;
    security.setAuthenticationMethod(Aps_Security::CryptoPassword);
    security.setPassword("shared \xFF secret");
    table.Insert(&security);
    EXPECT_EQ(1, kv_test::RecordCount(kv_test::TablePath("\\Security Settings Table", "Ann")));

    // A second container with the same qualifier must find the record, so the check goes through
    // the table and not through the object that was inserted.
    Aps_Security_Container again;
    again.SetQualifier("Ann");
    ASSERT_EQ(1, again.GetCount());
    const Aps_Security read(*again.GetFirst());
    EXPECT_STREQ("shared \xFF secret", read.getPassword());
    EXPECT_EQ(Aps_Security::CryptoPassword, read.getAuthenticationMethod());
}

}  // namespace
