// A shell folder as a record of the places drop-down: its name and icon index from the shell,
// no icon handle left behind by a refresh, equal records for the same item whatever their
// open flag and indent, and a folder the shell cannot describe.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <vector>

#include "classes/win32/gui/lists/gui_image_list.h"
#include "classes/win32/gui/shell/gui_shell_folder.h"

namespace {

// Answers as the shell would and hands out a real icon whenever one is asked for, keeping
// every icon it made.
struct Fake_Shell {
    // Static, because the hook takes a plain function; the fixture resets all three before each
    // test.
    inline static std::vector<HICON> icons;
    inline static std::vector<UINT> flags;
    inline static bool answers = true;
    static DWORD_PTR Call(const Bse_Shell_Object&, SHFILEINFOA* info, UINT asked) {
        // Noted before the refusal below, so a question that gets no answer is counted too.
        flags.push_back(asked);
        if (!answers) return 0;
        info->iIcon = (asked & SHGFI_OPENICON) ? 5 : 4;
        lstrcpyA(info->szDisplayName, "Work");
        // As with the real SHGetFileInfo, an icon made on request belongs to the caller, who must
        // destroy it. The handle is kept here only to see whether that was done.
        if (asked & SHGFI_ICON) {
            info->hIcon = ::CreateIcon(nullptr, 1, 1, 1, 1, (const BYTE*)"\xff", (const BYTE*)"\x00");
            icons.push_back(info->hIcon);
        }
        return 1;
    }
};

class ShellFolder : public ::testing::Test {
protected:
    void SetUp() override {
        Fake_Shell::icons.clear();
        Fake_Shell::flags.clear();
        Fake_Shell::answers = true;
        ::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
    }
    void TearDown() override { Bse_Shell_Object::FreeIDList(computer); }
    // Being a member, the hook is in place before SetUp and stays until after TearDown, so a
    // folder made in a test body already asks the fake shell in its constructor.
    Osc_Hook_Scope<Gui_Shell_Folder::File_Info_Call> shell{Gui_Shell_Folder::FileInfoCallHook(), &Fake_Shell::Call};
    LPITEMIDLIST computer = nullptr;
};

}  // namespace

TEST_F(ShellFolder, RefreshingLeavesNoIconHandleBehind) {
    Gui_Shell_Folder folder(computer);
    for (int i = 0; i < 5; ++i) folder.refresh();
    folder.setOpen();
    // The fake gives 5 for the open icon and 4 otherwise, so 5 shows that setOpen asked again with
    // the open flag.
    EXPECT_EQ(5, folder.getIconIndex());
    EXPECT_STREQ("Work", folder.getDisplayName());
    for (HICON icon : Fake_Shell::icons) {
        // GetIconInfo fails for a destroyed icon. If it succeeds, it makes two bitmaps that the
        // caller must delete, so the failing case cleans up after itself.
        ICONINFO info = {};
        EXPECT_FALSE(::GetIconInfo(icon, &info)) << "an icon the shell made is still alive";
        if (info.hbmColor) ::DeleteObject(info.hbmColor);
        if (info.hbmMask) ::DeleteObject(info.hbmMask);
    }
    // One question from the constructor, five from the refreshes and one from setOpen make seven.
    EXPECT_EQ(7u, Fake_Shell::flags.size()) << "asked at each refresh";
}

TEST_F(ShellFolder, AFolderTheShellCannotDescribeHasNoImageAndNoName) {
    Fake_Shell::answers = false;
    Gui_Shell_Folder folder(computer);
    // No answer must give -1 and an empty name, and the image index below has to follow the icon
    // index.
    EXPECT_EQ(-1, folder.getIconIndex());
    EXPECT_TRUE(folder.getText().IsEmpty());
    Gui_Image_List images;
    EXPECT_EQ(-1, folder.getImageIndex(&images));
}

TEST_F(ShellFolder, RecordsOfOneItemCompareEqualWhateverTheirLooks) {
    Gui_Shell_Folder a(computer), b(computer);
    b.setOpen();
    b.setIndent(3);
    EXPECT_EQ(0, a.Compare(b));
    LPITEMIDLIST desktop = nullptr;
    ::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop);
    Gui_Shell_Folder top(desktop);
    Bse_Shell_Object::FreeIDList(desktop);
    EXPECT_NE(0, a.Compare(top));
    EXPECT_TRUE(a.before(top)) << "My Computer lies below the desktop";
    // Clone hands over a new object, so the pointer frees it. The copy keeps the indent of 3 even
    // though comparing ignores it.
    std::unique_ptr<Gfc_Contained> copy(b.Clone(true));
    EXPECT_EQ(3, dynamic_cast<Gui_Shell_Folder&>(*copy).getIndent());
    CString name;
    a.getSettingsName(name);
    EXPECT_STREQ("Gui_Shell_Folder ComboBox Settings", name);
}

// A plain TEST without the fixture, so no hook is set and the real shell answers.
TEST(ShellFolderReal, MyComputerGetsTheSystemsSmallIcons) {
    LPITEMIDLIST computer = nullptr;
    ASSERT_EQ(S_OK, ::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer));
    Gui_Shell_Folder folder(computer);
    Bse_Shell_Object::FreeIDList(computer);
    EXPECT_FALSE(folder.getText().IsEmpty());
    Gui_Image_List images;
    // The image list starts with a list of its own. Asking for the index must put the system's
    // list in its place, which it then does not own; the shell's icon index is valid there
    // unchanged.
    images.Create(16, 16, ILC_COLOR, 1, 1);
    EXPECT_EQ(folder.getIconIndex(), folder.getImageIndex(&images));
    EXPECT_GT(images.GetImageCount(), 0) << "the system's list";
    EXPECT_FALSE(images.ownsList());
}
