#include "directory_environment.h"

#include "directory_component.h"

namespace kv_test {

Slapd_Instance& SharedDirectoryServer() {
    static Slapd_Instance* server = new Slapd_Instance;  // stopped by the environment
    return *server;
}

void Directory_Environment::SetUp() {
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
