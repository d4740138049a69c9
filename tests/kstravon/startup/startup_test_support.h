// What the start-up's tests share: the program's tables below a base key of the tests' own
// (string 15254 of test_startup.rc), deleted before and after each test that uses them.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

namespace kv_test {

constexpr const char* kStartupTestBaseKey = "Software\\Morvenhal\\KestravonStartupTest";

class StartupRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, kStartupTestBaseKey); }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, kStartupTestBaseKey); }
};

}  // namespace kv_test
