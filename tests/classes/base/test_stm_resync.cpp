/*
 * Tests the search that lets a reader pick up again after damaged data: it discards bytes until
 * the 13-byte marker has gone by and leaves the stream right behind it. Search() runs it on a
 * string and returns whether it succeeded and what stayed unread. The cases cover false starts,
 * the limit on how far it looks, and modes in which it does nothing.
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

// The explicit length keeps the final zero byte, which belongs to the marker.
const std::string kMarker("\x01\x02\x03Resync\xFF\xFE\xFD\x00", 13);

struct Resync_Outcome {
    bool found;
    std::string rest;
};

Resync_Outcome Search(const std::string& input, Stm_Flags flags = Stm_Flag_Delimiters) {
    std::istringstream is(input);
    ScopedStreamMode mode(is, flags);
    is >> Stm_InResync;
    // Taken before the rest is read, so it reflects the search alone.
    const bool found = !is.fail();
    return {found, kv_test::RestOf(is)};
}

}  // namespace

TEST(StmResync, FindsTheMarkerAndStopsRightAfterIt) {
    // In the false starts, the byte that breaks a partial match may itself begin the marker. After
    // 01 02 03 R, the next 01 is such a byte, and a search that dropped it would miss the marker.
    // Twelve of the 13 bytes do not count as a match, and a failed search here uses up the input.
    const struct {
        const char* what;
        std::string input;
        bool found;
        std::string rest;
    } cases[] = {
        {"at the start", kMarker + "next", true, "next"},
        {"after other bytes", "garbage)" + kMarker + "next", true, "next"},
        {"the first of two", kMarker + "a" + kMarker, true, "a" + kMarker},
        {"after a broken start", kMarker.substr(0, 6) + "x" + kMarker + "z", true, "z"},
        {"after a stray 01", "\x01" + kMarker + "z", true, "z"},
        {"after a broken start ending in 01", "\x01\x02\x03R\x01" + kMarker.substr(1) + "z",
         true, "z"},
        {"cut short", "ab" + kMarker.substr(0, 12), false, ""},
        {"missing", "no marker here", false, ""},
        {"empty input", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Resync_Outcome outcome = Search(c.input);
        EXPECT_EQ(c.found, outcome.found);
        EXPECT_EQ(c.rest, outcome.rest);
    }
}

TEST(StmResync, StrayStartByteBeforeTheMarker) {
    // 01 01 02 03 "Resync" FF FE FD 00: the second 01 begins the marker.
    const std::string input = std::string("\x01\x01\x02\x03Resync\xFF\xFE\xFD\x00", 14) + "z";
    const Resync_Outcome outcome = Search(input);
    EXPECT_TRUE(outcome.found);
    EXPECT_EQ("z", outcome.rest);
}

TEST(StmResync, LooksAt49999CharactersAtMost) {
    // The marker's last byte as the 49999th character is found; one character later it is
    // not.
    const Resync_Outcome edge = Search(std::string(49986, 'x') + kMarker + "z");
    EXPECT_TRUE(edge.found);
    EXPECT_EQ("z", edge.rest);

    const Resync_Outcome beyond = Search(std::string(49987, 'x') + kMarker + "z");
    EXPECT_FALSE(beyond.found);
    // The search read its whole budget of 50000 characters, the last one unexamined.
    EXPECT_EQ("z", beyond.rest);
}

TEST(StmResync, WithoutDelimitersNothingIsRead) {
    // The second mode lacks delimiters, and the third has them but the binary form overrides them.
    for (Stm_Flags flags : {Stm_Flags{0}, Stm_Flag_Versioned | Stm_Flag_Lines,
                            Stm_Flag_Delimiters | Stm_Flag_Raw}) {
        SCOPED_TRACE(flags);
        const Resync_Outcome outcome = Search("ab" + kMarker, flags);
        EXPECT_TRUE(outcome.found);  // the stream is left good
        EXPECT_EQ("ab" + kMarker, outcome.rest);
    }
}

TEST(StmResync, WrittenMarkerIsFoundAgain) {
    std::stringstream io;
    ScopedStreamMode mode(io, Stm_Flag_Delimiters);
    // The unfinished text stands for a record broken off midway. The marker's zero byte must be
    // consumed as well, or Stm_InOpen would meet it instead of the parenthesis.
    io << "half a rec" << Stm_OutResync << Stm_OutOpen << 5 << Stm_OutClose;
    int value = 0;
    io >> Stm_InResync >> Stm_InOpen >> value >> Stm_InClose;
    EXPECT_FALSE(io.fail());
    EXPECT_EQ(5, value);
}
