#include "classes/base/exc_log_file.h"

bool Exc_Log_File_Buffer::Open(const char* path, size_t capBytes) {
    Close();
    m_path = path;
    m_cap = capBytes < 2 ? 2 : capBytes;
    m_file.open(path, std::ios::out | std::ios::trunc);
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

int Exc_Log_File_Buffer::sync() {
    if (m_record.empty() || !m_file.is_open()) {
        m_record.clear();
        return 0;
    }
    std::string record;
    record.swap(m_record);
    if (m_keptLength + record.size() <= m_cap) {
        m_file.write(record.data(), static_cast<std::streamsize>(record.size()));
        m_file.flush();
        m_keptLength += record.size();
        m_kept.push_back(std::move(record));
        return m_file.good() ? 0 : -1;
    }
    // Over the cap: the oldest records go until the newest fit in half of it.
    m_keptLength += record.size();
    m_kept.push_back(std::move(record));
    while (m_kept.size() > 1 && m_keptLength > m_cap / 2) {
        m_keptLength -= m_kept.front().size();
        m_kept.pop_front();
    }
    m_file.close();
    m_file.clear();
    m_file.open(m_path, std::ios::out | std::ios::trunc);
    for (const std::string& kept : m_kept) m_file.write(kept.data(), static_cast<std::streamsize>(kept.size()));
    m_file.flush();
    return m_file.good() ? 0 : -1;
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
