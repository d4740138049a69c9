// The one rule for entry names: every name that would break a registry key, a file name, a
// window class is refused with the rule it breaks; names a user would choose are taken.
#include <gtest/gtest.h>

#include <string>

#include "entries/aps_entry_name.h"
#include "support/code_page.h"

namespace {

using Problem = Aps_Entry_Name_Problem;

struct Name_Case {
    std::string name;
    Problem expected;
};

// The nine characters one by one, each inside an otherwise good name.
std::vector<Name_Case> ForbiddenCharacterCases() {
    std::vector<Name_Case> cases;
    for (const char c : std::string("\"/:*?<>|\\")) cases.push_back({std::string("Ann") + c + "Lee", Problem::ForbiddenCharacter});
    return cases;
}

std::vector<Name_Case> RefusedCases() {
    std::vector<Name_Case> cases = ForbiddenCharacterCases();
    const std::vector<Name_Case> more = {
        {"", Problem::Empty},
        {"CON", Problem::ReservedDeviceName},
        {"con.txt", Problem::ReservedDeviceName},
        {"COM1.tar.gz", Problem::ReservedDeviceName},
        {"Con .doc", Problem::ReservedDeviceName},
        {"lpt9", Problem::ReservedDeviceName},
        {"NUL", Problem::ReservedDeviceName},
        {"aux.", Problem::ReservedDeviceName},
        {"CLOCK$", Problem::ReservedDeviceName},
        {"..", Problem::OnlyDotsOrBlanks},
        {" ", Problem::OnlyDotsOrBlanks},
        {". .", Problem::OnlyDotsOrBlanks},
        {std::string(26, 'a'), Problem::TooLong},
        {"{C3C35E60-237D-11d1-B9D6-444553540000}", Problem::TemplateName},
        {"Ann\tLee", Problem::ControlCharacter},
        {"Ann\rLee", Problem::ControlCharacter},
        {"Ann\x7F", Problem::ControlCharacter},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

TEST(EntryNameRule, RefusesEveryNameThatBreaksARule) {
    for (const Name_Case& c : RefusedCases()) {
        SCOPED_TRACE("name \"" + c.name + "\"");
        EXPECT_EQ(c.expected, Aps_CheckEntryName(c.name.c_str()));
        EXPECT_FALSE(Aps_IsValidEntryName(c.name.c_str()));
        EXPECT_FALSE(Aps_EntryNameMessage(c.expected).IsEmpty());
    }
}

TEST(EntryNameRule, TheTemplatesNameIsNeverAnEntrysName) {
    EXPECT_TRUE(Aps_IsTemplateEntryName("{c3c35e60-237d-11D1-b9d6-444553540000}"));
    EXPECT_EQ(Problem::TemplateName, Aps_CheckEntryName("{c3c35e60-237d-11D1-b9d6-444553540000}"));
    EXPECT_STREQ("The entry name you specified is a reserved name. Please reenter.",
                 Aps_EntryNameMessage(Problem::TemplateName));
    EXPECT_TRUE(Aps_IsPathSafeEntryName(Aps_Template_Entry_Name));
}

TEST(EntryNameRule, AcceptsNamesAUserWouldChoose) {
    const std::vector<std::string> names = {
        "Ann",
        "Ann Lee",
        "Dr. Ann Lee",
        "ann.lee@example.com",
        "Ann's PC (home)",
        "A",
        std::string(25, 'z'),
        "CONSOLE",
        "COM10",
        "Contact",
        "Jos\xE9 M\xFCller",       // letters of the Western code page
        "\xC5sa \xD8stberg",
        "...Ann...",
        " Ann",
        "Doormat",
        // Names the program uses for its own windows and records: kept apart by how those are
        // built, so they are names like any other.
        "Doorman",
        "DOORMAN",
        "Entry_Notes",
        "Connection_Timers",
        "Answer Settings",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE("name \"" + name + "\"");
        EXPECT_EQ(Problem::None, Aps_CheckEntryName(name.c_str()));
        EXPECT_TRUE(Aps_IsPathSafeEntryName(name.c_str()));
    }
}

TEST(EntryNameRule, TheDialogsMessagesListTheNineCharacters) {
    EXPECT_STREQ(
        "The entry name you specified contains invalid characters.  Please enter a name with out the following "
        "characters \" / : * ? < > | \\",
        Aps_EntryNameMessage(Problem::ForbiddenCharacter));
    EXPECT_STREQ("The entry name you specified is a reserved name. Please reenter.",
                 Aps_EntryNameMessage(Problem::ReservedDeviceName));
    EXPECT_TRUE(Aps_EntryNameMessage(Problem::None).IsEmpty());
}

// Paths and keys may be built only from names that stay inside their folder: an empty name
// would name a whole table, a backslash a key or folder elsewhere.
TEST(EntryNameRule, PathSafetyKeepsOldLongNamesButNotEscapes) {
    EXPECT_TRUE(Aps_IsPathSafeEntryName(std::string(40, 'x').c_str()));
    EXPECT_TRUE(Aps_IsPathSafeEntryName("Doorman"));
    for (const char* name : {"", "..", "a\\b", "..\\..\\Windows", "C:x", "con", "a\tb"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Aps_IsPathSafeEntryName(name));
    }
}

// A NUL inside a name would end it early wherever the name is used as text.
TEST(EntryNameRule, ANulInsideTheNameIsAControlCharacter) {
    for (const std::string& name : {std::string("Ann\0Lee", 7), std::string("Ann\0", 4), std::string("\0Ann", 4)}) {
        SCOPED_TRACE(name.size());
        const CString text(name.data(), static_cast<int>(name.size()));
        EXPECT_EQ(Problem::ControlCharacter, Aps_CheckEntryName(text));
        EXPECT_FALSE(Aps_IsPathSafeEntryName(text));
    }
}

// The name of an entry made where another entry has the name: numbered, and cut short so that
// it is still a name the rule takes.
TEST(EntryNameRule, NumberedNamesFitTheLongestName) {
    const struct {
        std::string name;
        int number;
        std::string expected;
    } cases[] = {
        {"Carol", 2, "Carol (2)"},
        {"Carol (2)", 2, "Carol (2) (2)"},
        {std::string(20, 'b'), 10, std::string(20, 'b') + " (10)"},
        {std::string(25, 'a'), 2, std::string(21, 'a') + " (2)"},
        {std::string(25, 'a'), 100, std::string(19, 'a') + " (100)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const CString numbered = Aps_NumberedEntryName(c.name.c_str(), c.number);
        EXPECT_EQ(c.expected, std::string(numbered));
        EXPECT_TRUE(Aps_IsValidEntryName(numbered));
    }
}

// Under the Japanese code page the second byte of a character may be "\" or "|": such a
// character is a letter, not a forbidden character; 25 characters of two bytes are not too
// long.
class EntryNameRuleJapanese : public kv_test::Japanese_Code_Page_Test {};

TEST_F(EntryNameRuleJapanese, SecondBytesAreNeverTakenForForbiddenCharacters) {
    const std::string name = std::string("Ann") + kv_test::kKanjiEndingInBackslash + kv_test::kKanaEndingInBar;
    EXPECT_EQ(Problem::None, Aps_CheckEntryName(name.c_str()));
    EXPECT_TRUE(Aps_IsPathSafeEntryName(name.c_str()));
    EXPECT_EQ(Problem::ForbiddenCharacter, Aps_CheckEntryName((name + "\\").c_str()));
}

TEST_F(EntryNameRuleJapanese, DoubleByteCharactersCountOnce) {
    std::string name;
    for (int i = 0; i < 25; ++i) name += kv_test::kKanjiEndingInBackslash;
    EXPECT_EQ(25, Aps_CharacterCount(name.c_str()));
    EXPECT_EQ(Problem::None, Aps_CheckEntryName(name.c_str()));
    EXPECT_EQ(Problem::TooLong, Aps_CheckEntryName((name + "a").c_str()));
}

TEST_F(EntryNameRuleJapanese, NumberedNamesAreCutByWholeCharacters) {
    std::string name;
    for (int i = 0; i < 25; ++i) name += kv_test::kKanjiEndingInBackslash;
    std::string expected;
    for (int i = 0; i < 21; ++i) expected += kv_test::kKanjiEndingInBackslash;
    EXPECT_EQ(expected + " (2)", std::string(Aps_NumberedEntryName(name.c_str(), 2)));
}

}  // namespace
