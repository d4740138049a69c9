// Fil_Registry: one open registry key. Opens or creates a key (with its missing parents),
// queries, sets, deletes and enumerates values, enumerates and deletes sub-keys, and keeps
// the key's information (counts and longest lengths) current after each of its own changes.
//
// Every operation that calls the registry returns the Win32 error code (0 = success). An
// object built to throw raises a non-zero code as Exc_Bad_System_Call carrying the code
// instead; one built not to throw leaves the test to the caller.
//
// Keys this class creates get a security descriptor whose access list is null, so that every
// user of the machine can use them (unless the caller passes attributes of its own).
#pragma once

#include <afx.h>
#include <vector>

#include "kv_scoped_handle.h"

class Fil_Registry {
public:
    explicit Fil_Registry(bool throwOnError);
    virtual ~Fil_Registry();
    Fil_Registry(const Fil_Registry&) = delete;
    Fil_Registry& operator=(const Fil_Registry&) = delete;

    // Forgets the open key (closing its handle), its path and the cached information, and
    // prepares the null-access-list security descriptor afresh.
    void Reset();

    // Opens root\subKey, creating it and every missing ancestor, outermost first, each under
    // the same security attributes (null: the object's own). A null class is "".
    LONG Create(HKEY root, const char* subKey, const char* keyClass = nullptr,
                DWORD options = REG_OPTION_NON_VOLATILE, REGSAM access = KEY_ALL_ACCESS,
                SECURITY_ATTRIBUTES* securityAttributes = nullptr, DWORD* disposition = nullptr);
    // Closes any open key and opens root\subKey; a missing key is created as by Create when
    // createIfMissing is set. A failure leaves no key open.
    LONG Open(HKEY root, const char* subKey, const char* keyClass = nullptr,
              DWORD options = REG_OPTION_NON_VOLATILE, REGSAM access = KEY_ALL_ACCESS,
              SECURITY_ATTRIBUTES* securityAttributes = nullptr, DWORD* disposition = nullptr,
              bool createIfMissing = false);
    // 0 when no key was open. A failed close keeps the key open.
    LONG Close();
    // True when root\path can be opened for reading; nothing stays open.
    static bool KeyExists(HKEY root, const char* path);

    // The value's whole data as text, ending at its first NUL (a value without one is taken
    // whole). On an error the string is emptied.
    LONG GetString(const char* name, CString& text);
    // The value's whole data, however long, with one NUL byte appended after it that is not
    // counted in the size of the data (data.size() - 1). On an error data is emptied.
    LONG QueryWholeValue(const char* name, std::vector<BYTE>& data, DWORD* type = nullptr);
    // RegQueryValueExA on the open key; data may be null to ask for the size.
    LONG QueryValue(const char* name, DWORD* type, BYTE* data, DWORD* size);
    LONG SetValue(const char* name, DWORD type, const BYTE* data, DWORD size);
    LONG DeleteValue(const char* name);
    // Reloads the cached key information.
    LONG RefreshInfo();

    // Deletes one key (not a tree). A path with a backslash is taken below the parent root:
    // the object re-opens itself on the path's parent (creating it when missing) and stays
    // open there. A path without one names a sub-key of the open key. A null path deletes
    // the open key itself.
    LONG DeleteKey(const char* path = nullptr);

    // The sub-key at index; its last write time becomes GetLastWriteTime().
    // ERROR_NO_MORE_ITEMS ends an enumeration.
    LONG EnumKey(DWORD index, CString& name);
    // The value at index: its name and its data as text up to the first NUL (data without a
    // NUL is taken whole). ERROR_NO_MORE_ITEMS ends an enumeration.
    LONG EnumValue(DWORD index, CString& name, CString& data);

    // Drops one leading and one trailing backslash, then splits at the last backslash:
    // last = what follows it (the whole path when there is none), path = what precedes it
    // ("" when none). Returns the new length of path.
    static int SplitPath(CString& path, CString& last);

    bool IsOpen() const { return m_key.IsValid(); }
    bool ThrowsOnError() const { return m_throwOnError; }
    HKEY GetKey() const { return m_key.Get(); }
    HKEY GetRoot() const { return m_root; }
    HKEY GetParentRoot() const { return m_parentRoot; }
    const CString& GetPath() const { return m_path; }
    DWORD GetSubKeyCount() const { return m_subKeyCount; }
    DWORD GetMaxSubKeyNameLength() const { return m_maxSubKeyName; }
    DWORD GetValueCount() const { return m_valueCount; }
    DWORD GetMaxValueNameLength() const { return m_maxValueName; }
    DWORD GetMaxValueDataLength() const { return m_maxValueData; }
    const CTime& GetLastWriteTime() const { return m_lastWriteTime; }
    SECURITY_ATTRIBUTES* GetSecurityAttributes() { return &m_securityAttributes; }

private:
    // The work of the public operations, never throwing.
    LONG OpenKey(HKEY root, const char* subKey, const char* keyClass, DWORD options, REGSAM access,
                 SECURITY_ATTRIBUTES* securityAttributes, DWORD* disposition, bool createIfMissing);
    LONG CreateKey(HKEY root, const char* subKey, const char* keyClass, DWORD options,
                   REGSAM access, SECURITY_ATTRIBUTES* securityAttributes, DWORD* disposition);
    LONG LoadInfo();
    LONG ReadWholeValue(const char* name, std::vector<BYTE>& data, DWORD* type);
    void ClearInfo();
    // Throws a non-zero code when this object throws; returns the code.
    LONG Check(LONG code, int line) const;

    HKEY m_root;
    KvScopedRegKey m_key;
    CString m_path;
    HKEY m_parentRoot;
    DWORD m_subKeyCount;
    DWORD m_maxSubKeyName;
    DWORD m_valueCount;
    DWORD m_maxValueName;
    DWORD m_maxValueData;
    CTime m_lastWriteTime;
    SECURITY_DESCRIPTOR m_securityDescriptor;
    SECURITY_ATTRIBUTES m_securityAttributes;
    bool m_throwOnError;
};
