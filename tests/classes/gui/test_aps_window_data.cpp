// The window placement record: its text form byte for byte, read back equal, and the texts it
// refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/gui/aps_window_data.h"
#include "classes/base/stm_flags.h"
#include "scoped_stream_mode.h"

using kv_test::ScopedStreamMode;

namespace {

// Checks that a window placement survives as text. A record is written and compared with a
// literal, the literal is read into a second record, and damaged texts must fail without changing
// their target. Written and Read each put a new string stream into the wanted mode before they
// call the record. After a failed read the record is written again, and that text shows whether
// anything changed.
const Stm_Flags kRegistryFlags = Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_Registry;

// These values give the start of the expected text. 44 is the size of the structure (three 4-byte
// fields, two points of 8 bytes, a rectangle of 16), and WPF_RESTORETOMAXIMIZED and
// SW_SHOWMINIMIZED are both 2.
WINDOWPLACEMENT SamplePlacement() {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    placement.flags = WPF_RESTORETOMAXIMIZED;
    placement.showCmd = SW_SHOWMINIMIZED;
    placement.ptMinPosition = {-32000, -32000};
    placement.ptMaxPosition = {-8, -8};
    placement.rcNormalPosition = {10, 20, 810, 620};
    return placement;
}

std::string Written(const Aps_Window_Data& record, Stm_Flags flags) {
    std::ostringstream os;
    ScopedStreamMode mode(os, flags);
    record.Write(os);
    return os.str();
}

bool Read(const std::string& text, Aps_Window_Data& record) {
    std::istringstream is(text);
    ScopedStreamMode mode(is, kRegistryFlags);
    record.Read(is);
    // fail() does not look at eofbit, so a text that ends right after its last delimiter still
    // counts as read.
    return !is.fail();
}

}  // namespace

TEST(ApsWindowData, TextFormAndReadBack) {
    const Aps_Window_Data record(SamplePlacement());
    const std::string text = "< 1 >(44 ,2 ,2 ,-32000 ,-32000 ,-8 ,-8 ,10 ,20 ,810 ,620)";
    EXPECT_EQ(text, Written(record, kRegistryFlags));
    EXPECT_EQ(text + "\n", Written(record, kRegistryFlags | Stm_Flag_Lines));

    Aps_Window_Data read;
    ASSERT_TRUE(Read(text, read));
    EXPECT_EQ(0, read.Compare(record));
    EXPECT_EQ(SW_SHOWMINIMIZED, static_cast<int>(read.GetPlacement().showCmd));
    EXPECT_EQ(620, read.GetPlacement().rcNormalPosition.bottom);

    const Aps_Window_Data empty;
    EXPECT_EQ(sizeof(WINDOWPLACEMENT), empty.GetPlacement().length);
    EXPECT_NE(0, empty.Compare(record));
}

TEST(ApsWindowData, RefusedTextsLeaveThePlacementAsItWas) {
    const std::string good = "< 1 >(44 ,2 ,2 ,-32000 ,-32000 ,-8 ,-8 ,10 ,20 ,810 ,620)";
    // The fourth text has a bottom one above the largest LONG, 2147483647; the last has ten
    // numbers where the record needs eleven.
    const char* const bad[] = {
        "< 2 >(44 ,2 ,2 ,-32000 ,-32000 ,-8 ,-8 ,10 ,20 ,810 ,620)",
        "< 0 >(44 ,2 ,2 ,-32000 ,-32000 ,-8 ,-8 ,10 ,20 ,810 ,620)",
        "< 1 >(44 ,2 ,-2 ,-32000 ,-32000 ,-8 ,-8 ,10 ,20 ,810 ,620)",  // an unsigned field
        "< 1 >(44 ,2 ,2 ,-32000 ,-32000 ,-8 ,-8 ,10 ,20 ,810 ,2147483648)",
        "< 1 >(44 ,2 ,2 ,-32000 ,-32000 ,-8 ,-8 ,10 ,20 ,810)",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        Aps_Window_Data record(SamplePlacement());
        EXPECT_FALSE(Read(text, record));
        EXPECT_EQ(good, Written(record, kRegistryFlags));
    }
    // Tries each proper prefix, from the empty text to the one that lacks just the closing
    // parenthesis.
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(good.substr(0, length));
        Aps_Window_Data record;
        const std::string before = Written(record, kRegistryFlags);
        EXPECT_FALSE(Read(good.substr(0, length), record));
        EXPECT_EQ(before, Written(record, kRegistryFlags));
    }
}
