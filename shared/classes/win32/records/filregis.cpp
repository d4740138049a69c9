#include "classes/win32/records/filregis.h"

#include <algorithm>
#include <cstring>

#include "classes/base/exc_runtime.h"
#include "kv_scoped_handle.h"

// Each throw site names its own line, so a logged failure tells which registry call failed.
#define FIL_CHECK(code) Check((code), __LINE__)

namespace {

// Key names are at most 255 characters and value names 16,383; a buffer that keeps coming
// back too small after this many rounds means the key is being rewritten under us.
const int kEnumAttempts = 16;

// The text of data up to its first NUL; data without one is taken whole.
CString TextUpToNul(const BYTE* data, DWORD size) {
    const char* text = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(text, 0, size);
    return CString(text, nul ? static_cast<int>(static_cast<const char*>(nul) - text)
                             : static_cast<int>(size));
}

// Some registries (Wine's among them) create a key with the default security whatever
// attributes RegCreateKeyEx is given; setting the access list on the new key afterwards
// makes sure it carries the one asked for. On a registry that honoured the attributes this
// sets the same list again.
void ApplySecurity(HKEY key, const SECURITY_ATTRIBUTES& attributes) {
    PSECURITY_DESCRIPTOR descriptor = attributes.lpSecurityDescriptor;
    if (!descriptor) return;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted) || !present) return;
    if (RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS) return;
    // The key was opened without the right to change its access list; its creator has it.
    KvScopedRegKey writable;
    if (RegOpenKeyExA(key, "", 0, WRITE_DAC, writable.Receive()) != ERROR_SUCCESS) return;
    RegSetKeySecurity(writable.Get(), DACL_SECURITY_INFORMATION, descriptor);
}

}  // namespace

Fil_Registry::Fil_Registry(bool throwOnError)
    : m_root(nullptr),
      m_parentRoot(nullptr),
      m_subKeyCount(0),
      m_maxSubKeyName(0),
      m_valueCount(0),
      m_maxValueName(0),
      m_maxValueData(0),
      m_securityDescriptor(),
      m_securityAttributes(),
      m_throwOnError(throwOnError) {
    Reset();
}

Fil_Registry::~Fil_Registry() = default;

void Fil_Registry::Reset() {
    m_key.Reset();
    m_path.Empty();
    ClearInfo();
    // A present but null access list grants every user full access to the keys we create.
    InitializeSecurityDescriptor(&m_securityDescriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&m_securityDescriptor, TRUE, nullptr, FALSE);
    m_securityAttributes.nLength = sizeof(SECURITY_ATTRIBUTES);
    m_securityAttributes.lpSecurityDescriptor = &m_securityDescriptor;
    m_securityAttributes.bInheritHandle = FALSE;
}

void Fil_Registry::ClearInfo() {
    m_subKeyCount = 0;
    m_maxSubKeyName = 0;
    m_valueCount = 0;
    m_maxValueName = 0;
    m_maxValueData = 0;
    m_lastWriteTime = CTime();
}

LONG Fil_Registry::Check(LONG code, int line) const {
    if (code != ERROR_SUCCESS && m_throwOnError)
        Exc_Throw(new Exc_Bad_System_Call(code, 0), __FILE__, line);
    return code;
}

LONG Fil_Registry::Create(HKEY root, const char* subKey, const char* keyClass, DWORD options,
                          REGSAM access, SECURITY_ATTRIBUTES* securityAttributes,
                          DWORD* disposition) {
    return FIL_CHECK(CreateKey(root, subKey, keyClass, options, access, securityAttributes, disposition));
}

LONG Fil_Registry::CreateKey(HKEY root, const char* subKey, const char* keyClass, DWORD options,
                             REGSAM access, SECURITY_ATTRIBUTES* securityAttributes,
                             DWORD* disposition) {
    if (!keyClass) keyClass = "";
    if (!securityAttributes) securityAttributes = &m_securityAttributes;
    Reset();
    m_root = root;
    m_parentRoot = root;

    // RegCreateKeyEx would make missing ancestors with inherited security; creating them
    // first, one level at a time, gives each the same attributes as the key itself.
    CString parent = subKey ? subKey : "";
    CString last;
    if (SplitPath(parent, last) > 0) {
        Fil_Registry ancestors(false);
        ancestors.CreateKey(root, parent, keyClass, options, access, securityAttributes, disposition);
    }

    HKEY key = nullptr;
    DWORD created = 0;
    LONG result = RegCreateKeyExA(root, subKey, 0, const_cast<char*>(keyClass), options, access,
                                  securityAttributes, &key, &created);
    if (disposition) *disposition = created;
    if (result == ERROR_SUCCESS) {
        if (created == REG_CREATED_NEW_KEY) ApplySecurity(key, *securityAttributes);
        m_key.Reset(key);
        m_path = subKey;
        LoadInfo();
    }
    return result;
}

LONG Fil_Registry::Open(HKEY root, const char* subKey, const char* keyClass, DWORD options,
                        REGSAM access, SECURITY_ATTRIBUTES* securityAttributes, DWORD* disposition,
                        bool createIfMissing) {
    return FIL_CHECK(OpenKey(root, subKey, keyClass, options, access, securityAttributes,
                             disposition, createIfMissing));
}

LONG Fil_Registry::OpenKey(HKEY root, const char* subKey, const char* keyClass, DWORD options,
                           REGSAM access, SECURITY_ATTRIBUTES* securityAttributes,
                           DWORD* disposition, bool createIfMissing) {
    Reset();
    m_root = root;
    m_parentRoot = root;
    HKEY key = nullptr;
    LONG result = RegOpenKeyExA(root, subKey, 0, access, &key);
    if (result == ERROR_SUCCESS) {
        m_key.Reset(key);
        m_path = subKey;
        if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
        LoadInfo();
        return result;
    }
    if (createIfMissing)
        return CreateKey(root, subKey, keyClass, options, access, securityAttributes, disposition);
    return result;
}

LONG Fil_Registry::Close() {
    if (!m_key) return ERROR_SUCCESS;
    // A key the system refuses to close stays held, and the failure is reported.
    LONG result = RegCloseKey(m_key.Get());
    if (result == ERROR_SUCCESS) {
        m_key.Release();
        Reset();
    }
    return FIL_CHECK(result);
}

bool Fil_Registry::KeyExists(HKEY root, const char* path) {
    KvScopedRegKey key;
    return RegOpenKeyExA(root, path, 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

LONG Fil_Registry::GetString(const char* name, CString& text) {
    std::vector<BYTE> data;
    LONG result = ReadWholeValue(name, data, nullptr);
    if (result == ERROR_SUCCESS)
        text = TextUpToNul(data.data(), static_cast<DWORD>(data.size() - 1));
    else
        text.Empty();
    return FIL_CHECK(result);
}

LONG Fil_Registry::QueryWholeValue(const char* name, std::vector<BYTE>& data, DWORD* type) {
    return FIL_CHECK(ReadWholeValue(name, data, type));
}

LONG Fil_Registry::ReadWholeValue(const char* name, std::vector<BYTE>& data, DWORD* type) {
    DWORD size = 0;
    LONG result = RegQueryValueExA(m_key.Get(), name, nullptr, type, nullptr, &size);
    // Another writer may lengthen the value between asking its size and reading it.
    while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
        data.assign(size + 1, 0);
        DWORD got = size;
        result = RegQueryValueExA(m_key.Get(), name, nullptr, type, data.data(), &got);
        if (result == ERROR_SUCCESS) {
            data.resize(got + 1);
            data[got] = 0;
            return result;
        }
        size = std::max(got, size * 2 + 1);
    }
    data.clear();
    return result;
}

LONG Fil_Registry::QueryValue(const char* name, DWORD* type, BYTE* data, DWORD* size) {
    return FIL_CHECK(RegQueryValueExA(m_key.Get(), name, nullptr, type, data, size));
}

LONG Fil_Registry::SetValue(const char* name, DWORD type, const BYTE* data, DWORD size) {
    LONG result = RegSetValueExA(m_key.Get(), name, 0, type, data, size);
    if (result == ERROR_SUCCESS) LoadInfo();
    return FIL_CHECK(result);
}

LONG Fil_Registry::DeleteValue(const char* name) {
    LONG result = RegDeleteValueA(m_key.Get(), name);
    if (result == ERROR_SUCCESS) LoadInfo();
    return FIL_CHECK(result);
}

LONG Fil_Registry::RefreshInfo() {
    return FIL_CHECK(LoadInfo());
}

LONG Fil_Registry::LoadInfo() {
    char className[2048];
    DWORD classLength = sizeof className - 1;
    FILETIME lastWrite = {};
    LONG result = RegQueryInfoKeyA(m_key.Get(), className, &classLength, nullptr, &m_subKeyCount,
                                   &m_maxSubKeyName, nullptr, &m_valueCount, &m_maxValueName,
                                   &m_maxValueData, nullptr, &lastWrite);
    if (result == ERROR_SUCCESS)
        m_lastWriteTime = CTime(lastWrite);
    else
        ClearInfo();
    return result;
}

LONG Fil_Registry::DeleteKey(const char* path) {
    CString target = path ? CString(path) : m_path;
    LONG result;
    if (target.Find('\\') >= 0) {
        CString parent = target;
        CString last;
        SplitPath(parent, last);
        CString previousPath = m_path;
        result = OpenKey(m_parentRoot, parent, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                         nullptr, nullptr, true);
        if (result == ERROR_SUCCESS)
            result = RegDeleteKeyA(m_key.Get(), last);
        else
            m_path = previousPath;
    } else if (!path && m_key) {
        // The open key itself, directly below its root: nothing stays open.
        HKEY root = m_parentRoot;
        Reset();
        result = RegDeleteKeyA(root, target);
    } else {
        result = RegDeleteKeyA(m_key.Get(), target);
    }
    FIL_CHECK(result);
    if (m_key) LoadInfo();
    return result;
}

LONG Fil_Registry::EnumKey(DWORD index, CString& name) {
    DWORD capacity = m_maxSubKeyName + 1;
    LONG result = ERROR_MORE_DATA;
    for (int attempt = 0; attempt < kEnumAttempts && result == ERROR_MORE_DATA; ++attempt) {
        std::vector<char> buffer(capacity + 1, 0);
        DWORD length = capacity;
        FILETIME lastWrite = {};
        result = RegEnumKeyExA(m_key.Get(), index, buffer.data(), &length, nullptr, nullptr, nullptr,
                               &lastWrite);
        if (result == ERROR_SUCCESS) {
            name = buffer.data();
            m_lastWriteTime = CTime(lastWrite);
        } else if (result == ERROR_MORE_DATA) {
            // Someone else added a longer name since our information was loaded.
            LoadInfo();
            capacity = std::max(m_maxSubKeyName + 1, capacity * 2);
        }
    }
    return FIL_CHECK(result);
}

LONG Fil_Registry::EnumValue(DWORD index, CString& name, CString& data) {
    DWORD nameCapacity = m_maxValueName + 1;
    DWORD dataCapacity = m_maxValueData;
    LONG result = ERROR_MORE_DATA;
    for (int attempt = 0; attempt < kEnumAttempts && result == ERROR_MORE_DATA; ++attempt) {
        // One byte more than the data may fill, so data without a NUL still ends in one.
        std::vector<char> nameBuffer(nameCapacity + 1, 0);
        std::vector<BYTE> dataBuffer(dataCapacity + 1, 0);
        DWORD nameLength = nameCapacity;
        DWORD dataLength = dataCapacity;
        result = RegEnumValueA(m_key.Get(), index, nameBuffer.data(), &nameLength, nullptr, nullptr,
                               dataBuffer.data(), &dataLength);
        if (result == ERROR_SUCCESS) {
            name = nameBuffer.data();
            data = TextUpToNul(dataBuffer.data(), std::min(dataLength, dataCapacity));
        } else if (result == ERROR_MORE_DATA) {
            // Another writer lengthened a name or a value since our information was loaded.
            DWORD wanted = dataLength;
            LoadInfo();
            nameCapacity = std::max(m_maxValueName + 1, nameCapacity * 2);
            dataCapacity = std::max({m_maxValueData, dataCapacity * 2 + 1, wanted});
        }
    }
    return FIL_CHECK(result);
}

int Fil_Registry::SplitPath(CString& path, CString& last) {
    if (!path.IsEmpty() && path[0] == '\\') path = path.Mid(1);
    if (!path.IsEmpty() && path[path.GetLength() - 1] == '\\') path = path.Left(path.GetLength() - 1);
    int split = path.ReverseFind('\\');
    if (split < 0) {
        last = path;
        path.Empty();
    } else {
        last = path.Mid(split + 1);
        path = path.Left(split);
    }
    return path.GetLength();
}
