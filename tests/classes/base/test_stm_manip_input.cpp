/*
 * Feeds text to the input manipulators and checks both the stream state and the characters left
 * unread. Each test puts a stream into a mode with ScopedStreamMode, applies one reader or a
 * chain, and then looks at what remains. A reader whose flag is set demands its exact characters
 * and sets failbit on a mismatch; one whose flag is clear, or that runs in the binary form,
 * consumes nothing and succeeds. Chains rely on that failure to stop the later reads.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

#include "classes/base/stm_manip.h"
#include "scoped_stream_mode.h"
#include "support/test_text.h"

using kv_test::ScopedStreamMode;

namespace {

using Reader = std::istream& (*)(std::istream&);

}  // namespace

// Characters are matched one by one, and the first wrong one stays unread while those matched
// before it are gone. With "  ,7" the separator takes one blank, meets the second where it wants a
// comma, and leaves " ,7".
TEST(StmManipInput, RequiresExactlyTheWrittenCharacters) {
    const struct {
        const char* what;
        Stm_Flags flags;
        const char* input;
        Reader reader;
        bool fails;
        const char* rest;  // what is left after the read
    } cases[] = {
        {"open", Stm_Flag_Delimiters, "(7", Stm_InOpen, false, "7"},
        {"open, other character", Stm_Flag_Delimiters, "[7", Stm_InOpen, true, "[7"},
        {"open after a blank", Stm_Flag_Delimiters, " (7", Stm_InOpen, true, " (7"},
        {"open at the end", Stm_Flag_Delimiters, "", Stm_InOpen, true, ""},
        {"close", Stm_Flag_Delimiters, ")7", Stm_InClose, false, "7"},
        {"close, other character", Stm_Flag_Delimiters, "(7", Stm_InClose, true, "(7"},
        {"separator", Stm_Flag_Delimiters, " ,7", Stm_InSeparator, false, "7"},
        {"separator comma first", Stm_Flag_Delimiters, ", 7", Stm_InSeparator, true, ", 7"},
        {"separator without blank", Stm_Flag_Delimiters, ",7", Stm_InSeparator, true, ",7"},
        {"separator, two blanks", Stm_Flag_Delimiters, "  ,7", Stm_InSeparator, true, " ,7"},
        {"line end", Stm_Flag_Lines, "\n7", Stm_InLineEnd, false, "7"},
        {"line end as CR LF", Stm_Flag_Lines, "\r\n7", Stm_InLineEnd, true, "\r\n7"},
        {"label end", Stm_Flag_Labels, ": 7", Stm_InLabelEnd, false, "7"},
        {"label end without blank", Stm_Flag_Labels, ":7", Stm_InLabelEnd, true, "7"},
        {"label end, blank first", Stm_Flag_Labels, " :7", Stm_InLabelEnd, true, " :7"},
        // Without its own flag, or in the binary form, a reader reads nothing.
        {"open, flag clear", Stm_Flag_Lines | Stm_Flag_Labels, "[7", Stm_InOpen, false, "[7"},
        {"open, binary form", Stm_Flag_Delimiters | Stm_Flag_Raw, "[7", Stm_InOpen, false, "[7"},
        {"separator, binary form", 0x1FF, ", 7", Stm_InSeparator, false, ", 7"},
        {"line end, flag clear", Stm_Flag_Delimiters, "7", Stm_InLineEnd, false, "7"},
        {"label end, binary form", Stm_Flag_Labels | Stm_Flag_Raw, "7", Stm_InLabelEnd, false, "7"},
        {"open, unregistered flags", 0, "7", Stm_InOpen, false, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream is(c.input);
        ScopedStreamMode mode(is, c.flags);
        is >> c.reader;
        EXPECT_EQ(c.fails, is.fail());
        // A mismatch is a format error only, so badbit must stay clear.
        EXPECT_FALSE(is.bad());
        EXPECT_EQ(c.rest, kv_test::RestOf(is));
    }
}

TEST(StmManipInput, ReadsARecordBackAndStopsAtTheFirstMismatch) {
    std::istringstream good("(12 ,34)\n");
    ScopedStreamMode goodMode(good, Stm_Flag_Delimiters | Stm_Flag_Lines);
    int a = 0, b = 0;
    // Reading a stops at the blank after 12, which leaves " ," whole for the separator.
    good >> Stm_InOpen >> a >> Stm_InSeparator >> b >> Stm_InClose >> Stm_InLineEnd;
    EXPECT_FALSE(good.fail());
    EXPECT_EQ(12, a);
    EXPECT_EQ(34, b);

    std::istringstream bad("(12, 34)\n");
    ScopedStreamMode badMode(bad, Stm_Flag_Delimiters | Stm_Flag_Lines);
    // Clearing both shows that the 12 below comes from the second record and that b was not
    // touched.
    a = b = 0;
    // The separator wants a blank but meets the comma after 12 and fails the stream. The read of b
    // and the readers after it then do nothing, so b stays 0.
    bad >> Stm_InOpen >> a >> Stm_InSeparator >> b >> Stm_InClose >> Stm_InLineEnd;
    EXPECT_TRUE(bad.fail());
    EXPECT_EQ(12, a);
    EXPECT_EQ(0, b);
}

TEST(StmManipInput, StreamWithoutBufferBecomesFailedAndBad) {
    // A stream built on a null buffer starts with badbit set; the reader adds failbit.
    std::istream is(nullptr);
    ScopedStreamMode mode(is, Stm_Flag_Delimiters);
    is >> Stm_InOpen;
    EXPECT_EQ(std::ios_base::failbit | std::ios_base::badbit, is.rdstate());
}

TEST(StmManipInput, FailedStreamStaysFailed) {
    // The input would match, so the failure can only be the one set beforehand.
    std::istringstream is("(");
    ScopedStreamMode mode(is, Stm_Flag_Delimiters);
    is.setstate(std::ios_base::failbit);
    is >> Stm_InOpen;
    EXPECT_TRUE(is.fail());
}

// Skipping counts characters and ignores what they are: "Process" and nine blanks make 16. A line
// feed ends the skip early but is itself consumed, so "ab\ncd" leaves "cd" and a short label
// cannot swallow the next line.
TEST(StmManipInput, SkipLineSkipsTheLabelColumn) {
    const struct {
        const char* what;
        Stm_Flags flags;
        const char* input;
        int count;
        const char* rest;
    } cases[] = {
        {"a full column", Stm_Flag_Columns, "Process         : Kv", 16, ": Kv"},
        {"stops after a line feed", Stm_Flag_Columns, "ab\ncd", 16, "cd"},
        {"label not compared", Stm_Flag_Columns, "Anything at all : Kv", 16, ": Kv"},
        {"nothing to skip", Stm_Flag_Columns, "abc", 0, "abc"},
        {"flag clear", Stm_Flag_Labels, "Process : Kv", 8, "Process : Kv"},
        {"binary form", Stm_Flag_Columns | Stm_Flag_Raw, "Process : Kv", 8, "Process : Kv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream is(c.input);
        ScopedStreamMode mode(is, c.flags);
        is >> Stm_InSkipLine(c.count);
        EXPECT_FALSE(is.fail());
        EXPECT_EQ(c.rest, kv_test::RestOf(is));
    }
}

TEST(StmManipInput, ExceptionLogLineReadsBack) {
    std::istringstream is("Throw Line      : 12\n\n");
    // Delimiters are off, so the Stm_InSeparator in the chain reads nothing and the line feed
    // right after 12 is left for Stm_InLineEnd. "Throw Line" and six blanks fill the 16 skipped
    // characters.
    ScopedStreamMode mode(is, Stm_Flag_Columns | Stm_Flag_Labels | Stm_Flag_Lines);
    int line = 0;
    is >> Stm_InSkipLine(16) >> Stm_InLabelEnd >> line >> Stm_InSeparator >> Stm_InLineEnd >>
        Stm_InLineEnd;
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(12, line);
    EXPECT_EQ("", kv_test::RestOf(is));
}
