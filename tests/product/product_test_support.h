// What the tests of the product's records share: streams with the stores' flags, and a clean
// registry. The test program's resource script sets the program's base key (string 15254) to
// kTestBaseKey, so every table of these tests lives below it; each registry test deletes that
// key before and after it runs (the program's entries run one at a time: RESOURCE_LOCK).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>
#include <string>

#include <afx.h>

#include "classes/records/gfccont.h"
#include "classes/base/stm_flags.h"
#include "classes/scoped_stream_mode.h"

namespace kv_test {

// What the registry store's stream carries.
constexpr Stm_Flags kRegistryFlags = Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_Registry;
// The same with line ends, where a record's text form ends a line.
constexpr Stm_Flags kLinedFlags = kRegistryFlags | Stm_Flag_Lines;
constexpr const char* kTestBaseKey = "Software\\Morvenhal\\KestravonProductTest";

template <class Record>
std::string WrittenWith(Stm_Flags flags, const Record& record) {
    std::ostringstream os;
    ScopedStreamMode mode(os, flags);
    record.Write(os);
    return os.str();
}

// Reads the text into the record; true when the stream is good afterwards (not failed).
template <class Record>
bool ReadWith(Stm_Flags flags, const std::string& text, Record& record) {
    std::istringstream is(text);
    ScopedStreamMode mode(is, flags);
    record.Read(is);
    return !is.fail();
}

// The full path below HKCU of a table of the test base key ("\Call Settings" ...), with the
// qualifier when given.
inline CString TablePath(const char* tableName, const char* qualifier = nullptr) {
    CString path = CString(kTestBaseKey) + tableName;
    if (qualifier) path += CString("\\") + qualifier;
    return path;
}

inline void DeleteTestBaseKey() { ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestBaseKey); }

// Deletes the test base key, with every table below it, before and after the test.
class ProductRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { DeleteTestBaseKey(); }
    void TearDown() override { DeleteTestBaseKey(); }
};

// The number of values of HKCU\path, the table's counter (the default value) left out.
inline int RecordCount(const CString& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD values = 0;
    ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                       nullptr);
    DWORD nameLength = 0;
    const bool hasCounter = ::RegQueryValueExA(key, "", nullptr, nullptr, nullptr, &nameLength) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return static_cast<int>(values) - (hasCounter ? 1 : 0);
}

}  // namespace kv_test
