// The set-up shared by every directory test of a program: one running test server, the
// component registered, and its configuration pointing at the server. A program adds it with
//   static ::testing::Environment* const env =
//       ::testing::AddGlobalTestEnvironment(new kv_test::Directory_Environment);
// When the server cannot start (slapd missing), set-up fails and so does the program.
#pragma once

#include <gtest/gtest.h>

#include "slapd_instance.h"

namespace kv_test {

class Directory_Environment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};

// The server of the environment (running while the tests run).
Slapd_Instance& SharedDirectoryServer();

}  // namespace kv_test
