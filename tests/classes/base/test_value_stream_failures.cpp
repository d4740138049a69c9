// Readers that meet damaged text: a wrong frame or version, a stream that ends early, a
// length no writer of ours produces. Each fails the stream and leaves the value as it was.
#include <gtest/gtest.h>

#include <functional>

#include "classes/base/gfc_date_stream.h"
#include "classes/base/gfc_span_stream.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/gfc_uint64.h"
#include "classes/base/gfcbuffr.h"
#include "value_streams.h"

using namespace kv_test;

namespace {

// The overloads of Same must stand above the template that calls them. The types come from outside
// this unnamed namespace, so argument-dependent lookup would not find an overload declared further
// down. A new value type needs its own overload here. For strings the length is compared as well,
// so a text cut off at a NUL does not pass as the same.
bool Same(const CString& a, const CString& b) { return a.GetLength() == b.GetLength() && a == b; }
bool Same(const Gfc_Buffer& a, const Gfc_Buffer& b) { return a.Compare(b) == 0; }
bool Same(const COleDateTime& a, const COleDateTime& b) { return a == b; }
bool Same(const COleDateTimeSpan& a, const COleDateTimeSpan& b) { return a == b; }
bool Same(const Gfc_uInt64& a, const Gfc_uInt64& b) { return a == b; }

// Hides the value type behind a function without arguments, so that one table can hold strings,
// dates, spans, numbers and buffers.
struct FailureCase {
    const char* what;
    std::function<void()> check;
};

// Nothing is read when the row is built; the work is done when the table loop calls check. The
// input is a std::string so that binary rows can carry NUL bytes.
template <class T>
FailureCase FailsUnchanged(const char* what, Stm_Flags flags, std::string input, T original) {
    // Captures by value, because the parameters are gone by the time the function runs.
    return {what, [=] {
                // A fresh copy is needed: the captured original is const inside the lambda, and it
                // serves as the yardstick after the read.
                T value = original;
                // EXPECT rather than ASSERT, so a row whose stream did not fail still reports
                // whether the value was changed.
                EXPECT_FALSE(ReadWith(flags, input, value)) << "the stream should have failed";
                EXPECT_TRUE(Same(original, value)) << "the value changed";
            }};
}

// Reads a value of T (starting from original) from the input; false when the stream failed.
template <class T>
std::function<bool(const std::string&, std::string*)> Reader(Stm_Flags flags, T original) {
    // The value read is dropped on purpose. Callers of this function look at the success of the
    // read and at the characters left in rest.
    return [=](const std::string& input, std::string* rest) {
        T value = original;
        return ReadWith(flags, input, value, rest);
    };
}

// These originals differ from what the damaged texts below spell out: the span rows mostly say 1,
// 2, 3, 4 where 5, 6, 7, 8 is kept. A reader that stores parts before it has checked the whole
// text is therefore caught by Same.
const CString kText("before");
const Gfc_Buffer kBuffer("before");
const COleDateTime kKeptDate(1999, 12, 31, 23, 59, 58);
const COleDateTimeSpan kKeptSpan(5, 6, 7, 8);
const Gfc_uInt64 kValue(123, 456);

}  // namespace

// Most rows spoil one thing in a text that would otherwise be read, such as one bracket of "(11 ,0
// ,hello world)", so a failure points to one check in the reader. A new row should do the same.
// "(-1/-1/-1 -1:-1:00)" fails because the form for an invalid date needs -1 in all six parts.
TEST(ValueStreamFailures, DamagedTextFailsTheStreamAndKeepsTheValue) {
    // Two limits meet in the length rows. 16777217 is 2^24 + 1 and 67108865 is 2^26 + 1, both
    // refused for size, while 16000000 and the bytes 00 00 00 03 (50331648, low byte first) are
    // below them and fail for lack of data. A literal split as "\x7f" "abc" must stay split: a hex
    // escape takes every hex digit that follows, and a, b and c are hex digits.
    const FailureCase cases[] = {
        // Wrong framing.
        FailsUnchanged("string open", kFramed, "[11 ,0 ,hello world)", kText),
        FailsUnchanged("string separator", kFramed, "(11 ;0 ,hello world)", kText),
        FailsUnchanged("string close", kFramed, "(11 ,0 ,hello world]", kText),
        FailsUnchanged("string length not a number", kFramed, "(x ,0 ,)", kText),
        FailsUnchanged("date open", kFramed, "[03/05/2001 09:07:03)", kKeptDate),
        FailsUnchanged("date close", kFramed, "(03/05/2001 09:07:03]", kKeptDate),
        FailsUnchanged("date not a number", kFramed, "(03/xx/2001 09:07:03)", kKeptDate),
        FailsUnchanged("span open", kVersioned, "< 1 >[1 ,2 ,3 ,4 ,0)", kKeptSpan),
        FailsUnchanged("span without close", kFramed, "(1 ,2 ,3 ,4 ,0", kKeptSpan),
        FailsUnchanged("span plain form", kPlain, "01d 02h 03m 04s 0", kKeptSpan),
        FailsUnchanged("span unknown status", kFramed, "(1 ,2 ,3 ,4 ,7)", kKeptSpan),
        FailsUnchanged("uInt64 separator", kFramed, "(1 ;0)", kValue),
        FailsUnchanged("uInt64 without open", kFramed, "1 ,0)", kValue),
        FailsUnchanged("uInt64 half too large", kFramed, "(4294967296 ,0)", kValue),
        FailsUnchanged("buffer close", kFramed, "(3 ,abc]", kBuffer),
        FailsUnchanged("buffer separator", kFramed, "(3 abc)", kBuffer),
        // Wrong version: nothing after the mark is read.
        FailsUnchanged("span version 2", kVersioned, "< 2 >(1 ,2 ,3 ,4 ,0)", kKeptSpan),
        FailsUnchanged("span version 0", kVersioned, "< 0 >(1 ,2 ,3 ,4 ,0)", kKeptSpan),
        FailsUnchanged("span without version mark", kVersioned, "(1 ,2 ,3 ,4 ,0)", kKeptSpan),
        // The stream ends inside the value.
        FailsUnchanged("framed string short", kFramed, "(11 ,0 ,hello)", kText),
        FailsUnchanged("framed string no close", kFramed, "(5 ,0 ,hello", kText),
        FailsUnchanged("binary string short", kBinary, Bytes("\x0b\0\0\0\0\0\0\0hello"), kText),
        FailsUnchanged("binary string short length", kBinary, Bytes("\x0b\0\0"), kText),
        FailsUnchanged("binary string no wide flag", kBinary, Bytes("\x0b\0\0\0\0\0"), kText),
        FailsUnchanged("wide string short", kBinary, Bytes("\x02\0\0\0\x01\0\0\0h\0i"), kText),
        FailsUnchanged("string claims much, holds little", kFramed, "(16000000 ,0 ,abc)", kText),
        FailsUnchanged("buffer claims much, holds little", kBinary, Bytes("\0\0\0\x03" "abc"), kBuffer),
        FailsUnchanged("framed buffer short", kFramed, "(5 ,abc", kBuffer),
        FailsUnchanged("binary buffer short", kBinary, Bytes("\x05\0\0\0abc"), kBuffer),
        FailsUnchanged("binary buffer short length", kBinary, Bytes("\x05\0"), kBuffer),
        FailsUnchanged("date cut off", kFramed, "(03/05/2001 09:0", kKeptDate),
        FailsUnchanged("uInt64 cut off", kFramed, "(1 ,", kValue),
        // Lengths no writer produces.
        FailsUnchanged("framed string too long", kFramed, "(2147483647 ,0 ,abc)", kText),
        FailsUnchanged("framed string over the cap", kFramed, "(16777217 ,0 ,abc)", kText),
        FailsUnchanged("binary string too long", kBinary, Bytes("\xff\xff\xff\x7f\0\0\0\0abc"), kText),
        FailsUnchanged("wide string too long", kBinary, Bytes("\xff\xff\xff\x7f\x01\0\0\0abc"), kText),
        FailsUnchanged("binary buffer too long", kBinary, Bytes("\xff\xff\xff\x7f" "abc"), kBuffer),
        FailsUnchanged("framed buffer over the cap", kFramed, "(67108865 ,abc)", kBuffer),
        FailsUnchanged("framed buffer negative", kFramed, "(-1 ,)", kBuffer),
        FailsUnchanged("binary buffer negative", kBinary, Bytes("\xff\xff\xff\xff"), kBuffer),
        // Dates no calendar has, and separators the writer never puts.
        FailsUnchanged("date month 13, day 45", kFramed, "(13/45/2021 05:06:07)", kKeptDate),
        FailsUnchanged("date 30 February, 25:61:61", kFramed, "(02/30/2021 25:61:61)", kKeptDate),
        FailsUnchanged("date 29 February of a common year", kFramed, "(02/29/2021 05:06:07)", kKeptDate),
        FailsUnchanged("date year 99", kFramed, "(01/01/99 00:00:00)", kKeptDate),
        FailsUnchanged("date month 0", kPlain, "00/10/2021 05:06:07", kKeptDate),
        FailsUnchanged("date any separator", kFramed, "(03x04y2021 05q06r07)", kKeptDate),
        FailsUnchanged("date two blanks after the year", kFramed, "(03/04/2021  05:06:07)", kKeptDate),
        FailsUnchanged("date some parts -1", kFramed, "(-1/-1/-1 -1:-1:00)", kKeptDate),
        // Spans whose parts the writer never makes, or a valid span past the supported range.
        FailsUnchanged("span of two thousand million days", kFramed, "(2000000000 ,0 ,0 ,0 ,0)", kKeptSpan),
        FailsUnchanged("span hours 24", kFramed, "(1 ,24 ,0 ,0 ,0)", kKeptSpan),
        FailsUnchanged("span minutes 60", kFramed, "(1 ,0 ,60 ,0 ,0)", kKeptSpan),
        FailsUnchanged("span seconds -60", kFramed, "(-1 ,0 ,0 ,-60 ,0)", kKeptSpan),
        FailsUnchanged("span parts of both signs", kFramed, "(1 ,-2 ,0 ,0 ,0)", kKeptSpan),
        FailsUnchanged("span status -1", kFramed, "(1 ,2 ,3 ,4 ,-1)", kKeptSpan),
        // Halves are unsigned: no sign at all.
        FailsUnchanged("uInt64 negative halves", kFramed, "(-1 ,-1)", kValue),
        FailsUnchanged("uInt64 negative low half", kFramed, "(1 ,-1)", kValue),
        // Number fields take neither blanks nor a plus sign: no writer puts them.
        FailsUnchanged("uInt64 blank before a half", kFramed, "( 1 ,0)", kValue),
        FailsUnchanged("uInt64 plus sign", kFramed, "(+1 ,0)", kValue),
        FailsUnchanged("string length with a blank", kFramed, "( 3 ,0 ,abc)", kText),
        FailsUnchanged("string length with a plus sign", kFramed, "(+3 ,0 ,abc)", kText),
        FailsUnchanged("string wide flag with a plus sign", kFramed, "(3 ,+0 ,abc)", kText),
        FailsUnchanged("buffer length with a blank", kFramed, "( 3 ,abc)", kBuffer),
        FailsUnchanged("buffer length with a plus sign", kFramed, "(+3 ,abc)", kBuffer),
        FailsUnchanged("date field with a blank", kFramed, "( 3/04/2021 05:06:07)", kKeptDate),
        FailsUnchanged("date field with a plus sign", kFramed, "(03/+4/2021 05:06:07)", kKeptDate),
        FailsUnchanged("span field with a blank", kFramed, "(1 , 2 ,3 ,4 ,0)", kKeptSpan),
        FailsUnchanged("span field with a plus sign", kFramed, "(+1 ,2 ,3 ,4 ,0)", kKeptSpan),
        FailsUnchanged("span version with a plus sign", kVersioned, "< +1 >(1 ,2 ,3 ,4 ,0)", kKeptSpan),
    };
    for (const auto& c : cases) {
        // The rows share the same two EXPECT lines, so without the trace a failure would not tell
        // which row it came from.
        SCOPED_TRACE(c.what);
        c.check();
    }
}

// The reader takes version 1. For any other number it has to stop behind the closing mark, since
// the layout that follows is not known to it.
TEST(ValueStreamFailures, WrongVersionConsumesNothingAfterTheMark) {
    COleDateTimeSpan span = kKeptSpan;
    std::string rest;
    EXPECT_FALSE(ReadWith(kVersioned, "< 2 >(1 ,2 ,3 ,4 ,0)", span, &rest));
    // The mark "< 2 >" itself is consumed; what remains begins with the opening bracket of the
    // value.
    EXPECT_EQ("(1 ,2 ,3 ,4 ,0)", rest);
}

// A reader has to look at the next character and take it only if it is the expected one. Taking it
// first and comparing afterwards would leave "\x02\x03next", and the search for the marker would
// miss this record.
TEST(ValueStreamFailures, ACharacterThatIsNotTheWrittenOneIsLeftUnread) {
    // A value cut short just before the resync marker (01 02 03 ...) leaves its first byte
    // for the search that finds the next record.
    const std::string after = Bytes("\x01\x02\x03next");
    // The reading function hides the value type, so dates, spans, texts and buffers share one
    // table.
    struct Case {
        const char* what;
        std::string input;
        std::function<bool(const std::string&, std::string*)> read;
    };
    // Each input is correct up to the point where it ends, so the first character that does not
    // fit is the \x01 of the marker. In "< 1 >(1 " the blank of the separator has already matched
    // and is consumed; the comma is due next, and \x01 is found in its place.
    const Case cases[] = {
        {"date before a slash", "(03", Reader(kFramed, kKeptDate)},
        {"date before the blank after the year", "(03/05/2001", Reader(kFramed, kKeptDate)},
        {"date before a colon", "(03/05/2001 09", Reader(kFramed, kKeptDate)},
        {"date before its close", "(03/05/2001 09:07:03", Reader(kFramed, kKeptDate)},
        {"span before its open", "< 1 >", Reader(kVersioned, kKeptSpan)},
        {"span inside a separator", "< 1 >(1 ", Reader(kVersioned, kKeptSpan)},
        {"text before its count's separator", "(3", Reader(kFramed, kText)},
        {"buffer before its close", "(3 ,abc", Reader(kFramed, kBuffer)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string rest;
        // Input and marker are joined into one stream, so the reader meets a wrong character here,
        // not the end of the data.
        EXPECT_FALSE(c.read(c.input + after, &rest));
        // The whole marker has to be there, its first byte included.
        EXPECT_EQ(after, rest);
    }
}

// Looks at what is left in the stream. That the value stays as it was is covered by the rows with
// the same inputs in the table above.
TEST(ValueStreamFailures, OverLongLengthIsRefusedBeforeAnyByteIsRead) {
    // The data after the length is still there: nothing was read (or reserved) for it.
    CString text = kText;
    std::string rest;
    // The length bytes ff ff ff 7f make 2147483647, low byte first, and four zero bytes say that
    // the text is not wide. These eight bytes are consumed and the refusal follows.
    EXPECT_FALSE(ReadWith(kBinary, Bytes("\xff\xff\xff\x7f\0\0\0\0abc"), text, &rest));
    EXPECT_EQ("abc", rest);
    Gfc_Buffer buffer = kBuffer;
    EXPECT_FALSE(ReadWith(kFramed, "(67108865 ,abc)", buffer, &rest));
    // The opening bracket, the number and its separator are gone, but the content is untouched.
    EXPECT_EQ("abc)", rest);
}

TEST(ValueStreamFailures, AlreadyFailedStreamLeavesEveryValueAlone) {
    // Five good texts in the order in which they are read below, with the version mark that the
    // span needs under kVersioned. Since nothing in the text is wrong, a reader that ignored the
    // failed state would find a value and store it.
    std::istringstream is("(3 ,0 ,abc)(3 ,abc)(1 ,0)(03/05/2001 09:07:03)< 1 >(1 ,2 ,3 ,4 ,0)");
    ScopedStreamMode mode(is, kVersioned);
    // Set before the first read, so every reader in the chain starts on a stream that has already
    // failed.
    is.setstate(std::ios::failbit);
    CString text = kText;
    Gfc_Buffer buffer = kBuffer;
    Gfc_uInt64 value = kValue;
    COleDateTime date = kKeptDate;
    COleDateTimeSpan span = kKeptSpan;
    is >> text >> buffer >> value >> date >> span;
    // Each value is checked on its own, because any reader in the chain might write to its target
    // before it looks at the stream.
    EXPECT_TRUE(Same(kText, text));
    EXPECT_TRUE(Same(kBuffer, buffer));
    EXPECT_TRUE(Same(kValue, value));
    EXPECT_TRUE(Same(kKeptDate, date));
    EXPECT_TRUE(Same(kKeptSpan, span));
}
