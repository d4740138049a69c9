// Exc_Log_File: the process's exception log as a file of bounded size. Records written through
// the stream are kept whole (a flush ends a record: Exc_Exception flushes after each), and once
// the file would pass its cap the oldest records are dropped, so the newest stay, down to half
// the cap. A peer that makes the program log at its pace therefore cannot fill the disk.
//
// A record that repeats one the file holds (the same text but for its date line) is not
// written again: the kept record counts it, in a line of the record's own labelled form after
// it,
//     Repeated        : 41
// (the reports after the first), followed by an empty line as every record is. So a peer
// that makes the same failure over and over neither fills the file nor pushes the earlier
// records out of it.
//
// The file is text with CRLF line ends (as the log always was), written as bytes so that the
// place of every record in it is known; what is kept of it is in memory as well, so the cap
// also bounds that. A single record longer than the cap is kept on its own.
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
    // The bytes of the kept records and their repeat lines (what the file holds).
    size_t GetKeptLength() const { return m_keptLength; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize length) override;
    // Ends the record written since the last one: appends it to the file, counts it on the
    // kept record it repeats, or rewrites the file with the newest records when the cap would
    // be passed.
    int sync() override;

private:
    struct Kept {
        std::string text;         // as in the file
        std::string key;          // the text without its date line
        size_t hash = 0;          // of the key
        unsigned long repeats = 0;
        std::string repeatLine;   // empty until it repeated
        size_t Length() const { return text.size() + repeatLine.size(); }
    };
    // Writes the kept records from the index on, at their place in the file.
    bool WriteFrom(size_t index);
    // Drops the oldest records until the rest fit in half the cap, and writes the file anew.
    bool Trim();

    std::string m_path;
    std::ofstream m_file;
    size_t m_cap = 0;
    std::string m_record;              // being written
    std::deque<Kept> m_kept;           // in the file, oldest first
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
