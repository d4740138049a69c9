/*
 * Checks the rules that depend on a volume: which characters are illegal, how long a component or
 * path may be, and how volume facts are streamed. Each test first creates a StandInVolumes, which
 * answers the volume queries with the chosen file system name and component length and records the
 * roots asked, so it must exist before the object under test asks anything. Fil_Volume_Info picks
 * the FAT or NTFS rules from that name, and Fil_FileSystem_Object applies such rules to its own
 * parts. A path without a volume has no rules to ask, which several tests cover.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/files/fil_obj.h"
#include "classes/fil_test_exceptions.h"
#include "classes/files/fil_test_volume.h"
#include "classes/files/filvinfo.h"
#include "classes/scoped_stream_mode.h"

using kv_test::CatchThrown;
using kv_test::StandInVolumes;

TEST(VolumeKinds, OnlyAnExactNtfsGivesTheNtfsRules) {
    // FAT is the fallback: a name other than exactly "NTFS", even "ntfs" or an empty one, gets the
    // FAT rules. The two casts below check that exactly one kind applies.
    const struct {
        const char* fileSystem;
        bool ntfs;
    } cases[] = {{"NTFS", true}, {"ntfs", false}, {"FAT", false}, {"FAT32", false}, {"CDFS", false}, {"", false}};
    for (const auto& c : cases) {
        StandInVolumes volumes(c.fileSystem);
        Fil_Volume_Info info("C:");
        EXPECT_EQ(c.ntfs, dynamic_cast<const Fil_Volume_NTFS*>(info.GetKind()) != nullptr) << c.fileSystem;
        EXPECT_EQ(!c.ntfs, dynamic_cast<const Fil_Volume_FAT*>(info.GetKind()) != nullptr) << c.fileSystem;
        EXPECT_STREQ(c.fileSystem, info.GetFileSystemName());
    }
}

TEST(VolumeKinds, CharacterSetsOfEachKind) {
    // Each set leaves out what its part needs for its own structure: the volume set has no colon
    // because "C:" ends in one, and the path set has neither slash because they separate folders.
    // The name set contains them all.
    const struct {
        const char* fileSystem;
        const char* volume;
        const char* path;
        const char* name;
    } cases[] = {
        {"FAT", "\"/*?<>|", "\":*?<>|", "\"/:*?<>|\\"},
        {"NTFS", "\"/*?<>|\\", "\":*?<>|", "\"/:*?<>|\\"},
    };
    for (const auto& c : cases) {
        StandInVolumes volumes(c.fileSystem);
        Fil_Volume_Info info("C:\\");
        CString set;
        info.GetIllegalVolumeCharacters(set);
        EXPECT_STREQ(c.volume, set) << c.fileSystem;
        info.GetIllegalPathCharacters(set);
        EXPECT_STREQ(c.path, set) << c.fileSystem;
        info.GetIllegalNameCharacters(set);
        EXPECT_STREQ(c.name, set) << c.fileSystem;
    }
}

TEST(VolumeKinds, RootsGetATrailingSeparatorBeforeTheyAreAsked) {
    StandInVolumes volumes("NTFS");
    EXPECT_STREQ("C:\\", Fil_Volume_Info("C:").GetRoot());
    EXPECT_STREQ("C:\\", Fil_Volume_Info("C:\\").GetRoot());
    EXPECT_STREQ("\\\\srv\\share\\", Fil_Volume_Info("\\\\srv\\share").GetRoot());
    // Calling back() on an empty vector is undefined, so the test has to stop here if no root was
    // asked.
    ASSERT_FALSE(volumes.roots.empty());
    EXPECT_EQ("\\\\srv\\share\\", volumes.roots.back());
}

TEST(VolumeKinds, WithoutARootTheRulesCannotBeAsked) {
    StandInVolumes volumes("NTFS");
    // An empty root is accepted by the constructor, but no query is made and no kind is chosen.
    // The failure comes only when a rule is asked for.
    Fil_Volume_Info info("");
    EXPECT_EQ(nullptr, info.GetKind());
    EXPECT_TRUE(volumes.roots.empty());
    CString set;
    auto e = CatchThrown<Exc_Exception>([&] { info.GetIllegalNameCharacters(set); });
    ASSERT_TRUE(e);
    // CatchThrown also accepts classes derived from Exc_Exception, so the runtime class is
    // compared to pin the exact one.
    EXPECT_EQ(RUNTIME_CLASS(Exc_Exception), e->GetRuntimeClass()) << "a plain exception";
    EXPECT_TRUE(CatchThrown<Exc_Exception>([&] { info.GetMaxComponentLength(); }));
}

TEST(VolumeKinds, AVolumeThatCannotBeQueriedThrows) {
    StandInVolumes volumes("NTFS");
    volumes.failWith = ERROR_NOT_READY;
    // The constructor itself makes the query, so creating the object is enough to throw.
    auto e = CatchThrown<Exc_Bad_System_Call>([] { Fil_Volume_Info info("A:"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(ERROR_NOT_READY, e->GetPrimaryError());
    // The failed query passes through HasIllegalCharacters as an exception rather than turning
    // into an answer of false.
    EXPECT_TRUE(CatchThrown<Exc_Bad_System_Call>([] { Fil_FileSystem_Object("A:\\x").HasIllegalCharacters(); }));
}

TEST(VolumeStream, VolumeFactsAndInfoRootsRoundTrip) {
    StandInVolumes volumes("NTFS", 255);
    Fil_Volume_NTFS volume("C:\\");
    std::stringstream stream;
    kv_test::ScopedStreamMode mode(stream, Stm_Flag_Delimiters);
    volume.Write(stream);
    EXPECT_EQ("((3 ,0 ,C:\\) ,(7 ,0 ,STANDIN) ,(4 ,0 ,NTFS) ,1234 ,255 ,7)", stream.str());

    StandInVolumes other("FAT", 12);
    Fil_Volume_FAT read("D:\\");
    read.Read(stream);
    ASSERT_TRUE(stream);
    EXPECT_STREQ("C:\\", read.GetRoot());
    EXPECT_STREQ("NTFS", read.GetFileSystemName());
    EXPECT_EQ(255, read.GetMaxComponentLength());

    std::stringstream infoStream;
    kv_test::ScopedStreamMode infoMode(infoStream, Stm_Flag_Delimiters);
    Fil_Volume_Info info("E:");
    info.Write(infoStream);
    EXPECT_EQ("((3 ,0 ,E:\\))", infoStream.str());
    Fil_Volume_Info readInfo("");
    readInfo.Read(infoStream);
    ASSERT_TRUE(infoStream);
    EXPECT_STREQ("E:\\", readInfo.GetRoot());
    EXPECT_EQ(12, readInfo.GetMaxComponentLength()) << "the volume was asked again";
}

namespace {

struct IllegalCase {
    const char* text;
    bool illegal;
};

// The answers hold for both kinds: the sets differ only in the backslash of the volume set,
// and the separators of a UNC volume are its structure, not characters of a name.
const IllegalCase kIllegalCases[] = {
    {"C:\\dir\\file.txt", false},
    {"C:\\a|b\\f.txt", true},
    {"C:\\a:b\\f.txt", true},
    {"C:\\dir\\f?.txt", true},
    {"C:\\dir\\f.t<t", true},
    {"C:\\dir\\f\"x", true},
    {"C:\\dir\\", false},
    {"\\\\srv\\share\\dir\\f.txt", false},
    {"\\\\srv\\share", false},
    {"//srv/share/f.txt", false},
    {"\\\\srv\\sh|are\\f.txt", true},
    {"\\\\s*rv\\share\\f.txt", true},
    {"dir\\a|b.txt", false},  // without a volume nothing can be asked
};

}  // namespace

TEST(VolumeRules, IllegalCharactersOnFatAndNtfs) {
    for (const char* fileSystem : {"FAT", "NTFS"}) {
        StandInVolumes volumes(fileSystem);
        for (const IllegalCase& c : kIllegalCases)
            EXPECT_EQ(c.illegal, Fil_FileSystem_Object(c.text).HasIllegalCharacters()) << fileSystem << " " << c.text;
    }
}

TEST(VolumeRules, RemovingIllegalCharactersKeepsWildcardsUnlessAsked) {
    StandInVolumes volumes("FAT");
    // Volume, path and name are all cleaned, while the separators of a UNC volume stay. Wildcards
    // go only on request: "*.t|t" becomes "*.tt" without it, and ".tt" with it, since the name was
    // nothing but "*".
    const struct {
        const char* text;
        bool removeWildcards;
        const char* result;
    } cases[] = {
        {"C:\\a|b\\*.t|t", false, "C:\\ab\\*.tt"},
        {"C:\\a|b\\*.t|t", true, "C:\\ab\\.tt"},
        {"C:\\d?r\\f<>.txt", false, "C:\\d?r\\f.txt"},
        {"C:\\d?r\\f<>.txt", true, "C:\\dr\\f.txt"},
        {"\\\\srv\\sh|are\\x.txt", false, "\\\\srv\\share\\x.txt"},
        {"//s\"rv/share/x", false, "//srv/share/x"},
    };
    for (const auto& c : cases) {
        Fil_FileSystem_Object o(c.text);
        o.RemoveIllegalCharacters(c.removeWildcards);
        EXPECT_STREQ(c.result, o.GetFullPath()) << c.text;
    }
}

TEST(VolumeRules, RemovingWithoutAVolumeThrowsAndChangesNothing) {
    StandInVolumes volumes("FAT");
    Fil_FileSystem_Object o("dir\\a|b.txt");
    // HasIllegalCharacters answers false for this same text, but removal cannot do its work
    // without rules, so it throws instead of silently leaving the "|" in place.
    auto e = CatchThrown<Exc_Exception>([&] { o.RemoveIllegalCharacters(true); });
    ASSERT_TRUE(e);
    EXPECT_EQ(RUNTIME_CLASS(Exc_Exception), e->GetRuntimeClass());
    EXPECT_STREQ("dir\\a|b.txt", o.GetFullPath());
}

TEST(VolumeRules, LengthIsJudgedPerComponentAndForTheWholePath) {
    StandInVolumes volumes("NTFS", 255);
    const std::string folder(200, 'd');
    const std::string name(50, 'n');
    // Two limits apply. A component may have 255 characters, name and extension counted together,
    // so 251 + 4 just fits and 256 fails, for a folder as well as a name. The whole path has its
    // own limit: the second row has 3 + 200 + 1 + 54 = 258 characters and passes.
    const struct {
        std::string text;
        bool legal;
    } cases[] = {
        {"C:\\dir\\file.txt", true},
        // Longer than one component may be, but made of short ones.
        {"C:\\" + folder + "\\" + name + ".txt", true},
        {"C:\\" + std::string(255, 'x'), true},
        {"C:\\" + std::string(256, 'x'), false},
        {"C:\\" + std::string(256, 'x') + "\\f", false},
        {"C:\\" + std::string(251, 'x') + ".txt", true},
        {"C:\\" + folder + "\\" + name + "\\f.txt", false},  // 260 characters: past the system's limit
        {"dir\\" + std::string(300, 'x'), true},             // without a volume nothing can be asked
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.legal, Fil_FileSystem_Object(c.text.c_str()).IsLengthLegal()) << c.text.size() << " " << c.text;

    StandInVolumes shortNames("FAT", 12);
    // "12345678.txt" has exactly 12 characters. One more digit makes 13, and "a-long-folder" also
    // has 13, so a folder is held to the same limit as a file name.
    EXPECT_TRUE(Fil_FileSystem_Object("C:\\dir\\12345678.txt").IsLengthLegal());
    EXPECT_FALSE(Fil_FileSystem_Object("C:\\dir\\123456789.txt").IsLengthLegal());
    EXPECT_FALSE(Fil_FileSystem_Object("C:\\a-long-folder\\f.txt").IsLengthLegal());
}
