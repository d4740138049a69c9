#include "registry_table_test.h"

#include <sstream>

#include "classes/win32/records/stmreg.h"

namespace kv_test {

namespace {

// Deletes the key with everything below it.
void DeleteTree(const CString& path) {
    RegDeleteTreeA(HKEY_CURRENT_USER, path);
    RegDeleteKeyA(HKEY_CURRENT_USER, path);
}

}  // namespace

std::string StoredText(const char* name, int value) {
    std::ostringstream text;
    text << "((" << std::strlen(name) << " ,0 ," << name << ") ," << value << ")";
    return text.str() + std::string(1, '\0');
}

void RegistryTableTest::SetUp() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    CString name;
    name.Format("\\Test %s.%s.%lu", info->test_suite_name(), info->name(), GetCurrentProcessId());
    Reg_Record::tableName = name;
    DeleteTree(TablePath());
}

void RegistryTableTest::TearDown() {
    // Only the test's own table goes. The program's base key above it stays: deleting it,
    // even when empty, races with a test program creating its table below it at the same
    // moment, whose creation then fails with ERROR_KEY_DELETED.
    DeleteTree(TablePath());
}

CString RegistryTableTest::TablePath(const char* qualifier) const {
    CString path = CString(Gfc_Registry_Default_Base_Key) + Reg_Record::tableName;
    if (qualifier) path += CString("\\") + qualifier;
    return path;
}

std::set<std::string> RegistryTableTest::ValueNames(const char* qualifier) const {
    std::set<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, TablePath(qualifier), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    char name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        if (RegEnumValueA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (length) names.insert(std::string(name, length));
    }
    RegCloseKey(key);
    return names;
}

std::vector<std::string> RegistryTableTest::Walk(Reg_Table& table) {
    std::vector<std::string> names;
    const int count = table.GetCount();
    for (int i = 0; i < count; ++i) names.push_back(std::string((i == 0 ? table.GetFirst() : table.GetNext())->name));
    return names;
}

}  // namespace kv_test
