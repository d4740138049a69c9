// A backup's text in memory, on a stream registered with the backup file's flags for as long
// as it lives: the backup is made here before it is written to its file, and a file is read
// here whole before anything of it is restored.
#pragma once

#include <sstream>
#include <string>

class Backup_Text_Stream {
public:
    explicit Backup_Text_Stream(const std::string& text = std::string());
    ~Backup_Text_Stream();
    Backup_Text_Stream(const Backup_Text_Stream&) = delete;
    Backup_Text_Stream& operator=(const Backup_Text_Stream&) = delete;

    std::iostream& Stream() { return m_text; }
    std::string Text() const { return m_text.str(); }

private:
    std::stringstream m_text;
};
