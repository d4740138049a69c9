/*
 * Buffers both directions in memory between the stream and one registry value. Unless bypassed,
 * Write appends to the pending bytes and Flush hands them to the key in a single SetValue, while
 * Read loads the value once and serves pieces of it. Opening a key, selecting a value or storing
 * one drops the loaded data, so the next read queries the registry again.
 */
#include "classes/win32/records/ftrreg.h"

#include <algorithm>
#include <cstring>

#include "classes/base/exc_runtime.h"

// The key is built not to throw: reads and size queries take its error codes as no data, the other
// calls raise them.
Ftr_Registry::Ftr_Registry()
    : m_key(false), m_cacheLoaded(false), m_readPosition(0), m_valueType(REG_SZ) {}

Ftr_Registry::~Ftr_Registry() = default;

void Ftr_Registry::Open(HKEY root, const char* subKey, const char* keyClass, DWORD options,
                        REGSAM access, SECURITY_ATTRIBUTES* securityAttributes, DWORD* disposition) {
    LONG result = m_key.Open(root, subKey, keyClass, options, access, securityAttributes, disposition, true);
    m_cacheLoaded = false;
    m_cache.clear();
    m_readPosition = 0;
    if (result != ERROR_SUCCESS) EXC_THROW(new Exc_Bad_System_Call(result, 0));
}

void Ftr_Registry::Close() {
    LONG result = m_key.Close();
    if (result != ERROR_SUCCESS) EXC_THROW(new Exc_Bad_System_Call(result, 0));
}

int Ftr_Registry::GetValueSize() {
    DWORD size = 0;
    // The stored NUL counts: text "42" flushed by this stage gives 3.
    if (m_key.QueryValue(m_valueName, nullptr, nullptr, &size) != ERROR_SUCCESS) return 0;
    return static_cast<int>(size);
}

void Ftr_Registry::SetValueName(const CString& name) {
    m_valueName = name;
    m_pending.clear();
    m_cache.clear();
    m_cacheLoaded = false;
    m_readPosition = 0;
}

int Ftr_Registry::Write(const void* data, int length) {
    if (GetBypass()) return PassToPushNext(data, length);
    if (length <= 0) return 0;
    const char* bytes = static_cast<const char*>(data);
    m_pending.insert(m_pending.end(), bytes, bytes + length);
    return length;
}

int Ftr_Registry::Read(void* buffer, int maximum) {
    if (GetBypass()) return PassFromPullNext(buffer, maximum);
    if (maximum <= 0) return 0;
    if (!m_cacheLoaded) {
        // The whole value is read once; a missing value is simply no data.
        std::vector<BYTE> data;
        m_cache.clear();
        if (m_key.QueryWholeValue(m_valueName, data) == ERROR_SUCCESS)
            m_cache.assign(data.begin(), data.end() - 1);
        // Set even when the query failed, so a missing value is not queried again on each read.
        m_cacheLoaded = true;
        m_readPosition = 0;
    }
    // The position never passes the cache size, so the subtraction cannot wrap. With 10 bytes
    // cached and a maximum of 4, successive reads return 4, 4, 2 and 0.
    std::size_t count = std::min(m_cache.size() - m_readPosition, static_cast<std::size_t>(maximum));
    if (count) std::memcpy(buffer, m_cache.data() + m_readPosition, count);
    m_readPosition += count;
    return static_cast<int>(count);
}

void Ftr_Registry::Flush(const int& commit, const int& propagate) {
    if (GetBypass()) {
        Ftr_Filter::Flush(commit, propagate);
        return;
    }
    // The default value holds the table's counter as text, whatever type records use.
    DWORD type = m_valueName.IsEmpty() ? REG_SZ : m_valueType;
    m_pending.push_back('\0');
    LONG result = m_key.SetValue(m_valueName, type, reinterpret_cast<const BYTE*>(m_pending.data()),
                                 static_cast<DWORD>(m_pending.size()));
    if (result != ERROR_SUCCESS) {
        // Takes the NUL off again, so a repeated flush does not store two.
        m_pending.pop_back();
        EXC_THROW(new Exc_Bad_System_Call(result, 0));
    }
    m_pending.clear();
    // The next read sees what was just stored.
    m_cache.clear();
    m_cacheLoaded = false;
    m_readPosition = 0;
    Ftr_Filter::Flush(commit, propagate);
}
