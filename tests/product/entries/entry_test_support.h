// What the tests of entries share: a scratch folder that stands in for the shell's special
// folders (desktop, SendTo, Start menu, Recent) and for the program's data folder, and readers
// of registry values and files by plain system calls.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "classes/records/filfixif.h"
#include "entries/aps_entry_folders.h"
#include "product_test_support.h"

namespace kv_test {

inline std::string& ScratchRoot() {
    static std::string root;
    return root;
}

inline CString ScratchSpecialFolder(int folder) {
    switch (folder) {
    case Aps_Entry_Folders::Desktop_Directory_Folder:
        return (ScratchRoot() + "\\Desktop").c_str();
    case Aps_Entry_Folders::SendTo_Folder:
        return (ScratchRoot() + "\\SendTo").c_str();
    case Aps_Entry_Folders::Start_Menu_Folder:
        return (ScratchRoot() + "\\Start Menu").c_str();
    case Aps_Entry_Folders::Recent_Folder:
        return (ScratchRoot() + "\\Recent").c_str();
    default:
        return CString();
    }
}

inline CString ScratchDataFolder() { return (ScratchRoot() + "\\Data\\").c_str(); }

inline bool PathExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline void DeleteTree(const std::string& path) {
    std::string names = path + std::string(2, '\0');
    SHFILEOPSTRUCTA operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    ::SHFileOperationA(&operation);
}

// The bytes of a registry value of HKCU (without the stored NUL at the end), or "<missing>".
inline std::string RegistryValue(const CString& keyPath, const char* valueName) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<missing>";
    DWORD size = 0;
    std::string data;
    if (::RegQueryValueExA(key, valueName, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        data.resize(size);
        ::RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&data[0]), &size);
        if (!data.empty() && data.back() == '\0') data.pop_back();
    } else {
        data = "<missing>";
    }
    ::RegCloseKey(key);
    return data;
}

inline bool KeyExists(HKEY root, const CString& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

inline void SetStringValue(HKEY root, const CString& path, const char* name, const char* value) {
    HKEY key = nullptr;
    ::RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(strlen(value) + 1));
    ::RegCloseKey(key);
}

constexpr const char* kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// A clean registry below the test base key and a scratch folder for the shell's folders and the
// program's data folder (the special folders exist, the entries folders do not).
class EntryScratchTest : public ProductRegistryTest {
protected:
    void SetUp() override {
        ProductRegistryTest::SetUp();
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        ScratchRoot() = std::string(temp) + "kv-entries-" + std::to_string(::GetCurrentProcessId());
        DeleteTree(ScratchRoot());
        ::CreateDirectoryA(ScratchRoot().c_str(), nullptr);
        for (const char* folder : {"\\Desktop", "\\SendTo", "\\Start Menu", "\\Start Menu\\Programs", "\\Recent", "\\Data"})
            ::CreateDirectoryA((ScratchRoot() + folder).c_str(), nullptr);
        Aps_Entry_Folders::SetSpecialFolderSource(&ScratchSpecialFolder);
        Fil_Fixed_Len_Interface::SetDefaultDirectorySource(&ScratchDataFolder);
    }
    void TearDown() override {
        Aps_Entry_Folders::SetSpecialFolderSource(nullptr);
        Fil_Fixed_Len_Interface::SetDefaultDirectorySource(nullptr);
        DeleteTree(ScratchRoot());
        ProductRegistryTest::TearDown();
    }

    static std::string Folder(const char* relative) { return ScratchRoot() + relative; }
    static std::string DesktopEntries() { return Folder("\\Desktop\\Kestravon Entries"); }
    static std::string SendToEntries() { return Folder("\\SendTo\\Kestravon Sites"); }
    static std::string StartMenuEntries() { return Folder("\\Start Menu\\Programs\\Kestravon\\Kestravon Entries"); }
};

}  // namespace kv_test
