// The path text of the transfer-progress window: splitting, validating and shortening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileexchange/utl_path_text.h"

namespace {

// Copies the components into std::string, so that a whole split can be compared with a list in one
// check.
std::vector<std::string> Parts(const char* path) {
    std::vector<std::string> parts;
    for (const CString& part : Utl_Path_Text::Split(path)) parts.push_back(std::string(part));
    return parts;
}

}  // namespace

TEST(PathText, SplitKeepsALeadingSeparatorOrUncPrefixWithTheFirstComponent) {
    struct Case {
        const char* path;
        std::vector<std::string> parts;
    } cases[] = {
        {"C:\\a\\b.txt", {"C:", "a", "b.txt"}},
        {"C:/a/b.txt", {"C:", "a", "b.txt"}},
        {"\\\\server\\share\\f.txt", {"\\\\server", "share", "f.txt"}},
        {"\\top\\f.txt", {"\\top", "f.txt"}},
        {"f.txt", {"f.txt"}},
        {"C:\\a\\", {"C:", "a"}},
        {"", {}},
    };
    // Both kinds of slash separate components. A trailing separator adds no empty last component,
    // and an empty path gives no components at all.
    for (const Case& c : cases) EXPECT_EQ(c.parts, Parts(c.path)) << c.path;
}

TEST(PathText, ShortenPutsAnEllipsisForTheMiddleFoldersAndKeepsAsManyLastOnesAsFit) {
    // The widths below follow from the lengths: "C:\...\report.txt" takes 17 characters,
    // "Received\" adds 9 to make 26, and "Kestravon\" adds 10 to make 36. At 45 the 36-character
    // form is therefore the longest that fits, one short of the whole path.
    const char* five = "C:\\Program Files\\Kestravon\\Received\\report.txt";  // 46 characters
    struct Case {
        const char* what;
        const char* path;
        int width;
        bool keepLast;
        // Text put in out beforehand shows whether Shorten wrote to it: a name that is too long
        // and not kept leaves "earlier" standing, while an empty path clears it.
        const char* before;  // what out held
        const char* expected;
    } cases[] = {
        {"a path that fits is unchanged", five, 46, false, "", five},
        {"first, gap and name only", five, 20, false, "", "C:\\...\\report.txt"},
        {"the exact width of first, gap and name", five, 17, false, "", "C:\\...\\report.txt"},
        {"one folder more fits", five, 26, false, "", "C:\\...\\Received\\report.txt"},
        {"two folders more fit", five, 45, false, "", "C:\\...\\Kestravon\\Received\\report.txt"},
        {"too narrow for the gap: the name alone", five, 16, false, "", "report.txt"},
        {"the name alone too long, kept", five, 5, true, "", "report.txt"},
        {"the name alone too long, not kept", five, 5, false, "earlier", "earlier"},
        {"two components: the name", "C:\\a-rather-long-file-name.txt", 28, false, "", "a-rather-long-file-name.txt"},
        {"an empty text", "", 10, false, "earlier", ""},
    };
    for (const Case& c : cases) {
        Utl_Path_Text text(c.path);
        CString out(c.before);
        text.Shorten(out, c.width, c.keepLast, false);
        EXPECT_EQ(std::string(c.expected), std::string(out)) << c.what;
    }
}

TEST(PathText, ValidateMakesAFullPathWithoutQuotesAndAFolderEndsInWildcards) {
    // The directory keeps the separators at both ends, the extension keeps its dot, and only the
    // last dot splits the name, so "file.name.txt" gives "file.name" and ".txt".
    Utl_Path_Text file("\"C:\\some where\\file.name.txt\"");
    ASSERT_EQ(0u, file.Validate());
    EXPECT_EQ(std::string("C:"), std::string(file.GetDrive()));
    EXPECT_EQ(std::string("\\some where\\"), std::string(file.GetDirectory()));
    EXPECT_EQ(std::string("file.name"), std::string(file.GetName()));
    EXPECT_EQ(std::string(".txt"), std::string(file.GetExtension()));
    CString path;
    file.GetPath(path, true);
    EXPECT_EQ(std::string("C:\\some where\\file.name.txt"), std::string(path));

    // With the folder flag the last component, "inbox", joins the directory instead of becoming
    // the name, although the path has no trailing separator.
    Utl_Path_Text folder("C:\\some where\\inbox", true);
    ASSERT_EQ(0u, folder.Validate());
    EXPECT_EQ(std::string("\\some where\\inbox\\"), std::string(folder.GetDirectory()));
    EXPECT_EQ(std::string("*"), std::string(folder.GetName()));
    EXPECT_EQ(std::string(".*"), std::string(folder.GetExtension()));

    // Each round adds 11 characters to the first 2, so the loop stops after 28 rounds at 310,
    // beyond the 260 of Windows' MAX_PATH.
    std::string deep = "C:";
    while (deep.size() < 300) deep += "\\folder0123";
    Utl_Path_Text tooLong(deep.c_str());
    EXPECT_EQ(Utl_Path_Text::kPathTooLong, tooLong.Validate());
    CString unchanged;
    tooLong.GetPath(unchanged, true);
    EXPECT_EQ(deep, std::string(unchanged)) << "a path that does not validate is given as it is";
    // Filled beforehand, so that an empty result proves Shorten cleared it and did not merely
    // leave it alone.
    CString shortened("earlier");
    tooLong.Shorten(shortened, 40, true, true);
    EXPECT_TRUE(shortened.IsEmpty()) << "a failed validation shortens to nothing";
}
