// Registered program locations and one-time start commands, checked in the registry itself.
#include <gtest/gtest.h>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/files/fil_name.h"
#include "classes/gfc_test_support.h"
#include "classes/win32/services/osc_sys.h"
#include "osc_sys_test_support.h"

using kv_test::kAppPathsKey;
using kv_test::kRunOnceKey;
using kv_test::RegistryKeyExists;
using kv_test::RegistryTextIs;
using kv_test::ScopedAppPathEntry;
using kv_test::ThrowsOwn;
using kv_test::UniqueTempName;

// Registration writes two values: the key's default value holds the full path, and "Path" holds
// the folder with its closing backslash. The key lies under HKEY_LOCAL_MACHINE, where writing
// normally needs administrator rights.
TEST(OscSysAppPaths, RegisteredProgramIsFoundByItsFileName) {
    const std::string name = UniqueTempName("app") + ".exe";
    ScopedAppPathEntry entry(name);
    const std::string path = "C:\\Program Files\\Kv Test\\" + name;
    Osc_RegisterAppPath(Fil_FileSystem_Name(path.c_str()));
    // The null value name stands for the key's default value.
    EXPECT_TRUE(RegistryTextIs(HKEY_LOCAL_MACHINE, entry.Key(), nullptr, path));
    EXPECT_TRUE(RegistryTextIs(HKEY_LOCAL_MACHINE, entry.Key(), "Path", "C:\\Program Files\\Kv Test\\"));
    EXPECT_EQ(path.c_str(), Osc_GetAppPath(name.c_str()));
    EXPECT_EQ("C:\\Program Files\\Kv Test\\", Osc_GetAppPathDirectory(name.c_str()));
    // Key names ignore case, as the system's do.
    CString upper(name.c_str());
    upper.MakeUpper();
    EXPECT_EQ(path.c_str(), Osc_GetAppPath(upper));

    // Registering again (as at every start) replaces the entry.
    const std::string moved = "D:\\Kv\\" + name;
    // The key is named after the file name alone, so the program's new place on D: lands on the
    // same key and both values are replaced.
    Osc_RegisterAppPath(Fil_FileSystem_Name(moved.c_str()));
    EXPECT_EQ(moved.c_str(), Osc_GetAppPath(name.c_str()));
    EXPECT_EQ("D:\\Kv\\", Osc_GetAppPathDirectory(name.c_str()));
}

TEST(OscSysAppPaths, LookUpOfAnUnregisteredProgramFindsNothingAndLeavesNothing) {
    const std::string name = UniqueTempName("absent") + ".exe";
    ScopedAppPathEntry entry(name);
    EXPECT_EQ("", Osc_GetAppPath(name.c_str()));
    EXPECT_EQ("", Osc_GetAppPathDirectory(name.c_str()));
    // The look-up must open the key without creating it, or each question about an unknown program
    // would leave an empty key behind.
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, entry.Key()));
    // An empty name is answered with empty text as well, not with an error.
    EXPECT_EQ("", Osc_GetAppPath(""));
}

TEST(OscSysAppPaths, EntryWithoutFolderValueGivesAnEmptyFolder) {
    const std::string name = UniqueTempName("nopath") + ".exe";
    ScopedAppPathEntry entry(name);
    HKEY key = nullptr;
    // The key is made directly because Osc_RegisterAppPath would write the "Path" value too, and
    // this test needs an entry without it.
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, entry.Key().c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                               nullptr, &key, nullptr));
    // Registered by others as an expandable text.
    const char value[] = "%SystemRoot%\\kv.exe";
    ::RegSetValueExA(key, nullptr, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    ::RegCloseKey(key);
    // The expected text is expanded by the system at run time, since %SystemRoot% differs between
    // machines. Osc_GetAppPath must return the expanded path, not the stored text.
    char expanded[MAX_PATH];
    ::ExpandEnvironmentStringsA(value, expanded, MAX_PATH);
    EXPECT_EQ(expanded, Osc_GetAppPath(name.c_str()));
    // The folder comes from the "Path" value alone. It is not worked out from the program's path
    // when that value is missing.
    EXPECT_EQ("", Osc_GetAppPathDirectory(name.c_str()));
}

TEST(OscSysAppPaths, RegistrationFailuresAreReported) {
    // A path that ends in a backslash has no file name, and so nothing to name the key after. The
    // empty name below fails in the same way.
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([] { Osc_RegisterAppPath(Fil_FileSystem_Name("C:\\Program Files\\Kv\\")); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([] { Osc_RegisterAppPath(Fil_FileSystem_Name()); }));
    // A file name longer than a registry key name may be.
    const std::string name = std::string(300, 'k') + ".exe";
    // Starting from 0 means that the later check passes only if the second lambda ran and the
    // exception carried a real error code.
    long code = 0;
    // The name has 300 + 4 = 304 characters and a registry key name may have at most 255, so the
    // system call itself fails.
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_System_Call>([&] { Osc_RegisterAppPath(Fil_FileSystem_Name(("C:\\Kv\\" + name).c_str())); },
                                               [&](Exc_Bad_System_Call& e) { code = e.GetPrimaryError(); }));
    EXPECT_NE(0, code);
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, std::string(kAppPathsKey) + "\\" + name));
}

TEST(OscSysRunOnce, CommandIsWrittenAndDeleted) {
    const std::string name = UniqueTempName("once");
    // The quotes are part of the stored command. They keep the path with its space together and
    // apart from the /finish-setup argument.
    const std::string command = "\"C:\\Program Files\\Kv\\kv.exe\" /finish-setup";
    Osc_SetRunOnce(name.c_str(), command.c_str());
    EXPECT_TRUE(RegistryTextIs(HKEY_CURRENT_USER, kRunOnceKey, name.c_str(), command));
    // One name holds one command, so setting it again replaces the first text.
    Osc_SetRunOnce(name.c_str(), "second");
    EXPECT_TRUE(RegistryTextIs(HKEY_CURRENT_USER, kRunOnceKey, name.c_str(), "second"));
    Osc_DeleteRunOnce(name.c_str());
    EXPECT_FALSE(kv_test::RegistryValueExists(HKEY_CURRENT_USER, kRunOnceKey, name.c_str()));
    Osc_DeleteRunOnce(name.c_str());  // a missing value is no error
}
