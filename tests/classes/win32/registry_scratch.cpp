/*
 * Gives a test its own key under HKEY_CURRENT_USER and reads, writes and inspects registry data
 * with plain API calls, so that results do not depend on the stream and table classes being
 * tested. SetUp must run before Path() is used, since it builds the path and deletes what is left
 * there; TearDown deletes the tree again. The helpers open and close their own key handle on each
 * call and keep nothing between calls. Those that return an AssertionResult put the path, value or
 * error into the failure message.
 */
#include "registry_scratch.h"

#include <vector>

namespace kv_test {

namespace {

const char kScratchRoot[] = "Software\\Morvenhal\\KestravonTest";

// Both results are dropped, because a path that does not exist is the normal case when a test
// starts.
void DeleteTree(const CString& path) {
    RegDeleteTreeA(HKEY_CURRENT_USER, path);
    RegDeleteKeyA(HKEY_CURRENT_USER, path);
}

// Makes stored bytes readable in a failure message: the counter "3" with its NUL prints as 3\x00.
// The backslash is escaped as well, so that text which merely looks like an escape can be told
// from a real byte.
std::string Printable(const std::string& bytes) {
    std::string text;
    // Taken as unsigned char, because a negative char would be widened to eight hex digits and
    // would not fit into the buffer below.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char escaped[8];
            wsprintfA(escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

}  // namespace

void RegistryScratchTest::SetUp() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together keep tests apart, so equal test names in two suites do not
    // share a key.
    m_path = CString(kScratchRoot) + "\\" + info->test_suite_name() + "_" + info->name();
    // A run that was broken off may have left keys behind, and a test that expects no key would
    // then fail.
    DeleteTree(m_path);
}

void RegistryScratchTest::TearDown() {
    DeleteTree(m_path);
    // Each only succeeds once nothing else keeps a key below it.
    RegDeleteKeyA(HKEY_CURRENT_USER, kScratchRoot);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Morvenhal");
}

// Null gives the test's own key; otherwise the text is appended and may name several levels, such
// as "Table\\Qualifier".
CString RegistryScratchTest::Path(const char* below) const {
    return below ? m_path + "\\" + below : m_path;
}

// A missing key, a missing value and a failed read all come back with exists false. An empty name
// reads the default value.
RawValue ReadRawValue(const CString& path, const char* name) {
    RawValue value;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
    DWORD size = 0;
    // The first query only asks for the size, the second fetches the data.
    if (RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        // One byte more than needed, so that a value without data still gets a real buffer.
        std::vector<BYTE> data(size + 1);
        if (RegQueryValueExA(key, name, nullptr, &value.type, data.data(), &size) == ERROR_SUCCESS) {
            value.exists = true;
            // Exactly the stored bytes are taken, with NULs kept and none added.
            value.bytes.assign(reinterpret_cast<const char*>(data.data()), size);
        }
    }
    RegCloseKey(key);
    return value;
}

testing::AssertionResult WriteRawValue(const CString& path, const char* name, DWORD type,
                                       const std::string& bytes) {
    HKEY key = nullptr;
    // Creates missing parents too, and simply opens a key that is already there, so a test can
    // write several values one after another.
    LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return testing::AssertionFailure() << "creating " << static_cast<const char*>(path) << ": error " << result;
    // The bytes go in as given. A caller who wants a NUL at the end of a REG_SZ value has to
    // include it.
    result = RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                            static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return testing::AssertionFailure() << "writing \"" << name << "\": error " << result;
    return testing::AssertionSuccess();
}

// Without security attributes the key gets default security, unlike the keys that
// HasNullAccessList expects.
testing::AssertionResult CreatePlainKey(const CString& path) {
    HKEY key = nullptr;
    const LONG result =
        RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return testing::AssertionFailure() << "creating " << static_cast<const char*>(path) << ": error " << result;
    RegCloseKey(key);
    return testing::AssertionSuccess();
}

bool KeyExists(const CString& path) {
    HKEY key = nullptr;
    // Any failure to open counts as absent, including a key that exists but may not be read.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Counts the default value too if it is set, so a table key with one record and its counter gives
// 2. A key that cannot be opened gives 0, the same as one without values.
DWORD ValueCount(const CString& path) {
    HKEY key = nullptr;
    DWORD count = 0;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return count;
}

testing::AssertionResult ValueIs(const CString& path, const char* name, DWORD type,
                                 const std::string& bytes) {
    RawValue value = ReadRawValue(path, name);
    if (!value.exists)
        return testing::AssertionFailure() << "value \"" << name << "\" of " << static_cast<const char*>(path) << " is missing";
    // Type and bytes must both match exactly, so a missing or additional NUL is a difference.
    if (value.type != type || value.bytes != bytes)
        return testing::AssertionFailure()
               << "value \"" << name << "\" holds type " << value.type << " \"" << Printable(value.bytes)
               << "\", expected type " << type << " \"" << Printable(bytes) << "\"";
    return testing::AssertionSuccess();
}

// Passes only for a list that is present but null, which grants everyone full access. A list with
// no entries is the opposite, as it denies everyone, and it fails here with 0 entries.
testing::AssertionResult HasNullAccessList(const CString& path) {
    HKEY key = nullptr;
    LONG result = RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, READ_CONTROL, &key);
    if (result != ERROR_SUCCESS)
        return testing::AssertionFailure() << static_cast<const char*>(path) << " cannot be opened: " << result;
    DWORD size = 0;
    // This call has no buffer and is expected to fail; it is made for the size it reports.
    RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
    std::vector<BYTE> descriptor(size ? size : 1);
    result = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.data(), &size);
    // The descriptor is a copy in local memory, so the key can be closed before it is examined.
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return testing::AssertionFailure() << "the security of " << static_cast<const char*>(path) << " cannot be read: " << result;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    // The list pointer refers into the descriptor's buffer, which has to live until the entries
    // have been reported.
    if (!GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted))
        return testing::AssertionFailure() << "the descriptor of " << static_cast<const char*>(path) << " is not readable";
    if (!present) return testing::AssertionFailure() << static_cast<const char*>(path) << " has no access list at all";
    if (acl) return testing::AssertionFailure() << static_cast<const char*>(path) << " has an access list with " << acl->AceCount << " entries";
    return testing::AssertionSuccess();
}

}  // namespace kv_test
