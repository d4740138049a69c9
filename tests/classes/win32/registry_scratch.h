// Registry helpers for tests: a scratch key of one's own under HKCU, and checks of what the
// registry holds, made with plain Win32 calls rather than the classes under test.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include <afx.h>

namespace kv_test {

// Every test gets HKCU "Software\Morvenhal\KestravonTest\<suite>_<test>", deleted with
// everything below it before and after the test.
class RegistryScratchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The scratch key's path, or the path of a key below it.
    CString Path(const char* below = nullptr) const;

private:
    CString m_path;
};

struct RawValue {
    bool exists = false;
    DWORD type = 0;
    std::string bytes;
};

// What HKCU\path holds under the value name, byte for byte.
RawValue ReadRawValue(const CString& path, const char* name);
// Creates the key when missing and stores the bytes as they are; fails with the registry's
// error (callers assert on it: ASSERT_TRUE(WriteRawValue(...))).
testing::AssertionResult WriteRawValue(const CString& path, const char* name, DWORD type, const std::string& bytes);
// Creates the key the way any program would (inherited security).
testing::AssertionResult CreatePlainKey(const CString& path);
bool KeyExists(const CString& path);
DWORD ValueCount(const CString& path);

// Success when HKCU\path holds exactly these bytes with this type.
testing::AssertionResult ValueIs(const CString& path, const char* name, DWORD type,
                                 const std::string& bytes);
// Success when the key's security descriptor carries an access list that is present and
// null (every user has full access), read back from the registry.
testing::AssertionResult HasNullAccessList(const CString& path);

}  // namespace kv_test
