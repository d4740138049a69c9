// Exc_Log_File: the process's exception log as a file of bounded size. Records written through
// the stream are kept whole (a flush ends a record: Exc_Exception flushes after each), and once
// the file would pass its cap the oldest records are dropped, so the newest stay, down to half
// the cap. A peer that makes the program log at its pace therefore cannot fill the disk.
//
// The file is text (as the log always was); what is kept of it is in memory as well, so the
// cap also bounds that. A single record longer than the cap is kept on its own.
//
// Threads: one writer at a time (the exception log's lock serialises them).
#pragma once

#include <deque>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

class Exc_Log_File_Buffer : public std::streambuf {
public:
    bool Open(const char* path, size_t capBytes);
    void Close();
    bool IsOpen() const { return m_file.is_open(); }
    // The bytes of the kept records (what the file holds).
    size_t GetKeptLength() const { return m_keptLength; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize length) override;
    // Ends the record written since the last one: appends it to the file, or rewrites the
    // file with the newest records when the cap would be passed.
    int sync() override;

private:
    std::string m_path;
    std::ofstream m_file;
    size_t m_cap = 0;
    std::string m_record;              // being written
    std::deque<std::string> m_kept;    // in the file, oldest first
    size_t m_keptLength = 0;
};

class Exc_Log_File : public std::ostream {
public:
    // The cap of the program's exception log.
    static constexpr size_t kDefaultCap = 1024 * 1024;

    Exc_Log_File() : std::ostream(&m_buffer) {}
    // Creates (empties) the file; false when it cannot be made (the stream then fails).
    bool Open(const char* path, size_t capBytes = kDefaultCap);
    void Close();
    bool IsOpen() const { return m_buffer.IsOpen(); }
    size_t GetKeptLength() const { return m_buffer.GetKeptLength(); }

private:
    Exc_Log_File_Buffer m_buffer;
};
