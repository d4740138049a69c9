// Files of the transfer tests: contents made from a seed, files with given times, what a
// folder tree holds, and a second implementation of the resume check to compare with. All
// through plain Win32 calls, apart from the code under test.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include "classes/base/exc_base.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <random>
#include <string>
#include <vector>

namespace kv_test {

// The exception's log record, which holds its fields (a description among them).
inline std::string RecordText(const Exc_Exception& e) {
    std::ostringstream os;
    e.WriteTo(os);
    return os.str();
}

inline std::string SeededBytes(unsigned seed, size_t count) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Text-like bytes that compress: words from a small list.
inline std::string SeededText(unsigned seed, size_t count) {
    static const char* const words[] = {"file ", "delivery ", "entry ", "the ", "of ", "link ", "\r\n", "channel "};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < count) text += words[random() % 8];
    text.resize(count);
    return text;
}

// The resume check bit by bit: CRC-16/MCRF4XX as its usual description gives it.
inline WORD ReferenceCheck(const std::string& bytes) {
    unsigned crc = 0xFFFF;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
    }
    return static_cast<WORD>(crc);
}

inline SYSTEMTIME LocalTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

inline FILETIME ToFileTime(const SYSTEMTIME& local) {
    FILETIME localTime, universal;
    SystemTimeToFileTime(&local, &localTime);
    LocalFileTimeToFileTime(&localTime, &universal);
    return universal;
}

// Writes the file (folders must exist) and sets its modification time.
inline ::testing::AssertionResult WriteFileAt(const CString& path, const std::string& bytes, const SYSTEMTIME& modified) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::testing::AssertionFailure() << "cannot write " << path << " (" << GetLastError() << ")";
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    const FILETIME modifiedTime = ToFileTime(modified);
    const BOOL timed = SetFileTime(file, nullptr, nullptr, &modifiedTime);
    CloseHandle(file);
    if (!wrote || written != bytes.size() || !timed) return ::testing::AssertionFailure() << "cannot fill " << path;
    return ::testing::AssertionSuccess();
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadWhole(const CString& path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

inline bool FileExists(const CString& path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The file's modification time in seconds since 1601 (universal); 0 when it is not found.
inline unsigned long long ModifiedSeconds(const CString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
    const FILETIME& t = data.ftLastWriteTime;
    return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000000ull;
}

// What identifies the file on its volume (a file written again under the name, through a
// temporary file, gets another); 0 when it cannot be opened.
inline unsigned long long FileIdentity(const CString& path) {
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION information = {};
    const BOOL known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!known) return 0;
    return (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
}

inline unsigned long long Seconds(const SYSTEMTIME& local) {
    const FILETIME t = ToFileTime(local);
    return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000000ull;
}

// Succeeds when the file has the bytes and was last modified at that local time.
inline ::testing::AssertionResult HoldsAt(const CString& path, const std::string& bytes, const SYSTEMTIME& modified) {
    if (!FileExists(path)) return ::testing::AssertionFailure() << path << " does not exist";
    const std::string held = ReadWhole(path);
    if (held != bytes)
        return ::testing::AssertionFailure() << path << " holds " << held.size() << " bytes that differ from the "
                                             << bytes.size() << " expected";
    const unsigned long long written = ModifiedSeconds(path);
    if (written != Seconds(modified))
        return ::testing::AssertionFailure() << path << " was modified at " << written << ", not " << Seconds(modified);
    return ::testing::AssertionSuccess();
}

// Every file and folder under the folder, as relative paths, sorted.
inline std::vector<std::string> Tree(const CString& folder, const std::string& prefix = "") {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(folder + "\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        names.push_back(prefix + name);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const std::vector<std::string> below = Tree(folder + "\\" + name.c_str(), prefix + name + "\\");
            names.insert(names.end(), below.begin(), below.end());
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// The name a renamed arrival takes today: the name, the month and day, "000", the extension.
inline std::string DatedName(const char* name, const char* extension) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[64];
    std::snprintf(text, sizeof text, "%s%02d%02d000%s", name, now.wMonth, now.wDay, extension);
    return text;
}

}  // namespace kv_test
