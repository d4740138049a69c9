/*
 * Writes through the output manipulators into string streams and compares the exact bytes. The
 * flags held for the stream decide which manipulators produce text, while plain values between
 * them are always written, so one writing routine yields a decorated or a bare record. Other tests
 * cover flushing, number format and column padding, where a manipulator must not disturb the
 * caller's own stream settings.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/stm_manip.h"
#include "scoped_stream_mode.h"

using kv_test::ScopedStreamMode;

namespace {

// The length is 3 + 6 + 3 = 12 bytes. The zero that ends the marker is added separately below,
// because a plain C string would lose it.
const std::string kWrittenMarker("\x01\x02\x03Resync\xFF\xFE\xFD", 12);
const std::string kMarkerWithZero = kWrittenMarker + std::string(1, '\0');

// Every output manipulator once, around two values.
void WriteEverything(std::ostream& os) {
    // The order here fixes the expected strings: with all punctuation on, the label end comes
    // before the column text, and the marker before the newline.
    os << Stm_OutVersion(7) << Stm_OutOpen << "x" << Stm_OutSeparator << "y" << Stm_OutClose
       << Stm_OutLabelEnd << Stm_OutColumn("Ab", 4) << Stm_OutResync << Stm_OutLineEnd
       << Stm_NoOp;
}

}  // namespace

TEST(StmManipOutput, EachFlagWritesItsOwnPunctuationOnly) {
    // This is 0x1FF without the bit 0x40.
    const Stm_Flags kAllButRaw = 0x1BF;
    const struct {
        Stm_Flags flags;
        std::string bytes;
    } cases[] = {
        {0, "xy"},
        {Stm_Flag_Versioned, "< 7 >xy"},
        {Stm_Flag_Delimiters, "(x ,y)" + kMarkerWithZero},
        {Stm_Flag_Lines, "xy\n"},
        {Stm_Flag_Labels, "xy: "},
        {Stm_Flag_Columns, "xyAb  "},
        {Stm_Flag_Registry, "xy"},
        {Stm_Flag_File, "xy"},
        {Stm_Flag_Comm, "xy"},
        {Stm_Flag_Versioned | Stm_Flag_Delimiters, "< 7 >(x ,y)" + kMarkerWithZero},
        {kAllButRaw, "< 7 >(x ,y): Ab  " + kMarkerWithZero + "\n"},
        // The binary form switches everything off, whatever else is set.
        {Stm_Flag_Raw, "xy"},
        {Stm_Flag_Raw | Stm_Flag_Delimiters, "xy"},
        {kAllButRaw | Stm_Flag_Raw, "xy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        std::ostringstream os;
        // Declared after the stream, so it is destroyed first, while the stream still exists.
        ScopedStreamMode mode(os, c.flags);
        WriteEverything(os);
        EXPECT_EQ(c.bytes, os.str());
    }
}

TEST(StmManipOutput, UnregisteredStreamGetsNoPunctuation) {
    // No mode is set here, so the zero flags come from a missing entry, unlike the table's first
    // row.
    std::ostringstream os;
    WriteEverything(os);
    EXPECT_EQ("xy", os.str());
}

TEST(StmManipOutput, LinkChannelFraming) {
    // A failed-link request on a link channel (factory id 100, version 1, feature 7, id 77),
    // and the same request on a plain stream.
    auto write = [](std::ostream& os) {
        // There is no Stm_OutOpen in this record, hence the closing parenthesis without a partner
        // in the expected text.
        os << 100 << Stm_OutSeparator << Stm_OutVersion(1) << 7 << Stm_OutSeparator << 77
           << Stm_OutClose << Stm_OutResync;
    };
    std::ostringstream channel;
    {
        ScopedStreamMode mode(channel, Stm_Flag_Versioned | Stm_Flag_Delimiters);
        write(channel);
    }
    EXPECT_EQ("100 ,< 1 >7 ,77)" + kMarkerWithZero, channel.str());
    std::ostringstream plain;
    ScopedStreamMode mode(plain, 0);
    write(plain);
    EXPECT_EQ("100777", plain.str());
}

TEST(StmManipOutput, LineEndFlushes) {
    // Flushing a stream calls sync() on its buffer, so the counter tells a flush from a mere
    // newline character.
    struct CountingBuffer : std::stringbuf {
        int syncs = 0;
        int sync() override {
            ++syncs;
            return std::stringbuf::sync();
        }
    } buffer;
    std::ostream os(&buffer);
    ScopedStreamMode mode(os, Stm_Flag_Lines);
    os << "a" << Stm_OutLineEnd;
    EXPECT_EQ("a\n", buffer.str());
    EXPECT_EQ(1, buffer.syncs);
    // With the binary form on, the line end no longer flushes, so the count stays at 1.
    Stm_Ios_List::SetFlags(os, Stm_Flag_Lines | Stm_Flag_Raw);
    os << Stm_OutLineEnd;
    EXPECT_EQ(1, buffer.syncs);
}

TEST(StmManipOutput, VersionIsDecimalWhateverTheStreamFormat) {
    std::ostringstream os;
    ScopedStreamMode mode(os, Stm_Flag_Versioned);
    // The plain 255 between the two versions comes out as ff, which shows that the stream's hex
    // setting survives the first one.
    os << std::hex << Stm_OutVersion(255) << 255 << Stm_OutVersion(-3);
    EXPECT_EQ("< 255 >ff< -3 >", os.str());
}

TEST(StmManipOutput, ColumnPadsAndPutsTheFormatBack) {
    const struct {
        const char* text;
        int width;
        const char* bytes;
    } cases[] = {
        {"Process", 16, "Process         "},
        {"Ab", 2, "Ab"},
        {"Throw File Name", 10, "Throw File Name"},  // longer than the column: whole
        {"Ab", 0, "Ab"},
        {"", 3, "   "},
        {nullptr, 2, "  "},
    };
    for (const auto& c : cases) {
        // Traced by the expected bytes, since text is null in one row.
        SCOPED_TRACE(c.bytes);
        std::ostringstream os;
        ScopedStreamMode mode(os, Stm_Flag_Columns);
        // Right justification would put the blanks before the text. The column must override it to
        // pad behind, then restore it.
        os.setf(std::ios_base::right, std::ios_base::adjustfield);
        const std::ios_base::fmtflags before = os.flags();
        os << Stm_OutColumn(c.text, c.width);
        EXPECT_EQ(c.bytes, os.str());
        EXPECT_EQ(before, os.flags());
        EXPECT_EQ(0, os.width());
    }
    // The caller's fill and justification still hold for the next value.
    std::ostringstream os;
    ScopedStreamMode mode(os, Stm_Flag_Columns | Stm_Flag_Labels);
    // The column pads with the caller's fill too: "Line" becomes "Line..", and 42 in width 4
    // becomes "..42".
    os.fill('.');
    os << Stm_OutColumn("Line", 6) << Stm_OutLabelEnd;
    os.width(4);
    os << 42;
    EXPECT_EQ("Line..: ..42", os.str());
}

TEST(StmManipOutput, ExceptionLogLine) {
    std::ostringstream os;
    ScopedStreamMode mode(os, Stm_Flag_Columns | Stm_Flag_Labels | Stm_Flag_Lines);
    // The separator writes nothing here because Stm_Flag_Delimiters is clear, so no blank or comma
    // trails the 12.
    os << Stm_OutColumn("Throw Line", 16) << Stm_OutLabelEnd << 12 << Stm_OutSeparator
       << Stm_OutLineEnd << Stm_OutLineEnd;
    EXPECT_EQ("Throw Line      : 12\n\n", os.str());
}
