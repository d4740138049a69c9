// A folder of its own under the system's temporary folder for one test, removed with
// everything in it at the end, and small helpers to make and inspect files in it.
#pragma once

#include <afx.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv_test {

// Owns one directory from constructor to destructor. Copying is deleted because two owners would
// both remove the same path. Making a folder or writing a file throws std::runtime_error on
// failure, so a test stops at its broken setup; the inspecting methods report a missing path as an
// empty or false result instead.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder's full path, without a trailing separator.
    const CString& Path() const { return m_path; }
    // The folder's path + "\" + relative.
    CString operator/(const char* relative) const;

    void WriteFile(const char* relative, const std::string& content) const;
    // The file's bytes; empty when it cannot be read.
    std::string ReadFile(const char* relative) const;
    bool Exists(const char* relative) const;
    void MakeFolder(const char* relative) const;
    // The names in the folder, or in a folder in it (not "." and ".."), sorted, separated
    // by blanks.
    std::string List(const char* relative = nullptr) const;

private:
    CString m_path;
};

// Removes a folder with everything in it; missing paths are ignored.
void RemoveTree(const CString& path);

namespace detail {

// One counter for the whole process, shared across translation units by being inline. Being
// atomic, it gives folders made on different threads different numbers.
inline std::atomic<int> folderCounter{0};

[[noreturn]] inline void Fail(const char* what, const CString& path) {
    throw std::runtime_error(std::string(what) + " " + static_cast<const char*>(path) + " (error " +
                             std::to_string(GetLastError()) + ")");
}

}  // namespace detail

inline TestFolder::TestFolder() {
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    // A folder of the same name can remain from an earlier process that had the same ID. That one
    // error moves on to the next number; any other error would repeat forever, so it is thrown.
    for (;;) {
        // GetTempPathA ends its result with a backslash, so the format adds none: base "C:\Temp\",
        // process 1234 and counter 0 give "C:\Temp\kvfil1234_0".
        m_path.Format("%skvfil%lu_%d", base, GetCurrentProcessId(), detail::folderCounter++);
        if (CreateDirectoryA(m_path, nullptr)) return;
        if (GetLastError() != ERROR_ALREADY_EXISTS) detail::Fail("cannot make", m_path);
    }
}

inline TestFolder::~TestFolder() { RemoveTree(m_path); }

inline CString TestFolder::operator/(const char* relative) const { return m_path + "\\" + relative; }

inline void TestFolder::WriteFile(const char* relative, const std::string& content) const {
    const CString path = *this / relative;
    // CREATE_ALWAYS empties an existing file first, so content replaces the old bytes. The parent
    // folder must exist already.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) detail::Fail("cannot write", path);
    DWORD written = 0;
    // The leading :: is needed here, since the member of the same name hides the Windows function.
    const BOOL ok = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != content.size()) detail::Fail("short write to", path);
}

inline std::string TestFolder::ReadFile(const char* relative) const {
    // Sharing for writing too lets a test read a file that is still open for writing elsewhere, if
    // that other handle allows readers.
    HANDLE file = CreateFileA(*this / relative, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string content;
    char buffer[4096];
    // The end of the file is a successful read of zero bytes, hence the check of the count. A
    // failing read also ends the loop and keeps the bytes got so far.
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
    CloseHandle(file);
    return content;
}

inline bool TestFolder::Exists(const char* relative) const {
    // True for folders as well as files.
    return GetFileAttributesA(*this / relative) != INVALID_FILE_ATTRIBUTES;
}

inline void TestFolder::MakeFolder(const char* relative) const {
    if (!CreateDirectoryA(*this / relative, nullptr)) detail::Fail("cannot make", *this / relative);
}

inline std::string TestFolder::List(const char* relative) const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(relative ? *this / relative + "\\*" : *this / "*", &found);
    // A folder that cannot be searched gives the same empty text as an empty folder.
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != "..") names.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // The search order depends on the file system, so sorting makes the text comparable. The order
    // is by character code: "b" and "A" give "A b".
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

inline void RemoveTree(const CString& path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // DeleteFileA refuses a read-only file, so its attributes are reset first; the folder
        // below needs the same before its removal.
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path);
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path + "\\*", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const CString name = found.cFileName;
            // Following "." would recurse into this same folder without end, and ".." would delete
            // the folder above it.
            if (name != "." && name != "..") RemoveTree(path + "\\" + name);
        } while (FindNextFileA(search, &found));
        // The search handle must be closed before the folder is removed, as an open one holds on
        // to it.
        FindClose(search);
    }
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(path);
}

}  // namespace kv_test
