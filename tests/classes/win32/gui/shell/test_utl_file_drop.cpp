// Files dropped on a folder: the effect chosen by the keys and the volumes, the shell's
// copy and move, shortcuts, and the menu of a right-button drop answered as a user would.
#include <gtest/gtest.h>

#include "classes/fil_test_folder.h"
#include "classes/win32/services/bse_shell_link.h"
#include "classes/win32/gui/dragdrop/utl_file_drop.h"
#include "classes/win32/gui/dragdrop/utl_file_drop_ids.h"
#include "drop_test_support.h"

using kv_test::DroppedData;
using kv_test::MenuAnswer;

// Each row goes through GetDropEffect with raw key flags, and the keys outrank the volumes:
// D:\a.txt dropped on C:\to gives a copy with the left button alone, but a move once MK_SHIFT is
// set. Without Ctrl or Shift the volume decides, so two shares on one server count as different
// volumes.
TEST(FileDropEffect, FollowsTheKeysThenTheVolumes) {
    struct Case {
        const char* what;
        const char* file;
        DWORD keys;
        const char* folder;
        DROPEFFECT expected;
    } cases[] = {
        {"Ctrl+Shift links", "C:\\a.txt", MK_CONTROL | MK_SHIFT, "C:\\to", DROPEFFECT_LINK},
        {"Ctrl copies", "C:\\a.txt", MK_CONTROL, "C:\\to", DROPEFFECT_COPY},
        {"Shift moves", "D:\\a.txt", MK_SHIFT | MK_LBUTTON, "C:\\to", DROPEFFECT_MOVE},
        {"another drive copies", "D:\\a.txt", MK_LBUTTON, "C:\\to", DROPEFFECT_COPY},
        {"the same drive moves", "C:\\a.txt", MK_LBUTTON, "C:\\to", DROPEFFECT_MOVE},
        {"drive letters ignore case", "c:\\a.txt", 0, "C:\\to", DROPEFFECT_MOVE},
        {"the same share moves", "\\\\server\\share\\a.txt", 0, "\\\\SERVER\\Share\\to", DROPEFFECT_MOVE},
        {"another share copies", "\\\\server\\one\\a.txt", 0, "\\\\server\\two\\to", DROPEFFECT_COPY},
        {"the right button alone decides nothing", "D:\\a.txt", MK_RBUTTON, "C:\\to", DROPEFFECT_COPY},
    };
    Utl_File_Drop drop;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing creates these paths, so the expected effect has to come from their text, not
        // from files on disk.
        DroppedData data({c.file});
        EXPECT_EQ(c.expected, drop.GetDropEffect(data.Object(), c.keys, c.folder));
    }
    DroppedData text({}, {"just text"});
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), drop.GetDropEffect(text.Object(), MK_CONTROL, "C:\\to"));
}

namespace {

// Two files in "from", an empty "to", on one drive.
class FileDrop : public ::testing::Test {
protected:
    void SetUp() override {
        // The shell objects the tests create need COM on this thread. OleInitialize also succeeds
        // with S_FALSE when it is already set up, and that call too has to be balanced in
        // TearDown.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        folder.MakeFolder("from");
        folder.MakeFolder("to");
        folder.WriteFile("from\\one.txt", "1");
        folder.WriteFile("from\\two.txt", "22");
    }
    void TearDown() override { ::OleUninitialize(); }
    // Takes the proposed effect and the mask of effects the source allows apart from each other,
    // so a test can make them disagree with the keys or the menu's answer. Returns the effect that
    // Drop reports as done.
    DROPEFFECT DropBoth(DWORD keys, DROPEFFECT effect, DROPEFFECT allowed) {
        DroppedData data({folder / "from\\one.txt", folder / "from\\two.txt"});
        return Utl_File_Drop().Drop(data.Object(), keys, effect, allowed, folder / "to");
    }

    kv_test::TestFolder folder;
    const DROPEFFECT all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
};

}  // namespace

TEST_F(FileDrop, ALeftButtonDropCopiesOrMovesAtOnce) {
    MenuAnswer user(0);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_COPY), DropBoth(MK_LBUTTON, DROPEFFECT_COPY, all));
    EXPECT_EQ("one.txt two.txt", folder.List("from"));
    EXPECT_EQ("one.txt two.txt", folder.List("to"));
    EXPECT_EQ("22", folder.ReadFile("to\\two.txt"));

    // A fresh "to" keeps the copies of the first drop from clashing with the moved files and from
    // passing for them in the list.
    kv_test::RemoveTree(folder / "to");
    folder.MakeFolder("to");
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_MOVE), DropBoth(0, DROPEFFECT_MOVE, all));
    EXPECT_EQ("", folder.List("from"));
    EXPECT_EQ("one.txt two.txt", folder.List("to"));
    EXPECT_EQ(0, user.Shown()) << "no menu for a plain drop";
}

TEST_F(FileDrop, ARightButtonDropAsksAndDoesWhatIsChosen) {
    // The answer is a copy while the proposed effect is a move: files left in "from" show that the
    // menu's choice wins.
    MenuAnswer user(ID_DROP_COPY_HERE);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_COPY), DropBoth(MK_RBUTTON, DROPEFFECT_MOVE, all));
    ASSERT_EQ(1, user.Shown()) << "even a move within the drive asks";
    // 0 stands for the separator; the comparison also fixes the order of the commands.
    const std::vector<UINT> items = {ID_DROP_MOVE_HERE, ID_DROP_COPY_HERE, ID_DROP_SHORTCUT_HERE, 0, ID_DROP_CANCEL};
    EXPECT_EQ(items, user.Items());
    EXPECT_EQ(static_cast<UINT>(ID_DROP_MOVE_HERE), user.Default()) << "the proposed effect";
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen command instead of posting WM_COMMAND,
    // and TPM_RIGHTBUTTON lets the right button pick an item. The mask leaves other flags free.
    EXPECT_EQ(static_cast<UINT>(TPM_RETURNCMD | TPM_RIGHTBUTTON), user.Flags() & (TPM_RETURNCMD | TPM_RIGHTBUTTON));
    EXPECT_EQ("one.txt two.txt", folder.List("from"));
    EXPECT_EQ("one.txt two.txt", folder.List("to"));
}

TEST_F(FileDrop, CancelDoesNothing) {
    // TrackPopupMenu with TPM_RETURNCMD returns 0 when the user closes the menu without a choice,
    // so 0 has to count as Cancel.
    for (UINT answer : {static_cast<UINT>(ID_DROP_CANCEL), 0u}) {
        SCOPED_TRACE(answer);
        MenuAnswer user(answer);
        EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), DropBoth(MK_RBUTTON, DROPEFFECT_COPY, all));
        EXPECT_EQ(1, user.Shown());
        EXPECT_EQ("one.txt two.txt", folder.List("from"));
        EXPECT_EQ("", folder.List("to"));
    }
}

TEST_F(FileDrop, TheMenuOffersOnlyWhatTheSourceAllows) {
    MenuAnswer user(ID_DROP_MOVE_HERE);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE),
              DropBoth(MK_RBUTTON, DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_LINK));
    const std::vector<UINT> items = {ID_DROP_COPY_HERE, ID_DROP_SHORTCUT_HERE, 0, ID_DROP_CANCEL};
    EXPECT_EQ(items, user.Items()) << "no \"&Move Here\"";
    EXPECT_EQ(static_cast<UINT>(ID_DROP_COPY_HERE), user.Default());
    EXPECT_EQ("", folder.List("to")) << "a command that was not offered does nothing";
}

TEST_F(FileDrop, LinkingAsksAndMakesAShortcutPerFile) {
    MenuAnswer user(ID_DROP_SHORTCUT_HERE);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_LINK), DropBoth(MK_LBUTTON, DROPEFFECT_LINK, all));
    EXPECT_EQ(1, user.Shown()) << "linking always asks";
    EXPECT_EQ(static_cast<UINT>(ID_DROP_SHORTCUT_HERE), user.Default());
    EXPECT_EQ("one.txt two.txt", folder.List("from"));
    for (const char* file : {"from\\one.txt", "from\\two.txt"}) {
        SCOPED_TRACE(file);
        CString expected;
        // shortcutName fills in the path the shortcut must have, so the naming rule is not
        // repeated here.
        Bse_Shell_Link::shortcutName(folder / "to", folder / file, expected);
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(expected));
        IShellLinkA* link = nullptr;
        IPersistFile* persisted = nullptr;
        ASSERT_EQ(S_OK, ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                           reinterpret_cast<void**>(&link)));
        ASSERT_EQ(S_OK, link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persisted)));
        WCHAR wide[MAX_PATH];
        ::MultiByteToWideChar(CP_ACP, 0, expected, -1, wide, MAX_PATH);
        // Stays empty if Load fails, which makes the comparison below fail rather than read an
        // unset buffer.
        char target[MAX_PATH] = "";
        if (SUCCEEDED(persisted->Load(wide, STGM_READ))) link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
        EXPECT_EQ(std::string(folder / file), target);
        persisted->Release();
        link->Release();
    }
}

TEST_F(FileDrop, AMissingMenuDropsNothing) {
    MenuAnswer user(ID_DROP_COPY_HERE);
    const HINSTANCE previous = AfxGetResourceHandle();
    // MFC looks up resources in the module set here, and kernel32.dll has no such menu, so loading
    // it fails.
    AfxSetResourceHandle(::GetModuleHandleA("kernel32.dll"));
    const DROPEFFECT done = DropBoth(MK_RBUTTON, DROPEFFECT_COPY, all);
    // Put back before the checks, since the handle is shared by the tests that follow in this
    // process.
    AfxSetResourceHandle(previous);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), done);
    EXPECT_EQ(0, user.Shown());
    EXPECT_EQ("", folder.List("to"));
}

TEST_F(FileDrop, AShellFailureIsNoSuccess) {
    MenuAnswer user(0);
    // SetUp never writes this file, so the shell's copy fails and Drop must report no effect
    // instead of the proposed copy.
    DroppedData data({folder / "from\\missing.txt"});
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE),
              Utl_File_Drop().Drop(data.Object(), 0, DROPEFFECT_COPY, all, folder / "to"));
    EXPECT_EQ("", folder.List("to"));
}
