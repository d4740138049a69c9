// Shell items: item-id list arithmetic on real shell items of a scratch folder and on lists
// written byte by byte, paths, display information and special folders.
#include <gtest/gtest.h>

#include "classes/base/exc_runtime.h"
#include "classes/files/fil_obj.h"
#include "classes/fil_test_folder.h"
#include "classes/gfc_test_support.h"
#include "classes/win32/services/bse_idlist_walk.h"
#include "classes/win32/services/bse_shell_object.h"
#include "shell_test_support.h"

using kv_test::HandMadeIDList;
using kv_test::PathOf;
using kv_test::SameIDList;
using kv_test::ScopedIDList;

namespace {

// A scratch folder holding "sub\inner.txt", "a.txt" and "b.txt", with their shell items.
class ShellItems : public ::testing::Test {
protected:
    void SetUp() override {
        folder.MakeFolder("sub");
        folder.WriteFile("sub\\inner.txt", "x");
        folder.WriteFile("a.txt", "a");
        folder.WriteFile("b.txt", "b");
        // An item holds its folder's time, and other programs write into the temporary folders
        // on the way meanwhile: the lists count only when taken while no time changed (the same
        // lists again right after), or one item of the tests' comparisons would differ.
        for (int attempt = 0; attempt < 10; ++attempt) {
            // Each attempt replaces the lists of the one before. If all ten are disturbed, the
            // last lists stay, and the checks after the loop ask only that they exist.
            root.reset(ListOf(nullptr));
            sub.reset(ListOf("sub"));
            inner.reset(ListOf("sub\\inner.txt"));
            const ScopedIDList rootAgain(ListOf(nullptr)), subAgain(ListOf("sub"));
            // The null checks come first, so a failed parse leads to another attempt and not to a
            // comparison.
            if (root.get() && sub.get() && kv_test::SameIDList(root, rootAgain) &&
                kv_test::SameIDList(sub, subAgain))
                break;
        }
        ASSERT_NE(nullptr, root.get());
        ASSERT_NE(nullptr, sub.get());
        ASSERT_NE(nullptr, inner.get());
    }

    // Parses the path anew on each call; null stands for the scratch folder itself. The caller
    // owns the list, which is why the tests put each result into a ScopedIDList.
    LPITEMIDLIST ListOf(const char* relative) const {
        return Bse_Shell_Object::IDListFromPath(relative ? folder / relative : folder.Path());
    }

    kv_test::TestFolder folder;
    ScopedIDList root, sub, inner;
};

// The last item of a list, as a list of its own (in the test's memory).
std::string LastItemOf(LPCITEMIDLIST itemIds) {
    // The walk stops at the terminator, whose size is 0, while the second pointer stays one item
    // behind. For items of 4 and 6 bytes it ends at offset 4, and the result is those 6 bytes plus
    // a terminator of two zero bytes, 8 in all. An empty list gives the terminator alone.
    const BYTE* item = reinterpret_cast<const BYTE*>(itemIds);
    const BYTE* last = item;
    for (; Bse_ItemSize(item) != 0; item = Bse_NextItem(item)) last = item;
    return std::string(reinterpret_cast<const char*>(last), Bse_ItemSize(last)) + std::string(2, '\0');
}

}  // namespace

TEST_F(ShellItems, PathsComeBackAsParsed) {
    EXPECT_EQ(std::string(folder / "sub\\inner.txt"), PathOf(inner));
    Bse_Shell_Object item(folder / "a.txt");
    // Given a text beforehand, so that the successful call has to replace it; the failing call
    // further down must then keep the replaced text.
    CString path = "unchanged";
    ASSERT_TRUE(item.GetPath(path));
    EXPECT_EQ(folder / "a.txt", path);

    Bse_Shell_Object missing(folder / "missing.txt");
    EXPECT_EQ(nullptr, missing.GetIDList());
    EXPECT_FALSE(missing.GetPath(path));
    EXPECT_EQ(folder / "a.txt", path) << "a failed look-up leaves the text alone";
}

TEST_F(ShellItems, OrderPutsAListBeforeTheListsThatGoOnFromIt) {
    // The root's items are the first items of the inner list, so nothing differs until the shorter
    // list ends, and the shorter one comes first.
    EXPECT_EQ(-1, Bse_Shell_Object::CompareIDLists(root, inner));
    EXPECT_EQ(1, Bse_Shell_Object::CompareIDLists(inner, sub));
    // Parsed a second time, so the two lists are equal in content but not in address.
    ScopedIDList again(ListOf("sub\\inner.txt"));
    EXPECT_EQ(0, Bse_Shell_Object::CompareIDLists(inner, again));

    ScopedIDList a(ListOf("a.txt")), b(ListOf("b.txt"));
    // Which file comes first depends on the bytes the shell puts into its items, so only a
    // difference, and its opposite when the sides are swapped, can be expected.
    const int ab = Bse_Shell_Object::CompareIDLists(a, b);
    EXPECT_NE(0, ab);
    EXPECT_EQ(-ab, Bse_Shell_Object::CompareIDLists(b, a));
}

// The bytes that both items have are compared first, then the items' sizes, then the lengths of
// the lists. {1, 3} against {1, 2, 0} shares two bytes and is settled by 3 over 2, although the
// other item is longer. {1, 2} against {1, 2, 0} is equal in the shared bytes, so the shorter item
// comes first. As a signed byte 0x80 would be -128 and come before 1.
TEST(IDListOrder, ComparesSharedDataBytesUnsignedThenCountsThenLength) {
    struct Case {
        const char* what;
        // Each inner pair of braces holds the data bytes of one item, so {} is a list without
        // items and {{0}} a list of one item.
        HandMadeIDList a, b;
        int expected;
    } cases[] = {
        {"equal", {{1, 2}, {3}}, {{1, 2}, {3}}, 0},
        {"data decides before the count", {{1, 3}}, {{1, 2, 0}}, 1},
        {"equal shared data: the shorter item first", {{1, 2}}, {{1, 2, 0}}, -1},
        {"bytes compare unsigned", {{0x80}}, {{0x01}}, 1},
        {"second item decides", {{1}, {5}}, {{1}, {4}}, 1},
        {"a list that goes on is greater", {{1}, {2}}, {{1}}, 1},
        {"empty before anything", {}, {{0}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, Bse_Shell_Object::CompareIDLists(c.a, c.b));
        // Swapping the sides must turn the sign around, or sorting by this order would not be
        // dependable.
        EXPECT_EQ(-c.expected, Bse_Shell_Object::CompareIDLists(c.b, c.a));
    }
    // A null list ranks as an empty one: equal to it, and before a list with an item.
    EXPECT_EQ(0, Bse_Shell_Object::CompareIDLists(nullptr, HandMadeIDList{}));
    EXPECT_EQ(-1, Bse_Shell_Object::CompareIDLists(nullptr, HandMadeIDList{{7}}));
}

TEST_F(ShellItems, AncestorsAreProperLeadingParts) {
    const Bse_Shell_Object rootItem(root), subItem(sub), innerItem(inner);
    EXPECT_TRUE(rootItem.IsAncestorOf(innerItem));
    EXPECT_TRUE(subItem.IsAncestorOf(innerItem));
    EXPECT_FALSE(innerItem.IsAncestorOf(subItem));
    EXPECT_FALSE(subItem.IsAncestorOf(subItem)) << "a list is not its own ancestor";
    // The empty list is the desktop, the root of the shell's namespace, so it leads every list
    // that has an item.
    const Bse_Shell_Object desktop(HandMadeIDList{});
    EXPECT_TRUE(desktop.IsAncestorOf(rootItem));
    // The sibling shares all the leading items with the inner file's folder and differs only in
    // its last one, so a check of the lengths alone would not do.
    const Bse_Shell_Object sibling(folder / "a.txt");
    EXPECT_FALSE(sibling.IsAncestorOf(innerItem));
    // An object without a list is nobody's ancestor, unlike the desktop object above, whose list
    // is there but empty.
    EXPECT_FALSE(Bse_Shell_Object().IsAncestorOf(innerItem));
}

TEST_F(ShellItems, ParentDropsTheLastItem) {
    ScopedIDList parent(Bse_Shell_Object::ParentOf(inner));
    EXPECT_TRUE(SameIDList(sub, parent));
    EXPECT_EQ(std::string(folder / "sub"), PathOf(parent));

    LPITEMIDLIST drives = nullptr;
    // The system hands over a list that the caller must free, so it goes straight into a
    // ScopedIDList.
    ASSERT_EQ(S_OK, ::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives));
    ScopedIDList myComputer(drives);
    ScopedIDList desktop(Bse_Shell_Object::ParentOf(myComputer));
    ASSERT_NE(nullptr, desktop.get());
    EXPECT_EQ(2u, Bse_Shell_Object::SizeOfIDList(desktop)) << "the parent of My Computer is the desktop";

    // The desktop's list has no last item to drop, so it has no parent, and the result is null,
    // not another empty list.
    EXPECT_EQ(nullptr, Bse_Shell_Object::ParentOf(desktop));
    EXPECT_EQ(nullptr, Bse_Shell_Object::ParentOf(nullptr));
}

TEST_F(ShellItems, ConcatenationRebuildsAnItemFromItsParentAndLastItem) {
    // The joined list is built from this string's bytes, so the string has to live until the call
    // returns.
    const std::string last = LastItemOf(inner);
    IMalloc* allocator = nullptr;
    ASSERT_EQ(S_OK, ::SHGetMalloc(&allocator));
    ScopedIDList joined(
        Bse_Shell_Object::ConcatIDLists(sub, reinterpret_cast<LPCITEMIDLIST>(last.data()), allocator));
    EXPECT_TRUE(SameIDList(inner, joined));
    EXPECT_EQ(std::string(folder / "sub\\inner.txt"), PathOf(joined));

    // With one side null the result is a list equal to the other side.
    ScopedIDList onlyFirst(Bse_Shell_Object::ConcatIDLists(sub, nullptr, allocator));
    EXPECT_TRUE(SameIDList(sub, onlyFirst));
    ScopedIDList onlySecond(Bse_Shell_Object::ConcatIDLists(nullptr, sub, allocator));
    EXPECT_TRUE(SameIDList(sub, onlySecond));
    // The new list takes its memory from the allocator passed in, so without one there is no
    // result even for two good lists.
    EXPECT_EQ(nullptr, Bse_Shell_Object::ConcatIDLists(sub, inner, nullptr));
    // SHGetMalloc hands out a reference that has to be given back.
    allocator->Release();
}

TEST(IDListSizes, CountTheItemsAndTheTerminator) {
    EXPECT_EQ(0u, Bse_Shell_Object::SizeOfIDList(nullptr));
    EXPECT_EQ(2u, Bse_Shell_Object::SizeOfIDList(HandMadeIDList{}));
    // Each item is a two-byte count and its data, so the sizes are 5, 2 and 3, and with the
    // terminator 12. The middle item has no data, but its count is 2 and not 0, so it must not end
    // the walk.
    const HandMadeIDList list{{1, 2, 3}, {}, {9}};
    EXPECT_EQ(list.Size(), Bse_Shell_Object::SizeOfIDList(list));
    ScopedIDList copy(Bse_Shell_Object::CopyIDList(list));
    EXPECT_TRUE(SameIDList(list, copy));
    EXPECT_EQ(nullptr, Bse_Shell_Object::CopyIDList(nullptr));
}

TEST_F(ShellItems, CopiesAndAssignmentsOwnTheirLists) {
    Bse_Shell_Object first(sub);
    Bse_Shell_Object second(first);
    // Different addresses with equal contents show that the copy has a list of its own.
    EXPECT_NE(first.GetIDList(), second.GetIDList());
    EXPECT_TRUE(SameIDList(first.GetIDList(), second.GetIDList()));
    second = inner.get();
    EXPECT_TRUE(SameIDList(inner, second.GetIDList()));
    // An assignment that let go of its own list before copying from the source would lose the
    // contents here.
    second = second;
    EXPECT_TRUE(SameIDList(inner, second.GetIDList()));
    second.SetIDList(nullptr);
    EXPECT_EQ(nullptr, second.GetIDList());
    first = second;
    EXPECT_EQ(nullptr, first.GetIDList());
}

TEST_F(ShellItems, FileObjectsTakeTheShellsPath) {
    Fil_FileSystem_Object object(folder / "a.txt");
    Bse_Shell_Object item;
    ASSERT_TRUE(item.SetFromFileObject(object));
    EXPECT_EQ(std::string(folder / "a.txt"), PathOf(item.GetIDList()));
    EXPECT_EQ(folder / "a.txt", object.GetFullPath());

    // The item still holds the list of a.txt at this point; the failed look-up must clear it, not
    // leave the item pointing to the earlier file.
    Fil_FileSystem_Object missing(folder / "none.txt");
    EXPECT_FALSE(item.SetFromFileObject(missing));
    EXPECT_EQ(nullptr, item.GetIDList());
    EXPECT_EQ(folder / "none.txt", missing.GetFullPath());
}

TEST_F(ShellItems, DisplayInformationComesFromTheShell) {
    Bse_Shell_Object item(folder / "a.txt");
    // The shell's image indexes start at 0, so -1 shows an icon that was never set.
    int icon = -1;
    CString name, type;
    ASSERT_TRUE(item.GetDisplayInfo(icon, name, type, FILE_ATTRIBUTE_NORMAL));
    SHFILEINFOA expected = {};
    ASSERT_NE(0u, ::SHGetFileInfoA(folder / "a.txt", 0, &expected, sizeof expected,
                                   SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_DISPLAYNAME));
    EXPECT_EQ(expected.iIcon, icon);
    EXPECT_STREQ(expected.szDisplayName, name);
    EXPECT_STREQ(expected.szTypeName, type);

    EXPECT_NE(nullptr, item.GetSystemImageList(true));
    EXPECT_NE(nullptr, Bse_Shell_Object().GetSystemImageList(false)) << "asked through c:\\";
}

// The type is what follows the last dot, in capitals, and " File": "archive.tar.Gz" gives "GZ
// File". With no dot, or nothing after it, "File" is left. The directory attribute goes before the
// extension, so "old.d" is a "File Folder".
TEST(ShellItemWithoutShell, DescribesItselfByItsName) {
    struct Case {
        const char* path;
        DWORD attributes;
        const char* name;
        const char* type;
    } cases[] = {
        {"C:\\notes\\read me.txt", FILE_ATTRIBUTE_NORMAL, "read me.txt", "TXT File"},
        {"C:\\notes\\archive.tar.Gz", FILE_ATTRIBUTE_ARCHIVE, "archive.tar.Gz", "GZ File"},
        {"C:\\notes\\Makefile", FILE_ATTRIBUTE_NORMAL, "Makefile", "File"},
        {"C:\\notes\\trailing.", FILE_ATTRIBUTE_NORMAL, "trailing.", "File"},
        {"C:\\notes\\old.d", FILE_ATTRIBUTE_DIRECTORY, "old.d", "File Folder"},
        {"", FILE_ATTRIBUTE_NORMAL, "", "File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Filled beforehand, because the empty path expects an empty name, which an untouched text
        // would otherwise match.
        CString name = "x", type = "x";
        Bse_Shell_Object::DescribeByName(c.path, c.attributes, name, type);
        EXPECT_STREQ(c.name, name);
        EXPECT_STREQ(c.type, type);
    }

    // The object has no list, so the call reports failure, yet it still fills its results: the
    // icon goes from 5 to 0 and the type follows from the attributes.
    int icon = 5;
    CString name, type;
    EXPECT_FALSE(Bse_Shell_Object().GetDisplayInfo(icon, name, type, FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(0, icon);
    EXPECT_STREQ("File Folder", type);
}

TEST(SpecialFolders, GiveTheirPathOrThrow) {
    char expected[MAX_PATH] = "";
    // The folder's place differs from user to user, so the system is asked for it.
    ASSERT_EQ(S_OK, ::SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, expected));
    EXPECT_STREQ(expected, Bse_Shell_Object::GetSpecialFolderPath(CSIDL_PERSONAL));

    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_System_Call>(
        [] { Bse_Shell_Object::GetSpecialFolderPath(CSIDL_DRIVES); },
        [](Exc_Bad_System_Call& e) { EXPECT_EQ(ERROR_PATH_NOT_FOUND, e.GetPrimaryError()) << "My Computer has no path"; }));
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_System_Call>(
        [] { Bse_Shell_Object::GetSpecialFolderPath(0x7E); },
        [](Exc_Bad_System_Call& e) { EXPECT_NE(0, e.GetPrimaryError()) << "no such folder"; }));
}

TEST(PathsToItems, RefuseWhatTheyCannotHoldWhole) {
    EXPECT_EQ(nullptr, Bse_Shell_Object::IDListFromPath(""));
    // 3 + 260 = 263 characters, more than a MAX_PATH buffer holds. The path has to be refused,
    // since a shortened one would name another file.
    const CString tooLong = "C:\\" + CString('x', MAX_PATH);
    EXPECT_EQ(nullptr, Bse_Shell_Object::IDListFromPath(tooLong));
}
