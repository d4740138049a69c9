// The bytes every value writes under each flag combination, and what reads back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "classes/base/gfc_date_stream.h"
#include "classes/base/gfc_span_stream.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/gfc_uint64.h"
#include "classes/base/gfcbuffr.h"
#include "value_streams.h"

using namespace kv_test;

namespace {

// One value with its expected bytes. The rows are filled by position, so the order of the members
// matters: label, writing function, then plain, framed, versioned and binary text.
struct FormCase {
    const char* value;
    std::function<std::string(Stm_Flags)> write;
    std::string plain, framed, versioned, binary;
};

// Keeps its own copy of the value and hides the type, so the table can write any of them under
// flags chosen later. The copy matters, as the rows pass temporaries.
template <class T>
std::function<std::string(Stm_Flags)> Writer(T value) {
    return [value](Stm_Flags flags) { return WrittenWith(flags, value); };
}

// Month, day, hour, minute and second have one digit each, so the text shows their leading zeros;
// month and day differ, so their order shows too.
const COleDateTime kDate(2001, 3, 5, 9, 7, 3);
// Four different parts, so that two parts swapped in writing or reading are noticed.
const COleDateTimeSpan kSpan(1, 2, 3, 4);

}  // namespace

// These bytes are what stored data looks like, so a change to an expected text is a change of
// format. Of the values here, the span is the one with a version mark; the rest write the same
// under kFramed and kVersioned.
TEST(ValueTextForms, BytesUnderEachFlagCombination) {
    // A binary string starts with two 4-byte numbers, length and wide flag, low byte first: 0b 00
    // 00 00 is 11. A buffer has the length alone. Gfc_uInt64(0, 1) has low half 0 and high half 1
    // and writes the high half first; plain, the two decimals stand side by side as "10". Literals
    // with a NUL inside go through Bytes, because a conversion from a plain C string would end at
    // the first NUL.
    const FormCase cases[] = {
        {"CString", Writer(CString("hello world")), "hello world", "(11 ,0 ,hello world)",
         "(11 ,0 ,hello world)", Bytes("\x0b\0\0\0\0\0\0\0hello world")},
        {"empty CString", Writer(CString()), "", "(0 ,0 ,)", "(0 ,0 ,)", Bytes("\0\0\0\0\0\0\0\0")},
        // The binary flag only drops the date's framing: its numbers stay text.
        {"COleDateTime", Writer(kDate), "03/05/2001 09:07:03", "(03/05/2001 09:07:03)", "(03/05/2001 09:07:03)",
         "03/05/2001 09:07:03"},
        // Plain: a text for people. Binary: each part a 4-byte number, least significant byte
        // first (decimals without their marks would run together).
        {"COleDateTimeSpan", Writer(kSpan), "01d 02h 03m 04s 0", "(1 ,2 ,3 ,4 ,0)", "< 1 >(1 ,2 ,3 ,4 ,0)",
         Bytes("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0\0\0\0\0")},
        {"Gfc_uInt64", Writer(Gfc_uInt64(0, 1)), "10", "(1 ,0)", "(1 ,0)", Bytes("\x01\0\0\0\0\0\0\0")},
        {"Gfc_uInt64 high bits", Writer(Gfc_uInt64(4294967295u, 4294967295u)), "42949672954294967295",
         "(4294967295 ,4294967295)", "(4294967295 ,4294967295)", "\xff\xff\xff\xff\xff\xff\xff\xff"},
        {"Gfc_Buffer", Writer(Gfc_Buffer("abc")), "abc", "(3 ,abc)", "(3 ,abc)", Bytes("\x03\0\0\0abc")},
        {"empty Gfc_Buffer", Writer(Gfc_Buffer()), "", "(0 ,)", "(0 ,)", Bytes("\0\0\0\0")},
    };
    for (const auto& c : cases) {
        // Names the value in a failure message, since all rows run through the same five checks.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.plain, c.write(kPlain));
        EXPECT_EQ(c.framed, c.write(kFramed));
        EXPECT_EQ(c.versioned, c.write(kVersioned));
        EXPECT_EQ(c.binary, c.write(kBinary));
        // The binary flag without the delimiter flag is the plain form.
        EXPECT_EQ(c.plain, c.write(Stm_Flag_Raw));
    }
}

TEST(ValueTextForms, BinaryStringAndBufferCarryEveryByte) {
    // Seven bytes, with a NUL and the marks of the framed form among them.
    const std::string bytes = Bytes("a)\0 ,(b");
    EXPECT_EQ(Bytes("\x07\0\0\0\0\0\0\0") + bytes, WrittenWith(kBinary, CString(bytes.data(), 7)));
    // Nothing is escaped, even in the framed form. The count of 7 alone tells a reader that the
    // first closing bracket belongs to the content.
    EXPECT_EQ("(7 ,0 ," + bytes + ")", WrittenWith(kFramed, CString(bytes.data(), 7)));
    EXPECT_EQ(Bytes("\x07\0\0\0") + bytes, WrittenWith(kBinary, Gfc_Buffer(bytes.data(), 7)));
    EXPECT_EQ("(7 ," + bytes + ")", WrittenWith(kFramed, Gfc_Buffer(bytes.data(), 7)));
}

TEST(ValueTextForms, RoundTrips) {
    // Ten characters; with the count of 11 used below, the NUL that std::string keeps behind them
    // becomes the last byte of the value.
    const std::string awkward = Bytes("a)\0 ,(b\n\"c");
    // The plain form is left out, as it does not bring every value back: a string with a blank
    // returns its first word, and a buffer is not read at all.
    for (Stm_Flags flags : {kFramed, kVersioned, kBinary}) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << flags);
        for (const CString& text : {CString("hello world"), CString(), CString(awkward.data(), 11)}) {
            // Starts with some text, so that an empty result shows the reader really replaced it.
            CString read("unchanged");
            std::string rest;
            // The appended "next" shows that the reader stops exactly at the end of the value:
            // taking a byte too many or too few would change rest.
            EXPECT_TRUE(ReadWith(flags, WrittenWith(flags, text) + "next", read, &rest));
            EXPECT_EQ(text.GetLength(), read.GetLength());
            EXPECT_EQ(0, memcmp(static_cast<LPCTSTR>(text), static_cast<LPCTSTR>(read), text.GetLength()));
            EXPECT_EQ("next", rest);
        }
        // Runs longer than one read step of the reader (64 KB), and one just past it.
        std::vector<Gfc_Buffer> buffers{Gfc_Buffer("abc"), Gfc_Buffer(), Gfc_Buffer(awkward.data(), 11)};
        // 65536 bytes are exactly one step, 65537 need a second step for a single byte, and 200003
        // take three full steps and 3395 bytes more.
        for (int length : {65536, 65537, 200003}) {
            std::string bytes(static_cast<size_t>(length), '\0');
            // i * 7 alone repeats every 256 bytes, so all steps of 65536 would look alike. Adding
            // i / 251 shifts the pattern: at 0 the byte is 0, at 65536 it is 5, as 65536 / 251 is
            // 261 and 261 & 0xFF is 5. A step read twice or put in the wrong place is thus
            // noticed.
            for (int i = 0; i < length; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((i * 7 + i / 251) & 0xFF);
            buffers.emplace_back(bytes.data(), length);
        }
        for (const Gfc_Buffer& buffer : buffers) {
            Gfc_Buffer read("unchanged");
            std::string rest;
            EXPECT_TRUE(ReadWith(flags, WrittenWith(flags, buffer) + "next", read, &rest));
            EXPECT_EQ(0, read.Compare(buffer));
            EXPECT_EQ("next", rest);
        }
        COleDateTime date;
        EXPECT_TRUE(ReadWith(flags, WrittenWith(flags, kDate), date));
        EXPECT_EQ(kDate, date);
    }
    for (Stm_Flags flags : {kFramed, kVersioned, kBinary}) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << flags);
        COleDateTimeSpan span;
        EXPECT_TRUE(ReadWith(flags, WrittenWith(flags, kSpan), span));
        EXPECT_EQ(kSpan, span);
        COleDateTimeSpan negative(-3, -4, -5, -6);
        // Reads into the span that still holds kSpan, so the positive parts must be fully
        // replaced.
        EXPECT_TRUE(ReadWith(flags, WrittenWith(flags, negative), span));
        EXPECT_EQ(negative, span);
        // High 1, low 23 once read back as high 12, low 3 in the binary form.
        for (const Gfc_uInt64& written : {Gfc_uInt64(4294967295u, 7), Gfc_uInt64(23, 1), Gfc_uInt64(0, 0)}) {
            // Differs from each written pair, so a reader that reports success without storing
            // anything is caught.
            Gfc_uInt64 value(5, 5);
            std::string rest;
            EXPECT_TRUE(ReadWith(flags, WrittenWith(flags, written) + "next", value, &rest));
            EXPECT_EQ(written, value);
            EXPECT_EQ("next", rest);
        }
        for (const COleDateTimeSpan& written : {COleDateTimeSpan(12, 3, 4, 5), COleDateTimeSpan(0, 0, 0, 0)}) {
            std::string rest;
            // The span still holds the value of the read before, the negative one on the first
            // turn, so even the zero span has to be stored to compare equal.
            EXPECT_TRUE(ReadWith(flags, WrittenWith(flags, written) + "next", span, &rest));
            EXPECT_EQ(written, span);
            EXPECT_EQ("next", rest);
        }
    }
    // The plain date form is readable too.
    COleDateTime date;
    EXPECT_TRUE(ReadWith(kPlain, WrittenWith(kPlain, kDate), date));
    EXPECT_EQ(kDate, date);
}

TEST(ValueTextForms, AWideStringKeepsANulInsideItsCount) {
    // A name a peer sends in wide characters: a NUL inside must stay, so that whoever checks
    // the name sees it, rather than the part before it alone.
    for (Stm_Flags flags : {kFramed, kBinary}) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << flags);
        // Four UTF-16 units, low byte first: o, k, NUL and x.
        const std::string wide = Bytes("o\0k\0\0\0x\0");
        // The stored count is in characters, not bytes: 4 stands for the eight bytes that follow.
        // The second number, 1, marks the text as wide.
        const std::string stored = flags == kBinary ? Bytes("\x04\0\0\0\x01\0\0\0") + wide : "(4 ,1 ," + wide + ")";
        CString read;
        ASSERT_TRUE(ReadWith(flags, stored, read));
        // ASSERT, because the comparison below reads four bytes and needs the text to be that
        // long.
        ASSERT_EQ(4, read.GetLength());
        EXPECT_EQ(0, std::memcmp(static_cast<LPCTSTR>(read), Bytes("ok\0x").data(), 4));
    }
}

TEST(ValueTextForms, PlainStringReadsOneWordOrAQuotedText) {
    // Leading white space is skipped. A bare word ends before a blank, which stays unread, while
    // closing quotes are consumed. A NUL ends either kind and is consumed too: "ab\0cd" gives "ab"
    // and leaves "cd". If the closing quote is missing, the text runs to the end of the stream and
    // the read still succeeds.
    const struct {
        std::string input;
        const char* text;
        const char* rest;
    } cases[] = {
        {"hello world", "hello", " world"},
        {"  \t\nhello", "hello", ""},
        {"\"hello world\" next", "hello world", " next"},
        {"\"open to the end", "open to the end", ""},
        {Bytes("ab\0cd"), "ab", "cd"},
        {Bytes("\"a b\0c\" d"), "a b", "c\" d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        CString text("unchanged");
        std::string rest;
        EXPECT_TRUE(ReadWith(kPlain, c.input, text, &rest));
        EXPECT_EQ(CString(c.text), text);
        EXPECT_EQ(c.rest, rest);
    }
}

// The plain writer puts no quotes around a text with blanks, so the plain reader cannot tell where
// it was meant to end. Text that must come back whole needs the framed form.
TEST(ValueTextForms, StringOfBlanksFramedReadsBackWholePlainOnlyItsFirstWord) {
    CString text;
    ASSERT_TRUE(ReadWith(kPlain, WrittenWith(kPlain, CString("two words")), text));
    EXPECT_EQ(CString("two"), text);
    ASSERT_TRUE(ReadWith(kFramed, WrittenWith(kFramed, CString("two words")), text));
    EXPECT_EQ(CString("two words"), text);
}

TEST(ValueTextForms, WideStringsAreConvertedOnReading) {
    CString text;
    // Length 2, wide flag 1, then four bytes for two characters, which arrive as one-byte text.
    EXPECT_TRUE(ReadWith(kBinary, Bytes("\x02\0\0\0\x01\0\0\0h\0i\0"), text));
    EXPECT_EQ(CString("hi"), text);
    EXPECT_TRUE(ReadWith(kFramed, Bytes("(2 ,1 ,o\0k\0)"), text));
    EXPECT_EQ(CString("ok"), text);
}

TEST(ValueTextForms, NonPositiveStringLengthGivesAnEmptyString) {
    // A negative length counts as empty for a string and the read succeeds. A buffer differs:
    // there a negative length fails the stream.
    for (const char* input : {"(0 ,0 ,)", "(-4 ,0 ,)"}) {
        SCOPED_TRACE(input);
        CString text("unchanged");
        EXPECT_TRUE(ReadWith(kFramed, input, text));
        EXPECT_TRUE(text.IsEmpty());
    }
}

// The plain form of a buffer has no length, so the reader cannot know how many bytes are its own.
// It takes none, keeps the old content and leaves the stream good, so success here does not mean
// that a value was read.
TEST(ValueTextForms, PlainBufferReadsNothing) {
    Gfc_Buffer buffer("keep");
    std::string rest;
    EXPECT_TRUE(ReadWith(kPlain, "abc", buffer, &rest));
    EXPECT_EQ(0, buffer.Compare("keep", 4));
    EXPECT_EQ("abc", rest);
}

TEST(ValueTextForms, DateFieldsWithAndWithoutLeadingZeros) {
    // The reader accepts one or two digits for a part and puts the month first. The last row has
    // the earliest year that COleDateTime holds, with a leading zero.
    const struct {
        const char* input;
        COleDateTime date;
    } cases[] = {
        {"(03/05/2001 09:07:03)", kDate},
        {"(3/5/2001 9:7:3)", kDate},
        {"(12/31/1999 23:59:59)", COleDateTime(1999, 12, 31, 23, 59, 59)},
        {"(01/01/0100 00:00:00)", COleDateTime(100, 1, 1, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        COleDateTime date;
        EXPECT_TRUE(ReadWith(kFramed, c.input, date));
        EXPECT_EQ(c.date, date);
    }
    // The writer pads the other parts to two digits but not the year to four, so year 100 comes
    // out with three digits; the row above shows that 0100 is read as the same year.
    EXPECT_EQ("(01/01/100 00:00:00)", WrittenWith(kFramed, COleDateTime(100, 1, 1, 0, 0, 0)));
}

TEST(ValueTextForms, DatesAndSpansThatAreNotValidKeepTheirStatus) {
    // The record form of a date that is not valid has every part -1 and reads back as such.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ("(-1/-1/-1 -1:-1:-1)", WrittenWith(kFramed, invalid));
    // Starts out valid, so the invalid status checked below must come from the text.
    COleDateTime date = kDate;
    // The read succeeds although the date is not valid: all six parts at -1 are a form of their
    // own, not damage.
    EXPECT_TRUE(ReadWith(kFramed, WrittenWith(kFramed, invalid), date));
    EXPECT_EQ(COleDateTime::invalid, date.GetStatus());

    // A span's status is its own field: an invalid or null span keeps it.
    for (auto status : {COleDateTimeSpan::invalid, COleDateTimeSpan::null}) {
        SCOPED_TRACE(status);
        // The parts are real numbers, so the status cannot be worked out from them and has to
        // travel in the fifth field.
        COleDateTimeSpan marked(1, 2, 3, 4);
        marked.SetStatus(status);
        COleDateTimeSpan span;
        EXPECT_TRUE(ReadWith(kFramed, WrittenWith(kFramed, marked), span));
        EXPECT_EQ(status, span.GetStatus());
    }
    // The longest span the dates allow is valid.
    COleDateTimeSpan longest;
    // 2958465 is the day number of 31 December 9999, the last date COleDateTime holds. The parts
    // share one sign, and 23, 59 and 59 are the largest that a reader accepts.
    EXPECT_TRUE(ReadWith(kFramed, "(-2958465 ,-23 ,-59 ,-59 ,0)", longest));
    EXPECT_EQ(COleDateTimeSpan::valid, longest.GetStatus());
}
