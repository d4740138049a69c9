/*
 * Checks how Fil_Registry opens, creates, closes, deletes and lists registry keys below a scratch
 * key in HKEY_CURRENT_USER. The flag given to its constructor decides how a failure arrives: with
 * true the call throws an Exc_Bad_System_Call that carries the system code, with false it returns
 * that code, and several tests go through both. Test helpers make and look up keys without going
 * through the object under test, so its answers are compared with what the registry itself holds.
 * The scratch key does not exist when a test starts, so a test either creates it first or relies
 * on its absence.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "classes/base/exc_runtime.h"
#include "classes/win32/records/filregis.h"
#include "registry_scratch.h"

using kv_test::HasNullAccessList;
using kv_test::KeyExists;

namespace {

class FilRegistryKeys : public kv_test::RegistryScratchTest {};

// The code of the Exc_Bad_System_Call that call throws; 0 when it throws nothing.
template <class Call>
long ThrownSystemError(Call call) {
    try {
        call();
    } catch (Exc_Bad_System_Call* e) {
        // The code has to be read before Delete, which may free the exception object; it arrives
        // by pointer, so the handler must release it.
        long code = e->GetPrimaryError();
        e->Delete();
        return code;
    }
    // 0 equals ERROR_SUCCESS, so a call that wrongly succeeds can't match a failure code the tests
    // expect.
    return 0;
}

}  // namespace

TEST_F(FilRegistryKeys, OpenCreatesEveryMissingParentUnderTheNullAccessList) {
    // A exists beforehand with ordinary security, which leaves only B and C for Open to create.
    ASSERT_TRUE(kv_test::CreatePlainKey(Path("A")));
    Fil_Registry key(true);
    DWORD disposition = 0;
    // The final true asks for missing keys to be created. Without it a missing key gives
    // ERROR_FILE_NOT_FOUND, as FailedOpenLeavesNoKeyOpen shows.
    EXPECT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, Path("A\\B\\C"), nullptr, 0, KEY_ALL_ACCESS,
                                      nullptr, &disposition, true));
    EXPECT_EQ(DWORD(REG_CREATED_NEW_KEY), disposition);
    EXPECT_TRUE(key.IsOpen());
    EXPECT_EQ(Path("A\\B\\C"), key.GetPath());
    EXPECT_EQ(HKEY_CURRENT_USER, key.GetRoot());
    EXPECT_EQ(HKEY_CURRENT_USER, key.GetParentRoot());

    EXPECT_TRUE(HasNullAccessList(Path("A\\B")));
    EXPECT_TRUE(HasNullAccessList(Path("A\\B\\C")));
    // A key that existed keeps the security it had.
    EXPECT_FALSE(HasNullAccessList(Path("A")));

    // Opening an existing key creates nothing and says so.
    Fil_Registry again(true);
    // The create flag is still set here, so the answer must come from the key being there and not
    // from the flag.
    EXPECT_EQ(ERROR_SUCCESS, again.Open(HKEY_CURRENT_USER, Path("A\\B\\C"), nullptr, 0, KEY_ALL_ACCESS,
                                        nullptr, &disposition, true));
    EXPECT_EQ(DWORD(REG_OPENED_EXISTING_KEY), disposition);
}

TEST_F(FilRegistryKeys, CreateMakesTheWholePathWhenNothingExists) {
    Fil_Registry key(false);
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, Path("X\\Y")));
    // Even the scratch key was missing, so this one call made it, X and Y, each with the null
    // access list.
    EXPECT_TRUE(HasNullAccessList(Path()));
    EXPECT_TRUE(HasNullAccessList(Path("X")));
    EXPECT_TRUE(HasNullAccessList(Path("X\\Y")));
    EXPECT_EQ(Path("X\\Y"), key.GetPath());
}

TEST_F(FilRegistryKeys, CallerSecurityAttributesReplaceTheNullAccessList) {
    // A structure with a null descriptor asks Windows for default security, which a key inherits
    // from its parent. That differs from a descriptor with a null access list, which grants
    // everyone full access.
    SECURITY_ATTRIBUTES inherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    Fil_Registry key(false);
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, Path("Own\\Leaf"), nullptr,
                                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, &inherited));
    // The caller's attributes must reach the parent made on the way, not just the leaf.
    EXPECT_FALSE(HasNullAccessList(Path("Own")));
    EXPECT_FALSE(HasNullAccessList(Path("Own\\Leaf")));
}

TEST_F(FilRegistryKeys, FailedOpenLeavesNoKeyOpen) {
    ASSERT_TRUE(kv_test::CreatePlainKey(Path()));
    Fil_Registry returning(false);
    // A key is opened first so that the failed Open has something to drop; on a fresh object the
    // checks below would pass by themselves.
    ASSERT_EQ(ERROR_SUCCESS, returning.Open(HKEY_CURRENT_USER, Path()));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, returning.Open(HKEY_CURRENT_USER, Path("Missing")));
    EXPECT_FALSE(returning.IsOpen());
    EXPECT_EQ(CString(""), returning.GetPath());
    EXPECT_FALSE(KeyExists(Path("Missing")));

    Fil_Registry throwing(true);
    ASSERT_EQ(ERROR_SUCCESS, throwing.Open(HKEY_CURRENT_USER, Path()));
    // The old key must already be closed when the exception leaves Open, because no later call
    // would do it.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, ThrownSystemError([&] { throwing.Open(HKEY_CURRENT_USER, Path("Missing")); }));
    EXPECT_FALSE(throwing.IsOpen());
}

TEST_F(FilRegistryKeys, CloseWithoutAKeyAndKeyExists) {
    Fil_Registry key(true);
    // Closing with nothing open succeeds even in throwing mode, so Close may be repeated, as it is
    // at the end of this test.
    EXPECT_EQ(ERROR_SUCCESS, key.Close());
    EXPECT_FALSE(Fil_Registry::KeyExists(HKEY_CURRENT_USER, Path()));
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, Path(), nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr, true));
    EXPECT_TRUE(Fil_Registry::KeyExists(HKEY_CURRENT_USER, Path()));
    EXPECT_EQ(ERROR_SUCCESS, key.Close());
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(CString(""), key.GetPath());
    EXPECT_EQ(ERROR_SUCCESS, key.Close());
}

TEST(FilRegistrySplitPath, DropsOneOuterBackslashAndSplitsAtTheLast) {
    const struct {
        const char* path;
        const char* parent;
        const char* last;
        int length;
    } cases[] = {
        {"\\A\\B\\", "A", "B", 1},
        {"A", "", "A", 0},
        {"A\\B\\C", "A\\B", "C", 3},
        {"Software\\Morvenhal\\Kestravon\\Chat Settings", "Software\\Morvenhal\\Kestravon", "Chat Settings", 28},
        {"\\\\A", "", "A", 0},
        {"\\", "", "", 0},
        {"", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CString path = c.path;
        // The filler text shows that last is overwritten even when the path holds no name at all.
        CString last = "unchanged";
        // The longest row gives 8 + 1 + 9 + 1 + 9 = 28, the three parent names with the two
        // backslashes between them.
        EXPECT_EQ(c.length, Fil_Registry::SplitPath(path, last));
        EXPECT_EQ(CString(c.parent), path);
        EXPECT_EQ(CString(c.last), last);
    }
}

TEST_F(FilRegistryKeys, DeleteKeyBelowAPathStaysOpenOnTheParent) {
    ASSERT_TRUE(kv_test::CreatePlainKey(Path("A\\B")));
    Fil_Registry key(true);
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, Path("A\\B")));
    // The path names the very key that is open. After the deletion the object must stand on the
    // parent A, whose sub-key count is then 0.
    EXPECT_EQ(ERROR_SUCCESS, key.DeleteKey(Path("A\\B")));
    EXPECT_FALSE(KeyExists(Path("A\\B")));
    EXPECT_TRUE(key.IsOpen());
    EXPECT_EQ(Path("A"), key.GetPath());
    EXPECT_EQ(0u, key.GetSubKeyCount());
}

TEST_F(FilRegistryKeys, DeleteKeyWithoutAPathDeletesTheOpenKey) {
    ASSERT_TRUE(kv_test::CreatePlainKey(Path("A\\B")));
    Fil_Registry key(true);
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, Path("A\\B")));
    // With no argument the open key itself goes, and the object moves to its parent just as when
    // the path is given.
    EXPECT_EQ(ERROR_SUCCESS, key.DeleteKey());
    EXPECT_FALSE(KeyExists(Path("A\\B")));
    EXPECT_TRUE(KeyExists(Path("A")));
    EXPECT_EQ(Path("A"), key.GetPath());
}

TEST_F(FilRegistryKeys, DeleteKeyOfAPlainNameTakesASubKeyOfTheOpenKey) {
    ASSERT_TRUE(kv_test::CreatePlainKey(Path("A\\B")));
    ASSERT_TRUE(kv_test::CreatePlainKey(Path("A\\C")));
    Fil_Registry key(true);
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, Path("A")));
    EXPECT_EQ(2u, key.GetSubKeyCount());
    // A name without a backslash is taken relative to the open key, so A stays in place and its
    // count drops from 2 to 1 without reopening.
    EXPECT_EQ(ERROR_SUCCESS, key.DeleteKey("B"));
    EXPECT_FALSE(KeyExists(Path("A\\B")));
    EXPECT_TRUE(KeyExists(Path("A\\C")));
    EXPECT_EQ(1u, key.GetSubKeyCount());
}

TEST_F(FilRegistryKeys, DeleteKeyRefusesAKeyWithSubKeys) {
    ASSERT_TRUE(kv_test::CreatePlainKey(Path("A\\B")));
    Fil_Registry returning(false);
    ASSERT_EQ(ERROR_SUCCESS, returning.Open(HKEY_CURRENT_USER, Path()));
    // Any failure code will do here. B is checked afterwards because a recursive delete would have
    // taken it before A.
    EXPECT_NE(ERROR_SUCCESS, returning.DeleteKey(Path("A")));
    EXPECT_TRUE(KeyExists(Path("A\\B")));

    Fil_Registry throwing(true);
    ASSERT_EQ(ERROR_SUCCESS, throwing.Open(HKEY_CURRENT_USER, Path()));
    EXPECT_NE(0, ThrownSystemError([&] { throwing.DeleteKey(Path("A")); }));
    EXPECT_TRUE(KeyExists(Path("A")));
}

TEST_F(FilRegistryKeys, EnumKeyGivesEverySubKeyIncludingTheLongestName) {
    // Wine's ANSI registry calls refuse whole paths over 260 characters; this one stays below.
    const std::string longest(120, 'L');
    // A set is compared, so the test does not depend on the order in which the registry lists the
    // names.
    const std::set<std::string> names = {"b", "A", longest, "middle name"};
    for (const auto& name : names) ASSERT_TRUE(kv_test::CreatePlainKey(Path(name.c_str())));

    Fil_Registry key(true);
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, Path()));
    EXPECT_EQ(names.size(), key.GetSubKeyCount());
    EXPECT_EQ(longest.size(), key.GetMaxSubKeyNameLength());
    std::set<std::string> seen;
    CString name;
    // Declared outside the loop because its final value, 4, is the first index past the end and is
    // used for the two failure checks below.
    DWORD index = 0;
    for (; index < key.GetSubKeyCount(); ++index) {
        ASSERT_EQ(ERROR_SUCCESS, key.EnumKey(index, name));
        seen.insert(static_cast<const char*>(name));
        EXPECT_NE(0, key.GetLastWriteTime().GetTime());
    }
    EXPECT_EQ(names, seen);
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, ThrownSystemError([&] { key.EnumKey(index, name); }));

    Fil_Registry returning(false);
    ASSERT_EQ(ERROR_SUCCESS, returning.Open(HKEY_CURRENT_USER, Path()));
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, returning.EnumKey(index, name));
}

// At Open the longest sub-key name has one character; the 120-character one is added later through
// a helper. A name buffer sized from what Open saw would be too short, yet EnumKey must still
// deliver the full name.
TEST_F(FilRegistryKeys, EnumKeyCopesWithALongerNameAddedByAnotherWriter) {
    ASSERT_TRUE(kv_test::CreatePlainKey(Path("a")));
    Fil_Registry key(true);
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, Path()));
    const std::string longer(120, 'z');
    ASSERT_TRUE(kv_test::CreatePlainKey(Path(longer.c_str())));

    std::set<std::string> seen;
    CString name;
    // The bound is written out so that the loop does not depend on the object's count, which may
    // date from before the second key.
    for (DWORD index = 0; index < 2; ++index) {
        ASSERT_EQ(ERROR_SUCCESS, key.EnumKey(index, name));
        seen.insert(static_cast<const char*>(name));
    }
    EXPECT_EQ((std::set<std::string>{"a", longer}), seen);
}
