// Dropped data read as files: the paths of the file list, folders expanded to the files
// below them, and file lists from other programs checked before they are read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classes/files/fil_name.h"
#include "classes/fil_test_folder.h"
#include "classes/win32/files/fil_list.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_object.h"
#include "drop_test_support.h"

#include <shlobj.h>

using kv_test::DroppedData;

namespace {

// Joins the paths with a character that Windows file names cannot contain, so one string
// comparison checks count, order and names. An empty list gives an empty string.
std::string Paths(const Fil_FileSystem_List& list) {
    std::string text;
    for (int i = 0; i < list.GetCount(); ++i) text += (i ? "|" : "") + std::string(list.GetAt(i).GetFullPath());
    return text;
}

}  // namespace

TEST(DroppedFiles, AreReadByIndexAndAsAList) {
    DroppedData data({"C:\\one.txt", "D:\\two\\three.dat"}, {"a text"});
    EXPECT_TRUE(data.Object().IsDataAvailable(CF_HDROP));
    EXPECT_EQ(2, data.Object().GetFileCount());
    Fil_FileSystem_Object file;
    ASSERT_TRUE(data.Object().GetFile(1, file));
    EXPECT_EQ("D:\\two\\three.dat", file.GetFullPath());
    EXPECT_FALSE(data.Object().GetFile(2, file));
    EXPECT_FALSE(data.Object().GetFile(-1, file));

    Fil_FileSystem_List list;
    EXPECT_EQ(2, data.Object().GetFiles(list, false));
    EXPECT_EQ("C:\\one.txt|D:\\two\\three.dat", Paths(list));
}

TEST(DroppedFiles, FoldersAreExpandedToTheFilesBelowThem) {
    kv_test::TestFolder folder;
    folder.MakeFolder("dir");
    folder.MakeFolder("dir\\sub");
    folder.WriteFile("dir\\a.txt", "a");
    folder.WriteFile("dir\\sub\\b.txt", "b");
    folder.WriteFile("single.txt", "s");
    DroppedData data({folder / "dir", folder / "single.txt"});

    Fil_FileSystem_List asDropped;
    EXPECT_EQ(2, data.Object().GetFiles(asDropped, false));
    EXPECT_EQ(std::string(folder / "dir") + "|" + std::string(folder / "single.txt"), Paths(asDropped));

    Fil_FileSystem_List expanded;
    EXPECT_EQ(3, data.Object().GetFiles(expanded, true));
    // The folder gives way to its files, in its own place in the drop order: dir\a.txt, then
    // dir\sub\b.txt from the level below, then single.txt. Neither dir nor sub is listed itself.
    EXPECT_EQ(std::string(folder / "dir\\a.txt") + "|" + std::string(folder / "dir\\sub\\b.txt") + "|" +
                  std::string(folder / "single.txt"),
              Paths(expanded));
}

TEST(DroppedFiles, NamesThatAreNoPathsAreLeftOut) {
    // 3 + 270 characters, well beyond MAX_PATH (260), while the short name after it must still
    // come through.
    DroppedData data({"C:\\" + CString('x', MAX_PATH + 10), "C:\\fits.txt"});
    Fil_FileSystem_Object file;
    EXPECT_FALSE(data.Object().GetFile(0, file)) << "too long for a path";
    Fil_FileSystem_List list;
    EXPECT_EQ(1, data.Object().GetFiles(list, false));
    EXPECT_EQ("C:\\fits.txt", Paths(list));
}

namespace {

// A CF_HDROP block as another program might send it: header fields and list bytes given.
HGLOBAL FileListBlock(DWORD offset, BOOL wide, const std::string& list) {
    // The list's size counts its embedded zeros and adds no terminator, so a case decides itself
    // how the block ends.
    const size_t size = sizeof(DROPFILES) + list.size();
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    BYTE* block = static_cast<BYTE*>(::GlobalLock(hGlobal));
    DROPFILES header = {};
    header.pFiles = offset;
    header.fWide = wide;
    std::memcpy(block, &header, sizeof header);
    // The bytes go right behind the header whatever offset says, so pFiles can point past the
    // block or into the header.
    std::memcpy(block + sizeof header, list.data(), list.size());
    ::GlobalUnlock(hGlobal);
    // Returned unlocked; the data source it is cached in takes over the memory.
    return hGlobal;
}

std::string Wide(const std::wstring& text) {
    // Copies the raw UTF-16 bytes, two for each character, without a terminator beyond those in
    // text.
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

}  // namespace

TEST(DroppedFiles, FileListsFromOtherProgramsAreCheckedFirst) {
    struct Case {
        const char* what;
        // 20 is sizeof(DROPFILES), the place right after the header.
        DWORD offset;
        BOOL wide;
        // Built with explicit lengths, since a plain literal would end at its first zero: C:\a, a
        // zero, C:\b and two zeros are 4 + 1 + 4 + 2 = 11. Reading stops at the first empty name,
        // so names behind it do not count, but a list with no end inside the block yields nothing,
        // not even its complete first name.
        std::string list;
        int files;
    } cases[] = {
        {"well formed", 20, FALSE, std::string("C:\\a\0C:\\b\0\0", 11), 2},
        {"empty", 20, FALSE, std::string("\0\0", 2), 0},
        {"a lone terminator", 20, FALSE, std::string("\0", 1), 0},
        {"names after the end are not read", 20, FALSE, std::string("C:\\a\0\0C:\\b\0\0", 12), 1},
        {"wide", 20, TRUE, Wide(std::wstring(L"C:\\w\0\0", 6)), 1},
        {"no closing terminator", 20, FALSE, std::string("C:\\a\0C:\\b", 9), 0},
        {"wide list ending in half a character", 20, TRUE, Wide(std::wstring(L"C:\\w\0", 5)) + std::string(1, '\0'), 0},
        {"list outside the block", 4000, FALSE, std::string("C:\\a\0\0", 6), 0},
        {"list inside the header", 4, FALSE, std::string("C:\\a\0\0", 6), 0},
        {"nothing after the header", 20, FALSE, std::string(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COleDataSource source;
        source.CacheGlobalData(CF_HDROP, FileListBlock(c.offset, c.wide, c.list));
        Utl_Ole_Data_Object data(source.GetDataObject(FALSE));
        EXPECT_EQ(c.files, data.GetFileCount());
        Fil_FileSystem_List list;
        EXPECT_EQ(c.files, data.GetFiles(list, false));
    }
    COleDataSource shortBlock;
    // 8 bytes cannot hold the 20-byte header, so reading its fields would run past the block.
    HGLOBAL tiny = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
    shortBlock.CacheGlobalData(CF_HDROP, tiny);
    EXPECT_EQ(0, Utl_Ole_Data_Object(shortBlock.GetDataObject(FALSE)).GetFileCount()) << "shorter than its header";
}
