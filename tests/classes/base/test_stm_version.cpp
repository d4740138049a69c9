#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

#include "classes/base/stm_manip.h"
#include "scoped_stream_mode.h"
#include "support/test_text.h"

using kv_test::ScopedStreamMode;

namespace {

// A class that knows version 1 only: any other version fails the stream and no field is
// read.
struct VersionOneRecord {
    int value = -1;
    void ReadFrom(std::istream& is) { is >> Stm_InKnownVersion(1) >> Stm_InOpen >> value >> Stm_InClose; }
};

}  // namespace

TEST(StmVersion, ReadsTheMarkedNumber) {
    const struct {
        const char* input;
        bool fails;
        int version;  // after the read; 99 before it, and still after a failure
        const char* rest;
    } cases[] = {
        {"< 1 >x", false, 1, "x"},
        {"< 12345 >x", false, 12345, "x"},
        {"< -3 >x", false, -3, "x"},
        {"< 2 >(5)", false, 2, "(5)"},
        {"<1 >x", true, 99, "1 >x"},     // "<1" is not "< "; the "1" is left unread
        {"<  1 >x", true, 99, " 1 >x"},  // a second blank is not skipped
        {"< +1 >x", true, 99, "+1 >x"},  // nor is a plus sign taken
        {"< 1>x", true, 99, ">x"},       // ">x" is not " >"
        {"< 1  >x", true, 99, " >x"},    // "  " is not " >"
        {"< x >", true, 99, "x >"},      // no number
        {"< 2147483648 >x", true, 99, " >x"},  // beyond an int
        {"", true, 99, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream is(c.input);
        ScopedStreamMode mode(is, Stm_Flag_Versioned);
        int version = 99;
        is >> Stm_InVersion(version);
        EXPECT_EQ(c.fails, is.fail());
        EXPECT_EQ(c.version, version);
        EXPECT_EQ(c.rest, kv_test::RestOf(is));
    }
}

TEST(StmVersion, WithoutTheFlagNothingIsReadAndTheNumberStays) {
    for (Stm_Flags flags : {Stm_Flags{0}, Stm_Flag_Delimiters, Stm_Flag_Versioned | Stm_Flag_Raw}) {
        SCOPED_TRACE(flags);
        std::istringstream is("< 4 >");
        ScopedStreamMode mode(is, flags);
        int version = 99;
        is >> Stm_InVersion(version);
        EXPECT_FALSE(is.fail());
        EXPECT_EQ(99, version);
        EXPECT_EQ("< 4 >", kv_test::RestOf(is));
    }
}

TEST(StmVersion, NumberIsDecimalWhateverTheStreamFormat) {
    std::istringstream is("< 10 >");
    ScopedStreamMode mode(is, Stm_Flag_Versioned);
    is >> std::hex;
    int version = 0;
    is >> Stm_InVersion(version);
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(10, version);
    EXPECT_TRUE(is.flags() & std::ios_base::hex);
    EXPECT_TRUE(is.flags() & std::ios_base::skipws);
}

TEST(StmVersion, CallerRejectsAnUnknownVersionBeforeAnyField) {
    const Stm_Flags kChannel = Stm_Flag_Versioned | Stm_Flag_Delimiters;
    {
        std::istringstream is("< 1 >(5)");
        ScopedStreamMode mode(is, kChannel);
        VersionOneRecord record;
        record.ReadFrom(is);
        EXPECT_FALSE(is.fail());
        EXPECT_EQ(5, record.value);
    }
    {
        std::istringstream is("< 2 >(5)");
        ScopedStreamMode mode(is, kChannel);
        VersionOneRecord record;
        record.ReadFrom(is);
        EXPECT_TRUE(is.fail());
        EXPECT_EQ(-1, record.value);
        EXPECT_EQ("(5)", kv_test::RestOf(is));  // nothing after the marker was consumed
    }
}

TEST(StmVersion, WrittenVersionReadsBack) {
    std::stringstream io;
    ScopedStreamMode mode(io, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    io << Stm_OutVersion(3) << Stm_OutOpen << 8 << Stm_OutSeparator << 9 << Stm_OutClose;
    EXPECT_EQ("< 3 >(8 ,9)", io.str());
    int version = 0, a = 0, b = 0;
    io >> Stm_InVersion(version) >> Stm_InOpen >> a >> Stm_InSeparator >> b >> Stm_InClose;
    EXPECT_FALSE(io.fail());
    EXPECT_EQ(3, version);
    EXPECT_EQ(8, a);
    EXPECT_EQ(9, b);
}

// The opening every record reader shares: the known version reads on, another fails the
// stream before any field (what follows the mark stays unread), and a stream that failed
// before stays failed without reading anything.
TEST(StmVersion, AReaderOfOneVersionReadsOnOnlyAfterItsOwnMark) {
    const Stm_Flags kChannel = Stm_Flag_Versioned | Stm_Flag_Delimiters;
    const struct {
        const char* what;
        const char* input;
        Stm_Flags flags;
        bool failedBefore;
        bool fails;
        int value;  // the record's field after the read; -1 when none was read
        const char* rest;
    } cases[] = {
        {"the known version", "< 1 >(5)x", kChannel, false, false, 5, "x"},
        {"a later version", "< 2 >(5)x", kChannel, false, true, -1, "(5)x"},
        {"an earlier version", "< 0 >(5)x", kChannel, false, true, -1, "(5)x"},
        {"no mark", "(5)x", kChannel, false, true, -1, "(5)x"},
        {"a damaged mark", "< 1>(5)x", kChannel, false, true, -1, ">(5)x"},
        {"nothing", "", kChannel, false, true, -1, ""},
        {"a stream that failed before", "< 1 >(5)x", kChannel, true, true, -1, "< 1 >(5)x"},
        {"without version marks", "(5)x", Stm_Flag_Delimiters, false, false, 5, "x"},
        {"failed before, without marks", "(5)x", Stm_Flag_Delimiters, true, true, -1, "(5)x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream is(c.input);
        ScopedStreamMode mode(is, c.flags);
        if (c.failedBefore) is.setstate(std::ios_base::failbit);
        VersionOneRecord record;
        record.ReadFrom(is);
        EXPECT_EQ(c.fails, is.fail());
        EXPECT_EQ(c.value, record.value);
        EXPECT_EQ(c.rest, kv_test::RestOf(is));
    }
}

TEST(StmVersion, AReaderOfSeveralVersionsLearnsWhichOneCame) {
    const struct {
        const char* input;
        Stm_Flags flags;
        bool fails;
        int version;  // 99 before the read, and still after a failure
        const char* rest;
    } cases[] = {
        {"< 1 >x", Stm_Flag_Versioned, false, 1, "x"},
        {"< 2 >x", Stm_Flag_Versioned, false, 2, "x"},
        {"< 3 >x", Stm_Flag_Versioned, true, 99, "x"},
        {"< 0 >x", Stm_Flag_Versioned, true, 99, "x"},
        {"x", 0, false, 2, "x"},  // without marks: the newest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream is(c.input);
        ScopedStreamMode mode(is, c.flags);
        int version = 99;
        is >> Stm_InKnownVersions(version, 1, 2);
        EXPECT_EQ(c.fails, is.fail());
        EXPECT_EQ(c.version, version);
        EXPECT_EQ(c.rest, kv_test::RestOf(is));
    }
}
