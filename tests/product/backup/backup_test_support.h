// What the backup tests share: a scratch phonebook (the entries tests' scratch folders and the
// tests' base key), the user's answers to the file dialogs and the message boxes, and the
// stored state read by plain system calls.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backup/backup_commands.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "entries/entry_test_support.h"

namespace kv_test {

struct Shown_Box {
    std::string text;
    UINT style;
};

// What the user answers: the path given to whichever dialog is asked (none: cancel), the
// dialogs asked and the boxes shown. Never destroyed, as the hooks that fill it.
struct Backup_User {
    std::string path;
    bool cancels = false;
    std::vector<Backup_Dialog> dialogs;
    std::vector<Shown_Box> boxes;
};

inline Backup_User& User() {
    static Backup_User* const user = new Backup_User;
    return *user;
}

inline bool AnswerDialog(Backup_Dialog dialog, CString& path) {
    User().dialogs.push_back(dialog);
    if (User().cancels) return false;
    path = User().path.c_str();
    return true;
}

inline int WINAPI RecordBox(HWND, LPCSTR text, LPCSTR, UINT style, WORD) {
    User().boxes.push_back({text, style});
    return IDOK;
}

// Every value below HKCU\key, sub-keys first by name, as "path|name=bytes" lines.
inline void AppendRegistryTree(const std::string& path, std::string& out) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    std::vector<std::string> lines;
    for (DWORD index = 0;; ++index) {
        char name[512];
        DWORD nameLength = sizeof name;
        BYTE data[16384];
        DWORD dataLength = sizeof data;
        const LONG result = ::RegEnumValueA(key, index, name, &nameLength, nullptr, nullptr, data, &dataLength);
        if (result == ERROR_NO_MORE_ITEMS) break;
        // A value too large for the buffer still shows, by its size.
        const std::string bytes = result == ERROR_SUCCESS ? std::string(reinterpret_cast<char*>(data), dataLength)
                                                          : "<" + std::to_string(dataLength) + " bytes>";
        lines.push_back(path + "|" + std::string(name, nameLength) + "=" + bytes);
    }
    std::vector<std::string> subKeys;
    for (DWORD index = 0;; ++index) {
        char name[512];
        DWORD nameLength = sizeof name;
        if (::RegEnumKeyExA(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subKeys.push_back(name);
    }
    ::RegCloseKey(key);
    std::sort(lines.begin(), lines.end());
    std::sort(subKeys.begin(), subKeys.end());
    for (const std::string& line : lines) out += line + "\n";
    for (const std::string& sub : subKeys) AppendRegistryTree(path + "\\" + sub, out);
}

inline std::string RegistrySnapshot() {
    std::string out;
    AppendRegistryTree(kTestBaseKey, out);
    return out;
}

// A scratch phonebook with the user's answers installed; the backup file lies in the scratch
// folder.
class BackupTest : public EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        User() = Backup_User();
        User().path = BackupPath();
    }
    void TearDown() override {
        ::DeleteFileA(BackupPath().c_str());
        EntryScratchTest::TearDown();
    }

    static std::string BackupPath() { return Folder("\\entries.bak"); }

    // Runs a command as the command processor would: a copy of the registered prototype.
    static void Run(Gui_Command& command) {
        Osc_Hook_Scope chooser(Backup_PathChooserHook(), &AnswerDialog);
        Osc_Hook_Scope boxes(Gui_Message_Box::systemCallHook(), &RecordBox);
        command.execute();
    }
    static void Backup() {
        Cmd_Kestravon_Backup command;
        Run(command);
    }
    static void Restore() {
        Cmd_Kestravon_Restore command;
        Run(command);
    }
};

}  // namespace kv_test
