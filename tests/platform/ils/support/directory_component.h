// Registers the directory component (kvils.dll of this build) and sets its configuration in
// the Wine prefix's registry. Both are fixed names: programs that use them share a CTest
// RESOURCE_LOCK.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace kv_test {

// Calls the DLL's own DllRegisterServer or DllUnregisterServer.
::testing::AssertionResult RegisterDirectoryComponent();
::testing::AssertionResult UnregisterDirectoryComponent();
// The Windows path of this build's kvils.dll.
std::string DirectoryComponentPath();

// The component's configuration values (under HKEY_LOCAL_MACHINE).
void SetDirectorySetting(const char* name, const std::string& value);
void SetDirectorySetting(const char* name, DWORD value);
void DeleteDirectorySetting(const char* name);
// Base DN, manager account and password of the test servers; no refresh value.
void SetTestDirectorySettings();
void DeleteDirectorySettings();

// Sets a setting for as long as the object lives, then restores the test configuration.
class Directory_Setting_Scope {
public:
    Directory_Setting_Scope(const char* name, const std::string& value) : m_name(name) {
        SetDirectorySetting(name, value);
    }
    Directory_Setting_Scope(const char* name, DWORD value) : m_name(name) { SetDirectorySetting(name, value); }
    ~Directory_Setting_Scope() {
        DeleteDirectorySetting(m_name);
        SetTestDirectorySettings();
    }
    Directory_Setting_Scope(const Directory_Setting_Scope&) = delete;
    Directory_Setting_Scope& operator=(const Directory_Setting_Scope&) = delete;

private:
    const char* m_name;
};

}  // namespace kv_test
