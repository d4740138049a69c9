#include "classes/base/exc_log_file.h"

#include <cstring>
#include <functional>

#include "classes/base/exc_base.h"

namespace {

// The record as the file holds it: every line end a CRLF.
std::string InFileForm(const std::string& record) {
    std::string text;
    text.reserve(record.size() + record.size() / 16);
    for (size_t at = 0; at < record.size(); ++at) {
        if (record[at] == '\n' && (at == 0 || record[at - 1] != '\r')) text += '\r';
        text += record[at];
    }
    return text;
}

// Whether the line that starts there is a date line: the date label, blanks, then ':'.
bool IsDateLine(const std::string& text, size_t start) {
    const size_t labelLength = std::strlen(Exc_Exception::kDateLabel);
    if (text.compare(start, labelLength, Exc_Exception::kDateLabel) != 0) return false;
    size_t at = start + labelLength;
    while (at < text.size() && text[at] == ' ') ++at;
    return at < text.size() && text[at] == ':';
}

// The text by which repeats are found: the record without its date line, the one line that
// differs between two reports of the same failure.
std::string KeyOf(const std::string& text) {
    std::string key;
    key.reserve(text.size());
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        if (!IsDateLine(text, start)) key.append(text, start, end - start);
        start = end;
    }
    return key;
}

std::string RepeatLine(unsigned long repeats) {
    std::string line = "Repeated";
    line.append(static_cast<size_t>(Exc_Exception::kBaseLabelWidth) - line.size(), ' ');
    return line + ": " + std::to_string(repeats) + "\r\n\r\n";
}

}  // namespace

bool Exc_Log_File_Buffer::Open(const char* path, size_t capBytes) {
    Close();
    m_path = path;
    m_cap = capBytes < 2 ? 2 : capBytes;
    m_file.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    return m_file.is_open();
}

void Exc_Log_File_Buffer::Close() {
    sync();
    if (m_file.is_open()) m_file.close();
    m_kept.clear();
    m_keptLength = 0;
    m_record.clear();
}

Exc_Log_File_Buffer::int_type Exc_Log_File_Buffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) m_record.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize Exc_Log_File_Buffer::xsputn(const char* data, std::streamsize length) {
    if (length > 0) m_record.append(data, static_cast<size_t>(length));
    return length;
}

bool Exc_Log_File_Buffer::WriteFrom(size_t index) {
    size_t offset = 0;
    for (size_t i = 0; i < index; ++i) offset += m_kept[i].Length();
    m_file.seekp(static_cast<std::streamoff>(offset));
    for (size_t i = index; i < m_kept.size(); ++i) {
        m_file.write(m_kept[i].text.data(), static_cast<std::streamsize>(m_kept[i].text.size()));
        m_file.write(m_kept[i].repeatLine.data(), static_cast<std::streamsize>(m_kept[i].repeatLine.size()));
    }
    m_file.flush();
    return m_file.good();
}

bool Exc_Log_File_Buffer::Trim() {
    while (m_kept.size() > 1 && m_keptLength > m_cap / 2) {
        m_keptLength -= m_kept.front().Length();
        m_kept.pop_front();
    }
    m_file.close();
    m_file.clear();
    m_file.open(m_path, std::ios::out | std::ios::trunc | std::ios::binary);
    return WriteFrom(0);
}

int Exc_Log_File_Buffer::sync() {
    if (m_record.empty() || !m_file.is_open()) {
        m_record.clear();
        return 0;
    }
    Kept record;
    record.text = InFileForm(m_record);
    m_record.clear();
    record.key = KeyOf(record.text);
    record.hash = std::hash<std::string>()(record.key);
    for (size_t index = 0; index < m_kept.size(); ++index) {
        Kept& kept = m_kept[index];
        if (kept.hash != record.hash || kept.key != record.key) continue;
        // A repeat: only its count changes. The line grows, never shrinks, so what follows it
        // is written again over the old bytes and the file has no stale end.
        m_keptLength -= kept.repeatLine.size();
        kept.repeatLine = RepeatLine(++kept.repeats);
        m_keptLength += kept.repeatLine.size();
        if (m_keptLength > m_cap) return Trim() ? 0 : -1;
        return WriteFrom(index) ? 0 : -1;
    }
    m_keptLength += record.Length();
    m_kept.push_back(std::move(record));
    // Over the cap: the oldest records go until the newest fit in half of it.
    if (m_keptLength > m_cap) return Trim() ? 0 : -1;
    return WriteFrom(m_kept.size() - 1) ? 0 : -1;
}

bool Exc_Log_File::Open(const char* path, size_t capBytes) {
    clear();
    const bool opened = m_buffer.Open(path, capBytes);
    if (!opened) setstate(std::ios::failbit);
    return opened;
}

void Exc_Log_File::Close() {
    flush();
    m_buffer.Close();
}
