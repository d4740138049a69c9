// The checks the component makes of what a server sends: addresses, text values and entry
// names, with tables of cases and seeded mutations checked against oracles of their own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <random>

#include "entry_values.h"
#include "ldap_text.h"

using namespace ils;

namespace {

// An independent reading of a dotted address: four numbers that print back as the text.
bool PrintsBackAsDottedIPv4(const std::string& text) {
    unsigned a, b, c, d;
    int used = 0;
    // %n does not count as a conversion, so 4 means that the four numbers were read.
    if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%n", &a, &b, &c, &d, &used) != 4) return false;
    if (a > 255 || b > 255 || c > 255 || d > 255) return false;
    char printed[16];
    std::snprintf(printed, sizeof printed, "%u.%u.%u.%u", a, b, c, d);
    // Comparing the whole std::string also catches what the scan did not see, such as characters
    // after a NUL, where c_str() ends for sscanf.
    return text == printed && static_cast<size_t>(used) == text.size();
}

// Makes one to three random edits, each an insertion, a deletion or a replacement with a character
// of the alphabet, which must not be empty. The generator is passed by reference so that
// successive calls go on through one sequence; with a fixed seed a failure can be repeated.
std::string Mutated(std::string text, std::mt19937& random, const std::string& alphabet) {
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < edits; ++i) {
        // The position may be one past the last character, where an insertion appends. Deletion
        // and replacement do nothing there, so a text can come back unchanged and valid inputs
        // stay among the cases.
        const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        const char c = alphabet[random() % alphabet.size()];
        switch (random() % 3) {
        case 0: text.insert(text.begin() + at, c); break;
        case 1: if (at < text.size()) text.erase(at, 1); break;
        default: if (at < text.size()) text[at] = c; break;
        }
    }
    return text;
}

// Widens character by character without decoding, so it is correct for ASCII input alone.
std::wstring WideAscii(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Changes just a to z, independent of the locale, so the oracle folds case the same way on every
// machine.
std::wstring UpperAscii(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

}  // namespace

TEST(IlsEntryValues, AnAddressIsFourNumbersUpTo255) {
    for (const char* good : {"0.0.0.0", "10.0.0.1", "127.0.0.1", "255.255.255.255", "192.168.100.9"}) {
        EXPECT_TRUE(IsDottedIPv4(good)) << good;
    }
    // The cases sit close to valid addresses: a number too many or too few, 256, leading zeros,
    // spaces, signs, a port. The explicit length 8 keeps the final NUL in the string.
    const std::string bad[] = {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.256", "01.2.3.4", "1.2.3.00",
                               " 1.2.3.4", "1.2.3.4 ", "1..3.4", "1.2.3.", ".1.2.3", "a.b.c.d", "1.2.3.4:80",
                               "1234.1.1.1", "999.999.999.999", "1.2.3.-4", "+1.2.3.4", "1.2.3.4\r\n",
                               std::string("1.2.3.4\0", 8), "0x1.2.3.4", "evil.example.com"};
    for (const std::string& text : bad) EXPECT_FALSE(IsDottedIPv4(text)) << testing::PrintToString(text);
}

TEST(IlsEntryValues, MutatedAddressesAreTakenExactlyWhenTheyPrintBack) {
    std::mt19937 random(20240514);
    for (int i = 0; i < 20000; ++i) {
        // Starts from a long and a short address in turn. The digits of the alphabet give valid
        // addresses and numbers out of range; its other characters try what a lenient number
        // parser might let through.
        const std::string text = Mutated(i % 2 ? "192.168.10.254" : "8.8.0.1", random, "0123456789.:x -\n");
        ASSERT_EQ(PrintsBackAsDottedIPv4(text), IsDottedIPv4(text)) << testing::PrintToString(text);
    }
}

// Accepted text must be well-formed UTF-8 of bounded length with no control character. The table
// has both sides of the length limit, 256 and 257, and shows that an empty value is valid.
TEST(IlsEntryValues, TextValuesAreBoundedUtf8WithoutControlCharacters) {
    const struct {
        std::string bytes;
        bool taken;
        std::wstring text;
    } cases[] = {
        {"Ann Example", true, L"Ann Example"},
        {"", true, L""},
        {"\xC3\xA9t\xC3\xA9", true, L"\x00E9t\x00E9"},
        {std::string(256, 'x'), true, std::wstring(256, L'x')},
        {std::string(257, 'x'), false, L""},
        {std::string(128, '\xC3') + std::string(1, '\xA9'), false, L""},  // not UTF-8
        {std::string("Ann\0Evil", 8), false, L""},
        {"Ann\r\nEvil", false, L""},
        {"Ann\tEvil", false, L""},
        {"\x7F", false, L""},
        {"\xC2\x85", false, L""},  // a control character of the upper half
        {"\xC3\x28", false, L""},
        {"\xED\xA0\x80", false, L""},  // half of a UTF-16 pair, not a character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 16)));
        // Filled beforehand because a refusal must also empty the output; otherwise a caller could
        // go on with the text of an earlier value.
        std::wstring text = L"left over";
        EXPECT_EQ(c.taken, DecodeText(c.bytes.data(), c.bytes.size(), text));
        EXPECT_EQ(c.text, text);
    }
}

// Checks one direction: whatever is accepted must be free of control characters and encode back to
// the same bytes. A refusal is passed over here, as the table above covers which texts must be
// taken.
TEST(IlsEntryValues, MutatedTextIsTakenOnlyWhenItComesBackAsItWent) {
    std::mt19937 random(777);
    const std::string alphabet("aZ \x01\r\n\x7F\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\x80", 20);
    for (int i = 0; i < 20000; ++i) {
        const std::string bytes = Mutated("Ann \xC3\xA9 \xE2\x82\xAC", random, alphabet);
        std::wstring text;
        if (!DecodeText(bytes.data(), bytes.size(), text)) continue;
        for (wchar_t c : text) ASSERT_TRUE(c >= 0x20 && !(c >= 0x7F && c <= 0x9F)) << testing::PrintToString(bytes);
        // The starting text has 10 bytes and three insertions make it 13 at most, so 64 leave
        // ample room.
        char back[64] = "";
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), back,
                                               sizeof back, nullptr, nullptr);
        ASSERT_EQ(bytes, std::string(back, static_cast<size_t>(size)));
    }
}

// Two names are the same when their parts agree in order, attribute and value after unescaping and
// without regard to case. "\2C" and "\," both stand for a comma, and "\C3\A9" are the two UTF-8
// bytes of one character, so escapes have to be joined before they are decoded.
TEST(IlsEntryValues, NamesAreTheSameWhateverTheCaseSpacingAndEscapes) {
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } cases[] = {
        {L"uid=bob,ou=directory,dc=test", L"uid=bob,ou=directory,dc=test", true},
        {L"uid=bob,ou=directory,dc=test", L"UID=Bob,OU=Directory,DC=Test", true},
        {L"uid=bob,ou=directory,dc=test", L"uid = bob , ou=directory, dc=test", true},
        {L"uid=a\\,b\\+c\\=d,dc=test", L"uid=a\\2Cb\\2bc\\3dd,dc=test", true},
        {L"uid=\\#lead,dc=test", L"uid=\\23lead,dc=test", true},
        {L"uid=x\\2a\\28y\\29\\5cz,dc=test", L"uid=x*(y)\\\\z,dc=test", true},
        {L"uid=\\C3\\A9,dc=test", L"uid=\x00E9,dc=test", true},
        {L"uid=bob ,dc=test", L"uid=bob,dc=test", true},
        {L"", L"", true},
        {L"uid=bob\\ ,dc=test", L"uid=bob,dc=test", false},  // an escaped space is part of the value
        {L"uid=q,ou=directory,dc=test", L"uid=bob,ou=directory,dc=test", false},
        {L"uid=bob,ou=other,dc=test", L"uid=bob,ou=directory,dc=test", false},
        {L"uid=bob,ou=directory", L"uid=bob,ou=directory,dc=test", false},
        {L"cn=bob,ou=directory,dc=test", L"uid=bob,ou=directory,dc=test", false},
        {L"uid=bob+cn=x,dc=test", L"uid=bob,cn=x,dc=test", false},
        {L"uid=bob,dc=test", L"uid=bo,dc=test", false},
        // Names that do not parse name nothing.
        {L"uid=bob,", L"uid=bob,", false},
        {L"=bob,dc=test", L"=bob,dc=test", false},
        {L"uid=bob\\", L"uid=bob\\", false},
        {L"uid=b\\zb", L"uid=b\\zb", false},
        {L"uid=\"bob\"", L"uid=\"bob\"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.same, SameDn(c.a, c.b)) << testing::PrintToString(std::wstring(c.a)) << " and "
                                            << testing::PrintToString(std::wstring(c.b));
        // The answer must not depend on the order; a comparison that stopped at the end of the
        // shorter name could agree one way and not the other.
        EXPECT_EQ(c.same, SameDn(c.b, c.a));
    }
}

// Escaping must keep different ids apart and must not change the id. If the last space of "user "
// were left bare, it would be dropped as padding and the name would be that of "user".
TEST(IlsEntryValues, EscapedUserIdsNameTheirOwnEntryAndNoOther) {
    std::mt19937 random(4711);
    const std::string alphabet = ",+=\\<>;\"# *()aBz09\x01.";
    for (int i = 0; i < 5000; ++i) {
        const std::string id = Mutated("user", random, alphabet);
        if (id.empty()) continue;
        const std::wstring dn = L"uid=" + EscapeDnValue(WideAscii(id)) + L",ou=directory,dc=test";
        // Upper case also changes the attribute names and any hex digits in escapes, neither of
        // which may make it another name.
        ASSERT_TRUE(SameDn(dn, UpperAscii(dn))) << testing::PrintToString(id);
        const std::string other = Mutated(id, random, alphabet);
        if (other.empty()) continue;
        // The expected answer comes from the ids before escaping, compared without regard to case,
        // so it does not rest on the functions under test.
        const bool sameId = UpperAscii(WideAscii(other)) == UpperAscii(WideAscii(id));
        ASSERT_EQ(sameId, SameDn(dn, L"uid=" + EscapeDnValue(WideAscii(other)) + L",ou=directory,dc=test"))
            << testing::PrintToString(id) << " and " << testing::PrintToString(other);
    }
}

// There is no second parser to compare with, so this checks rules that hold for valid and broken
// names alike. The starting name contains an escape, which the edits often damage.
TEST(IlsEntryValues, MutatedNamesCompareConsistently) {
    std::mt19937 random(99);
    const std::string alphabet = ",+=\\ #\"2cC;aUx";
    for (int i = 0; i < 20000; ++i) {
        const std::wstring a = WideAscii(Mutated("uid=a\\2Cb,ou=d", random, alphabet));
        const std::wstring b = WideAscii(Mutated("uid=a\\2Cb,ou=d", random, alphabet));
        ASSERT_EQ(SameDn(a, b), SameDn(b, a));
        // A name that parses equals itself and its upper-case form; one that does not parse equals
        // neither. Both sides must agree, so a change of case cannot decide whether a name parses.
        ASSERT_EQ(SameDn(a, a), SameDn(a, UpperAscii(a)));
        if (SameDn(a, b)) {
            // A name equal to another must have parsed, and so must equal itself.
            ASSERT_TRUE(SameDn(a, a));
        }
    }
}
