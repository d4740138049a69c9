// Ftr_Registry: the end stage of a chain whose sink and source is one value of one registry
// key. Writes gather until a flush, which stores everything written since the value was
// selected as the value's whole data, followed by one NUL byte. Reads hand out the value's
// data once, in pieces of at most what the reader asks for, and then report the end of the
// data, so a reader that reads past a value's text stops there. Bypassed, the stage touches
// no value: writes go to its push next and reads come from its pull next untouched, and a
// flush only passes on.
#pragma once

#include <vector>

#include "classes/base/ftr_filter.h"
#include "classes/win32/records/filregis.h"

class Ftr_Registry : public Ftr_Filter {
public:
    Ftr_Registry();
    ~Ftr_Registry() override;

    // Opens root\subKey, creating it and its missing parents when absent. Failures throw
    // Exc_Bad_System_Call with the registry's error code.
    void Open(HKEY root, const char* subKey, const char* keyClass, DWORD options, REGSAM access,
              SECURITY_ATTRIBUTES* securityAttributes, DWORD* disposition);
    void Close();

    // The size in bytes of the selected value; 0 when it does not exist.
    int GetValueSize();
    // Selects the value that reads and writes address ("" is the key's default value) and
    // discards unflushed writes and the read cache.
    void SetValueName(const CString& name);
    const CString& GetValueName() const { return m_valueName; }
    // The registry type of written named values (REG_SZ until set); the default value is
    // always written as REG_SZ.
    void SetValueType(const int& type) { m_valueType = static_cast<DWORD>(type); }
    DWORD GetValueType() const { return m_valueType; }

    // The key, whose calls return codes instead of throwing.
    Fil_Registry& GetKey() { return m_key; }

    int Write(const void* data, int length) override;
    int Read(void* buffer, int maximum) override;
    // Stores the written bytes and a NUL as the selected value. A registry error throws
    // Exc_Bad_System_Call and keeps the written bytes for another attempt.
    void Flush(const int& commit, const int& propagate) override;

private:
    // Owned by the thread that drives the stream on top of this stage.
    Fil_Registry m_key;
    CString m_valueName;
    // Bytes written since the value was selected or last stored.
    std::vector<char> m_pending;
    // The selected value's data, loaded by the first read after the value was selected or
    // stored; the reads hand it out from the read position on.
    std::vector<char> m_cache;
    bool m_cacheLoaded;
    std::size_t m_readPosition;
    DWORD m_valueType;
};
