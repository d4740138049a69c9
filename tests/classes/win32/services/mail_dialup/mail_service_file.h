// Puts "mapisvc.inf" into the system folder for a test, or takes it away, and restores what
// was there before when the test ends. The mail services bind the mail library only when
// that file is present.
#pragma once

#include <windows.h>

#include <string>

namespace kv_test {

inline std::string MailServiceFilePath() {
    char folder[MAX_PATH] = "";
    ::GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\mapisvc.inf";
}

class MailServiceFile {
public:
    explicit MailServiceFile(bool present) : m_path(MailServiceFilePath()) {
        m_hadFile = ReadAll(m_path, m_previous);
        if (present) WriteAll(m_path, "[Services]\r\n");
        else ::DeleteFileA(m_path.c_str());
    }
    ~MailServiceFile() {
        if (m_hadFile) WriteAll(m_path, m_previous);
        else ::DeleteFileA(m_path.c_str());
    }
    MailServiceFile(const MailServiceFile&) = delete;
    MailServiceFile& operator=(const MailServiceFile&) = delete;

    // Whether the file is there now.
    bool Exists() const { return ::GetFileAttributesA(m_path.c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    static bool ReadAll(const std::string& path, std::string& text) {
        HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        char buffer[4096];
        DWORD read = 0;
        while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
        ::CloseHandle(file);
        return true;
    }
    static void WriteAll(const std::string& path, const std::string& text) {
        HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        DWORD written = 0;
        ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        ::CloseHandle(file);
    }

    std::string m_path;
    bool m_hadFile;
    std::string m_previous;
};

}  // namespace kv_test
