// File names of double-byte characters whose second byte looks like a separator or an
// illegal character: splitting, composing and the volume rules take each character whole.
#include <gtest/gtest.h>

#include <string>

#include "classes/files/fil_obj.h"
#include "classes/files/fil_split.h"
#include "classes/files/fil_test_volume.h"
#include "support/code_page.h"
#include "support/test_text.h"

using kv_test::kKanaEndingInBar;
using kv_test::kKanjiEndingInBackslash;

namespace {

class DoubleByteFileNames : public kv_test::Japanese_Code_Page_Test {};

const std::string K = kKanjiEndingInBackslash;  // one character, its second byte "\"
const std::string B = kKanaEndingInBar;         // one character, its second byte "|"

}  // namespace

// Each expected path and extension keeps its separators and dot, so the four parts joined give the
// text back. In "C:dir" + K a search by bytes would take the last byte of K for a separator and
// find a path with no name; the right answer is the name "dir" + K with an empty path.
TEST_F(DoubleByteFileNames, SplitAtWholeCharactersOnly) {
    const struct {
        std::string text, volume, path, name, extension;
    } cases[] = {
        {"C:\\" + K + "\\" + K + ".txt", "C:", "\\" + K + "\\", K, ".txt"},
        {K, "", "", K, ""},
        {"C:dir" + K, "C:", "", "dir" + K, ""},
        {"C:\\a" + K + ".b" + K, "C:", "\\", "a" + K, ".b" + K},
        {"\\\\" + K + "\\" + B + "\\" + K + "\\f.txt", "\\\\" + K + "\\" + B, "\\" + K + "\\", "f", ".txt"},
        {K + "\\" + K + K + "\\", "", K + "\\" + K + K + "\\", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Fil_FileSystem_Object parsed(c.text.c_str());
        EXPECT_EQ(c.volume, kv_test::BytesOf(parsed.GetVolume()));
        EXPECT_EQ(c.path, kv_test::BytesOf(parsed.GetPath(true)));
        EXPECT_EQ(c.name, kv_test::BytesOf(parsed.GetName()));
        EXPECT_EQ(c.extension, kv_test::BytesOf(parsed.GetExtension(true)));
        EXPECT_EQ(c.text, kv_test::BytesOf(parsed.GetFullPath()));
    }
}

TEST_F(DoubleByteFileNames, AFolderEndingInSuchACharacterGetsItsSeparator) {
    EXPECT_FALSE(Fil_EndsWithSeparator(("C:\\" + K).c_str()));
    EXPECT_TRUE(Fil_EndsWithSeparator(("C:\\" + K + "\\").c_str()));
    // The bytes are C, colon, backslash at index 2, then two characters at 3-4 and 5-6. A search
    // by bytes would answer 6.
    EXPECT_EQ(2, Fil_LastSeparator(("C:\\" + K + K).c_str()));

    Fil_FileSystem_Object o("C:\\x\\f.txt");
    // The directory's last byte equals a backslash but belongs to K, so a real separator still has
    // to be put before "f.txt".
    o.SetDirectory(("D:\\" + K).c_str());
    EXPECT_EQ("D:\\" + K + "\\f.txt", kv_test::BytesOf(o.GetFullPath()));
    // Only the path is replaced, so the volume "D:" set above stays.
    o.SetPath(("\\" + K + "\\" + K).c_str());
    EXPECT_EQ("D:\\" + K + "\\" + K + "\\f.txt", kv_test::BytesOf(o.GetFullPath()));
}

TEST_F(DoubleByteFileNames, ASecondByteIsNoIllegalCharacterAndCountsOnceInALength) {
    for (const char* fileSystem : {"FAT", "NTFS"}) {
        SCOPED_TRACE(fileSystem);
        // The 4 is the longest component in bytes, which the length checks below rely on.
        kv_test::StandInVolumes volumes(fileSystem, 4);
        EXPECT_FALSE(Fil_FileSystem_Object(("C:\\" + B + "\\" + B + ".t").c_str()).HasIllegalCharacters());
        EXPECT_TRUE(Fil_FileSystem_Object(("C:\\" + B + "|\\f.t").c_str()).HasIllegalCharacters());
        // The "|" after B stands alone and must go, while the equal byte inside B must stay;
        // removing that one as well would break the character.
        Fil_FileSystem_Object o(("C:\\" + B + "|" + K + "\\f.t").c_str());
        o.RemoveIllegalCharacters(true);
        EXPECT_EQ("C:\\" + B + K + "\\f.t", kv_test::BytesOf(o.GetFullPath()));
        // Two characters of two bytes are four bytes: a component of four fits, one of six does not.
        EXPECT_TRUE(Fil_FileSystem_Object(("C:\\" + K + K + "\\f.t").c_str()).IsLengthLegal());
        // "f.t" has three bytes and fits either way, so the folder alone decides the answer.
        EXPECT_FALSE(Fil_FileSystem_Object(("C:\\" + K + K + K + "\\f.t").c_str()).IsLengthLegal());
    }
}
