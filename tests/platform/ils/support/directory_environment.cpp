#include "directory_environment.h"

#include "directory_component.h"

namespace kv_test {

namespace {

// The component stays loaded from before the program's first thread to its end. COM loads it
// for each test and frees it when the test's last apartment ends, and under Wine a DLL with a
// thread-storage directory (as ours have) that is loaded while other threads run can fault in
// the loader when one of its threads ends.
const HMODULE g_componentKeptLoaded = ::LoadLibraryA(DirectoryComponentPath().c_str());

}  // namespace

Slapd_Instance& SharedDirectoryServer() {
    static Slapd_Instance* server = new Slapd_Instance;  // stopped by the environment
    return *server;
}

void Directory_Environment::SetUp() {
    ASSERT_NE(nullptr, g_componentKeptLoaded) << "cannot load " << DirectoryComponentPath();
    ASSERT_TRUE(SharedDirectoryServer().Start());
    ASSERT_TRUE(RegisterDirectoryComponent());
    SetTestDirectorySettings();
}

void Directory_Environment::TearDown() {
    EXPECT_TRUE(SharedDirectoryServer().Stop());
    EXPECT_TRUE(UnregisterDirectoryComponent());
    DeleteDirectorySettings();
}

}  // namespace kv_test
