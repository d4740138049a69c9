/*
 * Checks the text of the link's control messages in both directions: the formatters against exact
 * strings, the parser against a table of accepted and refused texts and then against cases at the
 * length limit. Texts reach the parser through a helper that passes bytes and a length, so a text
 * may hold a zero byte. Name validity is checked on its own too, with the same 95-character limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "classes/transport/link/link_control.h"

namespace {

// Rows for refused texts fill kind, value and name with zeros and a null pointer, since the loop
// moves on before it reads them.
struct ParseCase {
    const char* text;
    bool accepted;
    char kind;            // when accepted
    unsigned long value;  // tick or number
    const char* name;
};

bool ParseText(const std::string& text, LinkControl::Message& message, CString& reason) {
    return LinkControl::Parse(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                              message, reason);
}

}  // namespace

TEST(LinkControl, MessagesAreTheLetterTheNumberAndTheNameOrTick) {
    EXPECT_EQ("A 1 0", LinkControl::FormatBid(0));
    // The greatest 32-bit tick has to print as unsigned; a signed 32-bit conversion would give -1.
    EXPECT_EQ("A 1 4294967295", LinkControl::FormatBid(4294967295ul));
    EXPECT_EQ("C 2 Files", LinkControl::FormatAssign(2, "Files"));
    EXPECT_EQ("c 94 Chat-Window", LinkControl::FormatAcknowledge(94, "Chat-Window"));
}

TEST(LinkControl, ParsesWhatWasFormattedAndRefusesEverythingElse) {
    const std::string longestName(95, 'n');
    const std::string name96(96, 'n');
    const ParseCase cases[] = {
        {"A 1 12345", true, 'A', 12345, ""},
        {"A 1 4294967295", true, 'A', 4294967295ul, ""},
        {"  A  1 7", true, 'A', 7, ""},  // blanks around fields, as the old reader skipped them
        {"C 2 Files", true, 'C', 2, "Files"},
        {"c 94 Files", true, 'c', 94, "Files"},
        {"A 1 4294967296", false, 0, 0, nullptr},  // tick past 32 bits
        {"A 2 5", false, 0, 0, nullptr},           // no other bid version
        {"A 1", false, 0, 0, nullptr},
        {"A 1 -5", false, 0, 0, nullptr},
        {"C 1 Control", false, 0, 0, nullptr},  // 1 is the control channel's own
        {"C 95 Files", false, 0, 0, nullptr},
        {"C 0 Files", false, 0, 0, nullptr},
        {"C 99999999999 Files", false, 0, 0, nullptr},
        {"C 2", false, 0, 0, nullptr},
        {"C 2 two words", false, 0, 0, nullptr},
        {"C 2 tab\there", false, 0, 0, nullptr},
        {"X 2 Files", false, 0, 0, nullptr},
        {"CC 2 Files", false, 0, 0, nullptr},
        {"", false, 0, 0, nullptr},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        LinkControl::Message message;
        CString reason;
        ASSERT_EQ(c.accepted, ParseText(c.text, message, reason)) << static_cast<const char*>(reason);
        if (!c.accepted) {
            EXPECT_FALSE(reason.IsEmpty());
            continue;
        }
        EXPECT_EQ(c.kind, static_cast<char>(message.kind));
        EXPECT_EQ(c.value, c.kind == 'A' ? message.tick : static_cast<unsigned long>(message.number));
        EXPECT_STREQ(c.name, c.kind == 'A' ? "" : static_cast<const char*>(message.name));
    }
    LinkControl::Message message;
    CString reason;
    EXPECT_TRUE(ParseText("C 94 " + longestName, message, reason));
    // A one-digit number leaves room for a 96th character (4 + 96 = 100), so the message length
    // alone would let this pass. The name limit holds whatever the width of the number.
    EXPECT_FALSE(ParseText("C 9 " + name96, message, reason)) << "fits in 100 bytes, but could not have been opened";
    EXPECT_FALSE(ParseText("C 2 " + std::string(97, 'n'), message, reason)) << "101 bytes";
    // The explicit length of 7 keeps the zero byte and the b behind it; built from the bare
    // literal, the string would end at a.
    EXPECT_FALSE(ParseText(std::string("C 2 a\0b", 7), message, reason));
    EXPECT_FALSE(ParseText("C 2 a\x7F", message, reason));
}

TEST(LinkControl, ANameIsOneWordThatFitsTheLongestMessage) {
    EXPECT_TRUE(LinkControl::IsValidName("Control"));
    EXPECT_TRUE(LinkControl::IsValidName(CString(std::string(95, 'x').c_str())));
    EXPECT_TRUE(LinkControl::IsValidName("\xE4rger"));  // code-page letters travel as they are
    // The limit follows from the widest prefix: 100 bytes less the 5 of "C 94 " leave 95 for the
    // name.
    EXPECT_FALSE(LinkControl::IsValidName(CString(std::string(96, 'x').c_str())));
    EXPECT_FALSE(LinkControl::IsValidName(""));
    EXPECT_FALSE(LinkControl::IsValidName("two words"));
    EXPECT_FALSE(LinkControl::IsValidName("line\nend"));
}
