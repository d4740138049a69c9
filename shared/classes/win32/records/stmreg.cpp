#include "classes/win32/records/stmreg.h"

#include "classes/base/exc_database.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/stm_ios_list.h"

Stm_Registry::Stm_Registry(int openMode) : Stm_IOFilter(openMode), m_errorCode(-1) {
    SetFilter(&m_filter);
    // Record framing and version marks, but no line ends: a line end would flush, and so
    // store, half a record.
    Stm_Ios_List::Add(*this, Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_Registry);
}

Stm_Registry::~Stm_Registry() {
    // The key's own close returns its code; nothing may leave a destructor.
    GetKey().Close();
    Stm_Ios_List::Remove(*this);
    SetFilter(nullptr);
}

void Stm_Registry::Fail(CException* e, int line) {
    if (e->IsKindOf(RUNTIME_CLASS(Exc_Bad_System_Call)))
        m_errorCode = static_cast<Exc_Bad_System_Call*>(e)->GetPrimaryError();
    else
        m_errorCode = -1;
    setstate(std::ios::badbit);
    Exc_EndException(e, __FILE__, line);
}

void Stm_Registry::Open(HKEY root, const char* subKey, const char* keyClass, DWORD options,
                        REGSAM access, SECURITY_ATTRIBUTES* securityAttributes, DWORD* disposition) {
    // Kept before trying, so that a failure report names the key that could not be opened.
    m_subKey = subKey;
    try {
        m_filter.Open(root, subKey, keyClass, options, access, securityAttributes, disposition);
        // Whatever was read or written for the previous key means nothing for this one.
        m_filter.SetValueName(m_valueName);
        GetStreambuf().ResetBuffer();
        clear();
    } catch (CException* e) {
        Fail(e, __LINE__);
    }
}

void Stm_Registry::Close() {
    try {
        m_filter.Close();
    } catch (CException* e) {
        Fail(e, __LINE__);
    }
}

bool Stm_Registry::SubKeyExists(HKEY root, const char* path) {
    return Fil_Registry::KeyExists(root, path);
}

void Stm_Registry::SetValueName(const CString& name) {
    m_valueName = name;
    m_filter.SetValueName(name);
    GetStreambuf().ResetBuffer();
}

void Stm_Registry::SelectValueByIndex(int index) {
    try {
        CString name;
        if (index < 0 || GetKey().EnumValue(static_cast<DWORD>(index), name, m_enumeratedData) != ERROR_SUCCESS) {
            m_errorCode = -1;
            setstate(std::ios::badbit);
        } else {
            m_valueName = name;
        }
    } catch (CException* e) {
        Fail(e, __LINE__);
    }
    SetValueName(m_valueName);
}

void Stm_Registry::SetValueType(int type) {
    m_filter.SetValueType(type);
}

void Stm_Registry::DeleteValue(const CString& name) {
    try {
        if (GetKey().DeleteValue(name) != ERROR_SUCCESS) {
            m_errorCode = -1;
            setstate(std::ios::badbit);
        }
    } catch (CException* e) {
        Fail(e, __LINE__);
    }
}

void Stm_Registry::DeleteSubKey(const CString& path) {
    try {
        if (GetKey().DeleteKey(path) != ERROR_SUCCESS) {
            m_errorCode = -1;
            setstate(std::ios::badbit);
        }
    } catch (CException* e) {
        Fail(e, __LINE__);
    }
}

Stm_Registry& Stm_Registry::flush() {
    try {
        m_filter.Flush(0, 1);
    } catch (CException* e) {
        Fail(e, __LINE__);
    }
    return *this;
}

namespace Stm_Registry_Detail {

namespace {

// The registry stream behind a stream that carries the registry flag, or null.
Stm_Registry* RegistryStream(std::ios_base& stream) {
    if (!(Stm_Ios_List::GetFlags(stream) & Stm_Flag_Registry)) return nullptr;
    return dynamic_cast<Stm_Registry*>(&stream);
}

}  // namespace

std::ios_base& ValueName(std::ios_base& stream, CString name) {
    if (Stm_Registry* registry = RegistryStream(stream)) registry->SetValueName(name);
    return stream;
}

std::ios_base& ValueIndex(std::ios_base& stream, int index) {
    if (Stm_Registry* registry = RegistryStream(stream)) registry->SelectValueByIndex(index);
    return stream;
}

std::ostream& ValueType(std::ostream& os, int type) {
    if (Stm_Registry* registry = RegistryStream(os)) registry->SetValueType(type);
    return os;
}

std::ostream& DeleteValue(std::ostream& os, CString name) {
    if (Stm_Registry* registry = RegistryStream(os)) registry->DeleteValue(name);
    return os;
}

std::ostream& DeleteKey(std::ostream& os, CString path) {
    if (Stm_Registry* registry = RegistryStream(os)) registry->DeleteSubKey(path);
    return os;
}

}  // namespace Stm_Registry_Detail

// Declared with the exception (classes/base/exc_database.h); defined here beside the stream it reads.
Exc_Registry_Database::Exc_Registry_Database(long code, Stm_Registry& stream)
    : Exc_Registry_Database(code, stream.GetKey().GetRoot(), stream.GetSubKeyName(),
                            stream.GetValueName(), stream.GetErrorCode()) {}
