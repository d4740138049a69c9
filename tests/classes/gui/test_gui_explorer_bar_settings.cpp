// The explorer bar's place record: its text form byte for byte, the rule between My Computer and
// a folder, its order, and the texts it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/stm_flags.h"
#include "classes/gui/gui_explorer_bar_settings.h"
#include "scoped_stream_mode.h"

using kv_test::ScopedStreamMode;

namespace {

const Stm_Flags kBarRegistryFlags = Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_Registry;

std::string Written(const Gui_Explorer_Bar_Settings& record, Stm_Flags flags = kBarRegistryFlags) {
    std::ostringstream os;
    ScopedStreamMode mode(os, flags);
    record.Write(os);
    return os.str();
}

bool Read(const std::string& text, Gui_Explorer_Bar_Settings& record) {
    std::istringstream is(text);
    ScopedStreamMode mode(is, kBarRegistryFlags);
    record.Read(is);
    return !is.fail();
}

TEST(ExplorerBarSettings, TextFormsOfMyComputerAndOfAFolder) {
    Gui_Explorer_Bar_Settings place;
    EXPECT_EQ("< 1 >(1 ,(0 ,0 ,) ,)", Written(place));
    place.setFolder("C:\\Data");
    EXPECT_FALSE(place.isAtMyComputer());
    // No line end, not even where the stream asks for one.
    EXPECT_EQ("< 1 >(0 ,(7 ,0 ,C:\\Data) ,)", Written(place, kBarRegistryFlags | Stm_Flag_Lines));
    Gui_Explorer_Bar_Settings read;
    ASSERT_TRUE(Read(Written(place), read));
    EXPECT_STREQ("C:\\Data", read.getFolder());
    EXPECT_FALSE(read.isAtMyComputer());
    read.setAtMyComputer(true);
    EXPECT_TRUE(read.getFolder().IsEmpty());
}

TEST(ExplorerBarSettings, PlacesCompareByFolderCaseIgnored) {
    Gui_Explorer_Bar_Settings a, b;
    a.setFolder("c:\\data");
    b.setFolder("C:\\DATA");
    EXPECT_EQ(0, a.Compare(b));
    b.setFolder("D:\\");
    EXPECT_EQ(-1, a.Compare(b));
    EXPECT_EQ(1, b.Compare(a));
}

TEST(ExplorerBarSettings, ADamagedTextLeavesThePlace) {
    Gui_Explorer_Bar_Settings kept;
    kept.setFolder("C:\\Kept");
    for (const char* damaged : {"< 1 >(0 ,(7 ,0 ,C:\\Data) ,", "< 1 >(2 ,(0 ,0 ,) ,)", "< 1 >(0 ,(99 ,0 ,C:) ,)",
                                "(0 ,(0 ,0 ,) ,)", "< 1 >0 ,(0 ,0 ,) ,)"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(Read(damaged, kept));
        EXPECT_STREQ("C:\\Kept", kept.getFolder());
    }
    // A record below version 1 holds no place.
    ASSERT_TRUE(Read("< 0 >()", kept));
    EXPECT_STREQ("C:\\Kept", kept.getFolder());
}

}  // namespace
