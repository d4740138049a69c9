// CWinApp's settings: in the registry under HKCU\Software\<key>\<application>\<section>
// once SetRegistryKey was called, else in the profile (.INI) file.
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include "afxwin.h"
#include "kv_scoped_handle.h"

// From this call on, a set m_pszRegistryKey sends the profile functions to the registry. The
// application's name is copied now, so it must be settled first; a later change does not move the
// settings.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    free(const_cast<char*>(m_pszRegistryKey));
    m_pszRegistryKey = _strdup(lpszRegistryKey);
    // With the registry, the profile name is the application's key below the company's.
    free(const_cast<char*>(m_pszProfileName));
    m_pszProfileName = _strdup(m_pszAppName ? m_pszAppName : "");
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    char key[256];
    // If the string cannot be loaded, nothing changes and the settings stay where they were.
    if (::LoadStringA(AfxGetResourceHandle(), nIDRegistryKey, key, sizeof key) > 0) SetRegistryKey(key);
}

// Opens the application's key, creating it when missing, so even a read can leave an empty key
// behind. The caller closes the result; null means that no registry key was set or that opening
// failed.
HKEY CWinApp::GetAppRegistryKey() {
    if (!m_pszRegistryKey || !m_pszProfileName) return nullptr;
    char path[600];
    snprintf(path, sizeof path, "Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
    HKEY hAppKey = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                          &hAppKey, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return hAppKey;
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection) {
    // The application's key closes on return; the section's key stays usable, since an open
    // registry key does not depend on its parent's handle.
    const KvScopedRegKey appKey(GetAppRegistryKey());
    if (!appKey) return nullptr;
    KvScopedRegKey sectionKey;
    if (::RegCreateKeyExA(appKey.Get(), lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                          nullptr, sectionKey.Receive(), nullptr) != ERROR_SUCCESS)
        return nullptr;
    return sectionKey.Release();  // the caller's
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    if (!m_pszRegistryKey) return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    const KvScopedRegKey sectionKey(GetSectionKey(lpszSection));
    if (!sectionKey) return static_cast<UINT>(nDefault);
    DWORD dwValue = 0;
    DWORD dwType = 0;
    DWORD dwCount = sizeof dwValue;
    LONG rc = ::RegQueryValueExA(sectionKey.Get(), lpszEntry, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue),
                                 &dwCount);
    // Only a full REG_DWORD counts. A number stored as text, such as "5", gives the default.
    if (rc == ERROR_SUCCESS && dwType == REG_DWORD && dwCount == sizeof dwValue) return dwValue;
    return static_cast<UINT>(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    if (!m_pszRegistryKey) {
        // The longest value, -2147483648, needs 12 bytes with its terminator.
        char text[16];
        snprintf(text, sizeof text, "%d", nValue);
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, text, m_pszProfileName);
    }
    const KvScopedRegKey sectionKey(GetSectionKey(lpszSection));
    if (!sectionKey) return FALSE;
    // Negative numbers keep their bits: -1 is stored as 0xFFFFFFFF and becomes -1 again when the
    // result of GetProfileInt is converted to int.
    DWORD dwValue = static_cast<DWORD>(nValue);
    return ::RegSetValueExA(sectionKey.Get(), lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                            sizeof dwValue) == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    if (!lpszDefault) lpszDefault = "";
    if (!m_pszRegistryKey) {
        // The profile-file functions cut a value at the buffer's end: grow until it fits.
        CString value;
        for (DWORD nSize = 256;; nSize *= 2) {
            DWORD n = ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault, value.GetBuffer(static_cast<int>(nSize)),
                                                 nSize, m_pszProfileName);
            value.ReleaseBuffer(static_cast<int>(n));
            // A count of nSize - 1 may mean a cut value, so it is read again. A value of exactly
            // 255 characters fills the first buffer and is fetched once more with 512.
            if (n < nSize - 1) return value;
        }
    }
    const KvScopedRegKey sectionKey(GetSectionKey(lpszSection));
    if (!sectionKey) return lpszDefault;
    CString value = lpszDefault;
    DWORD dwType = 0;
    DWORD dwCount = 0;
    // The first query passes no buffer and only learns the type and the size in bytes. A missing
    // entry or one of another type leaves the default in place.
    if (::RegQueryValueExA(sectionKey.Get(), lpszEntry, nullptr, &dwType, nullptr, &dwCount) == ERROR_SUCCESS &&
        dwType == REG_SZ) {
        char* buffer = value.GetBuffer(static_cast<int>(dwCount));
        if (::RegQueryValueExA(sectionKey.Get(), lpszEntry, nullptr, &dwType, reinterpret_cast<BYTE*>(buffer),
                               &dwCount) == ERROR_SUCCESS) {
            // GetBuffer leaves room for one character beyond the size asked for. "abc" stored
            // without a terminator has dwCount 3 and is ended at index 3; stored with one, it
            // already ends there.
            buffer[dwCount] = '\0';  // a value stored without its terminator
            value.ReleaseBuffer();
        } else {
            // The second query can fail although the first succeeded, for instance when the value
            // grew in between. What the buffer holds is then dropped for the default.
            value.ReleaseBuffer(0);
            value = lpszDefault;
        }
    }
    return value;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    // The Windows function follows the same convention as the code below: a null entry removes the
    // section, a null value removes the entry.
    if (!m_pszRegistryKey) return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);

    if (!lpszEntry) {
        // No entry: the whole section goes.
        const KvScopedRegKey appKey(GetAppRegistryKey());
        if (!appKey) return FALSE;
        // RegDeleteKeyA refuses a key that has subkeys, and a section that does not exist also
        // gives FALSE.
        return ::RegDeleteKeyA(appKey.Get(), lpszSection) == ERROR_SUCCESS;
    }
    const KvScopedRegKey sectionKey(GetSectionKey(lpszSection));
    if (!sectionKey) return FALSE;
    LONG rc;
    if (!lpszValue) {
        // No value: the entry goes.
        rc = ::RegDeleteValueA(sectionKey.Get(), lpszEntry);
    } else {
        // The size of a REG_SZ value includes its terminator, so "abc" is written as 4 bytes.
        rc = ::RegSetValueExA(sectionKey.Get(), lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                              static_cast<DWORD>(strlen(lpszValue) + 1));
    }
    return rc == ERROR_SUCCESS;
}
