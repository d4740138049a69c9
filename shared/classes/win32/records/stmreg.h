// Stm_Registry: a text stream whose bytes come from and go to one value of one registry key.
// Records, counters and settings are written and read with the ordinary stream operators in
// the record framing ("(", " ,", ")") with version marks; no line ends fall inside a record.
// Manipulators choose the value by name or by enumeration index, set the type of written
// values, and delete values or keys.
//
// Writing: everything written after selecting a value is stored, with one NUL byte after it,
// as the value's whole data when the stream is flushed. Reading: the value's data, then the
// end of the data.
//
// Registry failures never leave the stream as exceptions: they set badbit, and GetErrorCode
// tells the registry's error code (or -1 when there is none to tell).
#pragma once

#include "classes/base/stm_iofilter.h"
#include "classes/base/stm_manip_object.h"
#include "classes/win32/records/ftrreg.h"

class Stm_Registry : public Stm_IOFilter {
public:
    // openMode: Stm_Filter_Streambuf::Readable and/or Writable.
    explicit Stm_Registry(int openMode);
    ~Stm_Registry() override;

    // Opens root\subKey, creating it and its missing parents when absent; the stream state
    // becomes good.
    void Open(HKEY root, const char* subKey, const char* keyClass = nullptr, DWORD options = 0,
              REGSAM access = KEY_ALL_ACCESS, SECURITY_ATTRIBUTES* securityAttributes = nullptr,
              DWORD* disposition = nullptr);
    void Close();
    // True when root\path can be opened for reading; nothing stays open.
    static bool SubKeyExists(HKEY root, const char* path);

    // Selects the value that reads and writes address ("" is the key's default value);
    // unread input and unflushed output are discarded.
    void SetValueName(const CString& name);
    const CString& GetValueName() const { return m_valueName; }
    // Selects the value at an enumeration index. Past the last value: badbit, and the
    // current value stays selected.
    void SelectValueByIndex(int index);
    // The registry type of written named values.
    void SetValueType(int type);
    void DeleteValue(const CString& name);
    // Deletes the key named by the path (its last component, below its parent). The stream's
    // key is left open on that parent.
    void DeleteSubKey(const CString& path);

    // Stores what was written as the selected value. A failure sets badbit and the error code.
    Stm_Registry& flush();

    const CString& GetSubKeyName() const { return m_subKey; }
    // The key with its cached information (value count, sub-key count, longest names).
    Fil_Registry& GetKey() { return m_filter.GetKey(); }
    // -1 after construction and after a failure without a registry error code; the registry's
    // error code after a failed registry call.
    int GetErrorCode() const { return m_errorCode; }

private:
    // Ends an exception caught in one of the stream's operations: keeps its error code, sets
    // badbit, logs it with the catch line and deletes it.
    void Fail(CException* e, int line);

    // Members are owned by the thread that uses the stream.
    Ftr_Registry m_filter;
    CString m_subKey;
    CString m_valueName;
    CString m_enumeratedData;
    int m_errorCode;
};

namespace Stm_Registry_Detail {
std::ios_base& ValueName(std::ios_base& stream, CString name);
std::ios_base& ValueIndex(std::ios_base& stream, int index);
std::ostream& ValueType(std::ostream& os, int type);
std::ostream& DeleteValue(std::ostream& os, CString name);
std::ostream& DeleteKey(std::ostream& os, CString path);
}  // namespace Stm_Registry_Detail

// The registry manipulators act only on streams whose flags carry Stm_Flag_Registry and
// leave every other stream untouched.
//
// Selects a value by name (input and output).
inline constexpr Stm_Manip<std::ios_base, CString> Stm_RegValueName{&Stm_Registry_Detail::ValueName};
// Selects a value by enumeration index (input and output).
inline constexpr Stm_Manip<std::ios_base, int> Stm_RegValueIndex{&Stm_Registry_Detail::ValueIndex};
// The type of written named values.
inline constexpr Stm_Manip<std::ostream, int> Stm_RegValueType{&Stm_Registry_Detail::ValueType};
// Deletes a value of the key.
inline constexpr Stm_Manip<std::ostream, CString> Stm_RegDeleteValue{&Stm_Registry_Detail::DeleteValue};
// Deletes a key.
inline constexpr Stm_Manip<std::ostream, CString> Stm_RegDeleteKey{&Stm_Registry_Detail::DeleteKey};
