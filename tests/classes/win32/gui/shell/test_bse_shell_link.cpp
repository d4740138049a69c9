// Shortcut files: written through the link object and read back by the shell's own link
// object, loaded again, found in the Startup folder, and named for a folder.
#include <gtest/gtest.h>

#include <cstring>

#include "classes/fil_test_folder.h"
#include "classes/win32/services/bse_shell_link.h"

namespace {

// What the shell reads from a shortcut file, through its own link object.
struct ShortcutFields {
    // Stays false when the link object cannot be made or the file cannot be loaded. The texts are
    // then empty, just like those of a shortcut without optional fields, so a test has to check
    // this first.
    bool loaded = false;
    std::string target, arguments, workingFolder, iconPath;
    // No show command is -1, so a file too short to hold one cannot pass for SW_HIDE, which is 0.
    int showCommand = -1, iconIndex = -1;
};

// Goes through the shell's interfaces and not through Bse_Shell_Link, so that an error made alike
// in its writing and its reading cannot cancel out. COM must be initialized on the calling thread,
// as the fixture does.
ShortcutFields ReadShortcut(const kv_test::TestFolder& folder, const char* relative) {
    const CString path = folder / relative;
    ShortcutFields fields;
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  reinterpret_cast<void**>(&link))))
        return fields;
    // IPersistFile takes wide paths only, even beside the ANSI link interface.
    WCHAR wide[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
    // The order matters: Load is reached only when QueryInterface has filled in the file pointer.
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(wide, STGM_READ))) {
        // One buffer serves all the getters, so each text is copied into its field before the next
        // call overwrites it.
        char text[MAX_PATH] = "";
        // SLGP_RAWPATH gives the path as it is stored, with environment variables left unexpanded.
        link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
        fields.target = text;
        link->GetArguments(text, MAX_PATH);
        fields.arguments = text;
        link->GetWorkingDirectory(text, MAX_PATH);
        fields.workingFolder = text;
        link->GetIconLocation(text, MAX_PATH, &fields.iconIndex);
        fields.iconPath = text;
        fields.loaded = true;
    }
    // Still null when QueryInterface failed, whereas the link is known to exist here.
    if (file) file->Release();
    link->Release();
    // Wine's link object does not load the show command: read it from the file's header,
    // where the shortcut format keeps it as 32 bits at offset 60.
    const std::string bytes = folder.ReadFile(relative);
    // The field takes bytes 60 to 63, hence at least 64 bytes.
    if (bytes.size() >= 64) std::memcpy(&fields.showCommand, bytes.data() + 60, sizeof fields.showCommand);
    return fields;
}

class Shortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        folder.WriteFile("target.txt", "t");
    }
    void TearDown() override { ::CoUninitialize(); }

    kv_test::TestFolder folder;
};

}  // namespace

TEST_F(Shortcuts, WrittenWithEveryFieldAndReadBack) {
    const char* linkName = "new folder\\to target.lnk";
    const CString linkPath = folder / linkName;
    {
        // The writer is gone before the file is read, so what is compared below can only come from
        // the disk.
        Bse_Shell_Link link;
        ASSERT_TRUE(link.create(linkPath, folder / "target.txt", "/a /t", folder.Path(), SW_SHOWMAXIMIZED,
                                folder / "target.txt", 3));
    }
    const ShortcutFields fields = ReadShortcut(folder, linkName);
    ASSERT_TRUE(fields.loaded) << "the folder of the shortcut is made when missing";
    EXPECT_EQ(std::string(folder / "target.txt"), fields.target);
    EXPECT_EQ("/a /t", fields.arguments);
    EXPECT_EQ(std::string(folder.Path()), fields.workingFolder);
    EXPECT_EQ(SW_SHOWMAXIMIZED, fields.showCommand);
    EXPECT_EQ(std::string(folder / "target.txt"), fields.iconPath);
    EXPECT_EQ(3, fields.iconIndex);

    // A fresh object, which can know the arguments only from the file.
    Bse_Shell_Link reader;
    ASSERT_TRUE(reader.load(linkPath));
    CString arguments;
    ASSERT_TRUE(reader.getArguments(arguments));
    EXPECT_STREQ("/a /t", arguments);
}

TEST_F(Shortcuts, OptionalFieldsAreLeftOutAndArgumentsChangeOnSave) {
    const CString linkPath = folder / "plain.lnk";
    Bse_Shell_Link link;
    // Index 7 comes with an empty icon path: what counts below is that no icon path is stored.
    ASSERT_TRUE(link.create(linkPath, folder / "target.txt", "", "", SW_SHOWNORMAL, "", 7));
    ShortcutFields fields = ReadShortcut(folder, "plain.lnk");
    ASSERT_TRUE(fields.loaded);
    EXPECT_EQ("", fields.arguments);
    EXPECT_EQ("", fields.workingFolder);
    EXPECT_EQ("", fields.iconPath);
    EXPECT_EQ(SW_SHOWNORMAL, fields.showCommand);

    // The object still holds the target from create, so changing one field and saving is enough to
    // rewrite the same file.
    ASSERT_TRUE(link.setArguments("-e file.kvl"));
    ASSERT_TRUE(link.save(linkPath));
    EXPECT_EQ("-e file.kvl", ReadShortcut(folder, "plain.lnk").arguments);
}

TEST_F(Shortcuts, MissingFilesLoadNothing) {
    Bse_Shell_Link link;
    EXPECT_FALSE(link.load(folder / "none.lnk"));
    EXPECT_FALSE(link.load(""));
    EXPECT_FALSE(link.loadFromStartupFolder("kv-no-such-shortcut.lnk"));
}

TEST_F(Shortcuts, FoundInTheStartupFolder) {
    char startup[MAX_PATH] = "";
    // The flag makes the Startup folder for a user who has none yet.
    ASSERT_EQ(S_OK, ::SHGetFolderPathA(nullptr, CSIDL_STARTUP | CSIDL_FLAG_CREATE, nullptr, 0, startup));
    const CString name = "kv-test-start.lnk";
    const CString path = CString(startup) + "\\" + name;
    {
        Bse_Shell_Link writer;
        ASSERT_TRUE(writer.create(path, folder / "target.txt", "/a", "", SW_SHOWNORMAL, "", 0));
    }
    Bse_Shell_Link link;
    // Both results are kept and asserted only after the file is deleted: a failing ASSERT leaves
    // the test at once, and the shortcut would stay in the user's real Startup folder and run at
    // the next logon.
    const bool loaded = link.loadFromStartupFolder(name);
    CString arguments;
    const bool read = link.getArguments(arguments);
    ::DeleteFileA(path);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(read);
    EXPECT_STREQ("/a", arguments);
}

TEST_F(Shortcuts, NamesSayWhatTheyPointTo) {
    // The name is asked of the shell because it depends on whether the user hides known
    // extensions: the result ends in "Shortcut to target.txt.lnk" or "Shortcut to target.lnk".
    SHFILEINFOA info = {};
    ASSERT_NE(0u, ::SHGetFileInfoA(folder / "target.txt", 0, &info, sizeof info, SHGFI_DISPLAYNAME));
    const CString expected = CString("C:\\Links\\Shortcut to ") + info.szDisplayName + ".lnk";
    CString name;
    Bse_Shell_Link::shortcutName("C:\\Links", folder / "target.txt", name);
    EXPECT_STREQ(expected, name);
    Bse_Shell_Link::shortcutName("C:\\Links\\", folder / "target.txt", name);
    EXPECT_STREQ(expected, name) << "no second backslash";
}
