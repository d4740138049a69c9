// Helpers of the system-service tests: registry state checked from outside, copies of this
// program in folders whose names hold blanks, scoped environment variables, and files that
// another process writes.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/peer_process.h"
#include "support/wait.h"

namespace kv_test {

const char kAppPathsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
const char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

inline bool RegistryKeyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

// Checks that a value holds exactly this text as REG_SZ, with its terminating NUL; reports
// the caller's line.
inline ::testing::AssertionResult RegistryTextIs(HKEY root, const std::string& path, const char* valueName,
                                                 const std::string& expected) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return ::testing::AssertionFailure() << "no key " << path;
    char data[4096];
    DWORD type = 0, size = sizeof data;
    const LONG result = ::RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    ::RegCloseKey(key);
    if (result != ERROR_SUCCESS) return ::testing::AssertionFailure() << "no value '" << (valueName ? valueName : "") << "'";
    if (type != REG_SZ) return ::testing::AssertionFailure() << "type " << type;
    const std::string stored(data, size);
    if (stored != expected + std::string(1, '\0'))
        return ::testing::AssertionFailure() << "value holds \"" << stored << "\"";
    return ::testing::AssertionSuccess();
}

inline bool RegistryValueExists(HKEY root, const std::string& path, const char* valueName) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool exists = ::RegQueryValueExA(key, valueName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return exists;
}

// Removes an App Paths entry of the tests when the scope ends.
class ScopedAppPathEntry {
public:
    explicit ScopedAppPathEntry(std::string programFileName) : m_key(std::string(kAppPathsKey) + "\\" + programFileName) {
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, m_key.c_str());
    }
    ~ScopedAppPathEntry() { ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, m_key.c_str()); }
    const std::string& Key() const { return m_key; }

private:
    std::string m_key;
};

class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const std::string& value) : m_name(name) {
        ::SetEnvironmentVariableA(name, value.c_str());
    }
    ~ScopedEnvironmentVariable() { ::SetEnvironmentVariableA(m_name.c_str(), nullptr); }

private:
    std::string m_name;
};

inline std::string TempFolder() {
    char temp[MAX_PATH];
    const DWORD length = ::GetTempPathA(MAX_PATH, temp);
    return std::string(temp, length);
}

inline std::string UniqueTempName(const char* what) {
    static int counter = 0;
    return std::string("kv-") + what + "-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

// The whole content of a file, or false when it cannot be read.
inline bool ReadWholeFile(const std::string& path, std::string& text) {
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    text.clear();
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    ::CloseHandle(file);
    return true;
}

// Waits (at most 30 s) until another process has written the file and it ends in a line
// end; its content, or false.
inline bool WaitForFile(const std::string& path, std::string& text) {
    return WaitUntil([&] { return ReadWholeFile(path, text) && !text.empty() && text.back() == '\n'; }, 30000);
}

// Deletes a file that a process that is ending may still hold.
inline void DeleteWhenFree(const std::string& path) {
    WaitUntil([&] { return ::DeleteFileA(path.c_str()) || ::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

// A copy of this test program in a fresh folder whose name holds blanks, as programs under
// "Program Files" have; removed with its folder at the end of the scope. Beside the folder
// lies a decoy: another copy named as the folder's name up to its first blank, which is
// what the system starts when the path is split at that blank.
class ProgramCopy {
public:
    ProgramCopy() {
        const std::string unique = UniqueTempName("copy");
        m_folder = TempFolder() + unique + " Program Files";
        m_decoyPath = TempFolder() + unique + ".exe";
        m_fileName = UniqueTempName("peer") + ".exe";
        m_path = m_folder + "\\" + m_fileName;
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        m_ready = ::CopyFileA(OwnProgramPath().c_str(), m_path.c_str(), TRUE) &&
                  ::CopyFileA(OwnProgramPath().c_str(), m_decoyPath.c_str(), TRUE);
    }
    ~ProgramCopy() {
        DeleteWhenFree(m_path);
        DeleteWhenFree(m_decoyPath);
        ::RemoveDirectoryA(m_folder.c_str());
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    bool Ready() const { return m_ready; }
    const std::string& Folder() const { return m_folder; }  // without trailing backslash
    const std::string& FileName() const { return m_fileName; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder, m_decoyPath, m_fileName, m_path;
    bool m_ready = false;
};

}  // namespace kv_test
