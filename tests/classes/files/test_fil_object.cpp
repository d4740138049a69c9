/*
 * Checks how Fil_FileSystem_Object handles a file name as text: splitting it into volume, path,
 * name and extension, composing it again, replacing single parts, comparing, recognising device
 * names and streaming. Table tests turn both the expected and the parsed parts into one bracketed
 * text through the Parts overloads. Refused input goes through BadDataDescription, which catches
 * the exception and returns its description. The tests of refusal then compare the full path with
 * the starting text, to show that a failed call left the object unchanged.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/exc_runtime.h"
#include "classes/files/fil_obj.h"
#include "classes/fil_test_exceptions.h"
#include "classes/scoped_stream_mode.h"

using kv_test::CatchThrown;
using kv_test::FieldText;

namespace {

// The expected split of one text. Path keeps its separators and extension its dot, so the four
// parts in order spell the text again.
struct SplitCase {
    const char* text;
    const char* volume;
    const char* path;
    const char* name;
    const char* extension;
};

// The out-parameter getters: the reference ones share one scratch string per object.
std::string Parts(const Fil_FileSystem_Object& o) {
    CString volume, path, name, extension;
    o.GetVolume(volume);
    o.GetPath(path, true);
    o.GetName(name);
    o.GetExtension(extension, true);
    return std::string("[") + (const char*)volume + "|" + (const char*)path + "|" + (const char*)name + "|" +
           (const char*)extension + "]";
}

// Uses the same form as the overload above, so one comparison covers four parts and a failure
// shows on which side of a bar a character fell: "C:file" gives "[C:||file|]".
std::string Parts(const SplitCase& c) {
    return std::string("[") + c.volume + "|" + c.path + "|" + c.name + "|" + c.extension + "]";
}

// Returns the description of the Exc_Bad_Data that the action throws, and checks on the way that
// the exception names Fil_FileSystem_Object. When nothing suitable is thrown, CatchThrown has
// already recorded a failure, and "(nothing)" only avoids reading a null pointer.
std::string BadDataDescription(const std::function<void()>& action) {
    auto e = CatchThrown<Exc_Bad_Data>(action);
    if (!e) return "(nothing)";
    EXPECT_EQ("Fil_FileSystem_Object", FieldText(*e, "Object"));
    return FieldText(*e, "Description");
}

}  // namespace

TEST(FileSystemNameSplit, TextsSplitIntoVolumePathNameAndExtension) {
    // The extension starts at the last dot of the last component: "archive.tar.gz" gives ".gz",
    // "C:/a.b/c" gives none, and ".profile" is all extension with an empty name. A UNC volume
    // needs two equal separators in front and takes server and share, so "\/srv\share" is an
    // ordinary path. After a UNC volume "C:x" is a plain name, not a drive.
    const SplitCase cases[] = {
        {"C:\\dir\\sub\\file.txt", "C:", "\\dir\\sub\\", "file", ".txt"},
        {"C:file", "C:", "", "file", ""},
        {"C:", "C:", "", "", ""},
        {"dir\\", "", "dir\\", "", ""},
        {".profile", "", "", "", ".profile"},
        {"archive.tar.gz", "", "", "archive.tar", ".gz"},
        {"a.", "", "", "a", "."},
        {"C:/a.b/c", "C:", "/a.b/", "c", ""},
        {"\\\\srv\\share\\dir\\f.txt", "\\\\srv\\share", "\\dir\\", "f", ".txt"},
        {"\\\\srv\\share", "\\\\srv\\share", "", "", ""},
        {"//srv/share", "//srv/share", "", "", ""},
        {"//srv/share/x/y.z", "//srv/share", "/x/", "y", ".z"},
        {"\\\\srv\\share\\C:x", "\\\\srv\\share", "\\", "C:x", ""},
        {"\\/srv\\share", "", "\\/srv\\", "share", ""},
        {"", "", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        Fil_FileSystem_Object parsed(c.text);
        EXPECT_EQ(Parts(c), Parts(parsed)) << c.text;
        EXPECT_STREQ(c.text, parsed.GetFullPath()) << "composed again";
    }
}

TEST(FileSystemNameSplit, MalformedUncVolumesAreRefusedAndLeaveTheObjectAlone) {
    // The same object meets the refused texts passed to Parse, so the check at the end covers
    // these failures together.
    Fil_FileSystem_Object o("C:\\keep\\me.txt");
    EXPECT_EQ("Invalid UNC Volume", BadDataDescription([&] { o.Parse("\\\\srv"); }));
    EXPECT_EQ("Invalid UNC Volume", BadDataDescription([&] { o.Parse("//"); }));
    // A server or share with no name.
    for (const char* text : {"\\\\\\", "\\\\srv\\", "\\\\\\share\\x.txt", "//srv/", "\\\\srv\\\\x.txt", "//srv//"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ("Invalid UNC Volume", BadDataDescription([&] { o.Parse(text); }));
        // The constructor refuses the same texts as Parse.
        EXPECT_EQ("Invalid UNC Volume", BadDataDescription([&] { Fil_FileSystem_Object parsed(text); }));
    }
    // A colon directly after the separator that follows the share gets a description of its own,
    // unlike "C:x" in that place, which the table above accepts as a name.
    EXPECT_EQ("UNC and regular volume found", BadDataDescription([&] { o.Parse("\\\\srv\\share\\:x"); }));
    EXPECT_STREQ("C:\\keep\\me.txt", o.GetFullPath());
}

TEST(FileSystemNameSplit, LongPartsAreKeptWhole) {
    // A directory part longer than 255 characters, cut short, would name another folder.
    const std::string folder(200, 'd');
    // The path part alone has 1 + 200 + 1 + 200 + 1 = 403 characters, well past 255.
    const std::string text = "C:\\" + folder + "\\" + folder + "\\f.txt";
    Fil_FileSystem_Object o(text.c_str());
    EXPECT_EQ(std::string("\\") + folder + "\\" + folder + "\\", (const char*)o.GetPath(true));
    EXPECT_EQ(text, (const char*)o.GetFullPath());
}

TEST(FileSystemNameGetters, TrailingSeparatorsAndDots) {
    Fil_FileSystem_Object o("C:\\a\\b.txt");
    EXPECT_STREQ("\\a", o.GetPath(false));
    EXPECT_STREQ("\\a\\", o.GetPath(true));
    EXPECT_STREQ("C:\\a", o.GetDirectory(false));
    EXPECT_STREQ("C:\\a\\", o.GetDirectory(true));
    EXPECT_STREQ("txt", o.GetExtension(false));
    EXPECT_STREQ("b.txt", o.GetFileName());

    // Dropping the only separator would turn the root into an empty path, so GetPath(false) keeps
    // it.
    Fil_FileSystem_Object root("\\");
    EXPECT_STREQ("\\", root.GetPath(false)) << "too short to lose a character";
    Fil_FileSystem_Object bare("name");
    EXPECT_STREQ("", bare.GetExtension(false));
}

TEST(FileSystemNameSetters, ValidatedSettersTakeTheirPartOnly) {
    Fil_FileSystem_Object o("D:\\old\\name.ext");
    // A single letter is accepted as a drive and gets its colon.
    o.SetVolume("C");
    EXPECT_STREQ("C:\\old\\name.ext", o.GetFullPath()) << "the cache follows each setter";
    // The path is taken without a leading separator, which makes it relative to the drive's
    // current folder. Only the separator before the name is added.
    o.SetPath("a\\b");
    EXPECT_STREQ("C:a\\b\\name.ext", o.GetFullPath());
    // The whole text becomes the name, dot included, and the extension stays: "x.y" followed by
    // ".ext".
    o.SetName("x.y");
    EXPECT_STREQ("C:a\\b\\x.y.ext", o.GetFullPath());
    o.SetExtension("txt");
    EXPECT_STREQ(".txt", o.GetExtension(true));
    o.SetExtension(".log");
    EXPECT_STREQ(".log", o.GetExtension(true));
    // The dot in front is optional, and of several dotted pieces the last one counts: "tar.gz"
    // leaves ".gz".
    o.SetExtension("tar.gz");
    EXPECT_STREQ(".gz", o.GetExtension(true));
    o.SetExtension("*");
    EXPECT_STREQ(".*", o.GetExtension(true));
    // Replaces name and extension together, split at the last dot.
    o.SetFileName("p.q.r");
    EXPECT_STREQ("p.q", o.GetName());
    EXPECT_STREQ(".r", o.GetExtension(true));
    o.SetVolume("\\\\server\\share");
    EXPECT_STREQ("\\\\server\\share", o.GetVolume());
    // Replaces volume and path together, so the UNC volume set just before disappears while
    // "p.q.r" stays.
    o.SetDirectory("E:\\top\\sub");
    EXPECT_STREQ("E:\\top\\sub\\p.q.r", o.GetFullPath());

    // An empty text is valid and clears the part, and no dot is left behind.
    o.SetExtension("");
    o.SetName("");
    EXPECT_STREQ("E:\\top\\sub\\", o.GetFullPath());
}

TEST(FileSystemNameSetters, ATextWithOtherPartsIsRefusedAndChangesNothing) {
    Fil_FileSystem_Object o("C:\\dir\\file.txt");
    EXPECT_EQ("Invalid Volume", BadDataDescription([&] { o.SetVolume("CD"); }));
    // A volume followed by a separator already contains a path, so it is refused, although "C:"
    // alone would be a volume.
    EXPECT_EQ("Invalid Volume", BadDataDescription([&] { o.SetVolume("C:\\"); }));
    EXPECT_EQ("Invalid UNC Volume", BadDataDescription([&] { o.SetVolume("\\\\server"); }));
    EXPECT_EQ("Invalid UNC Volume", BadDataDescription([&] { o.SetVolume("\\\\server\\"); }));
    EXPECT_EQ("Invalid Path", BadDataDescription([&] { o.SetPath("C:\\x"); }));
    EXPECT_EQ("Invalid Name", BadDataDescription([&] { o.SetName("a\\b"); }));
    EXPECT_EQ("Invalid Name", BadDataDescription([&] { o.SetName("C:a"); }));
    EXPECT_EQ("Invalid Volume", BadDataDescription([&] { o.SetExtension("a\\b"); }));
    EXPECT_EQ("Invalid Volume", BadDataDescription([&] { o.SetFileName("sub\\f.txt"); }));
    EXPECT_STREQ("C:\\dir\\file.txt", o.GetFullPath());
}

TEST(FileSystemNameCompare, EqualityIsCaseSensitiveAndCopiesDropTheFlags) {
    Fil_FileSystem_Object upper("C:\\A.TXT");
    Fil_FileSystem_Object lower("c:\\a.txt");
    Fil_FileSystem_Object same("C:\\A.TXT");
    // Equality compares the texts, not the files they lead to: these two differ only in case,
    // which Windows normally ignores when it opens a file.
    EXPECT_FALSE(upper == lower);
    EXPECT_TRUE(upper == same);
    EXPECT_TRUE(upper == upper);

    Fil_FileSystem_Object copy(upper);
    EXPECT_TRUE(copy == upper);
    EXPECT_EQ(0, copy.GetStateFlag());
    EXPECT_EQ(0, copy.GetSecondStateFlag());
    copy = lower;
    EXPECT_STREQ("c:\\a.txt", copy.GetFullPath());
}

TEST(FileSystemNameDevices, ReservedDeviceNamesIgnoreCaseAndExtension) {
    const struct {
        const char* text;
        bool device;
    } cases[] = {
        {"nul", true},        {"Com3", true},  {"clock$", true}, {"C:\\dir\\con.txt", true}, {"PRN", true},
        {"aux.log", true},    {"LPT4", true},  {"EPT", true},    {"COM9", false},            {"LPT5", false},
        {"console", false},   {"nul0", false}, {"", false},
    };
    // The name part alone decides, compared as a whole: "C:\dir\con.txt" is a device despite its
    // folder and extension, while "console" and "nul0" merely begin like one.
    for (const auto& c : cases) EXPECT_EQ(c.device, Fil_FileSystem_Object(c.text).IsDeviceName()) << c.text;
}

TEST(FileSystemNameStream, FramedFullPathRoundTrips) {
    Fil_FileSystem_Object written("\\\\srv\\share\\dir\\f.txt");
    std::stringstream stream;
    kv_test::ScopedStreamMode mode(stream, Stm_Flag_Delimiters);
    written.Write(stream);
    // The 21 is the length of the text that follows: 11 characters for "\\srv\share", 5 for
    // "\dir\" and 5 for "f.txt".
    EXPECT_EQ("((21 ,0 ,\\\\srv\\share\\dir\\f.txt))", stream.str());

    // Starting from another text shows that Read replaces it. The volume check below shows that
    // the text read was also split into its parts.
    Fil_FileSystem_Object read("C:\\other");
    read.Read(stream);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(read == written);
    EXPECT_STREQ("\\\\srv\\share", read.GetVolume());
}

TEST(FileSystemNameStream, AReadThatFailsLeavesTheObjectAlone) {
    // The frame announces 21 characters, but the stream ends soon after "short".
    std::stringstream stream("(21 ,0 ,short)");
    kv_test::ScopedStreamMode mode(stream, Stm_Flag_Delimiters);
    Fil_FileSystem_Object read("C:\\kept.txt");
    read.Read(stream);
    EXPECT_FALSE(stream);
    EXPECT_STREQ("C:\\kept.txt", read.GetFullPath());
}
