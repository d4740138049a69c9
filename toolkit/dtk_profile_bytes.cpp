// Byte arrays in the application's settings: registry values or letter pairs in a profile file.
#include "dtk_profile_bytes.h"

#include <string>

#include "kv_scoped_handle.h"

namespace dtk_profile {

// Stores byte arrays under a section and key and reads them back, with m_pszRegistryKey choosing
// between a registry value and text in both directions. The text form puts the low half of a byte
// first, so 0x2F becomes "PC", and ReadBytes relies on that order. ReadBytes builds its result in
// a local vector and hands it over only on success, so the caller's vector is otherwise empty.
BOOL WriteBytes(LPCTSTR lpszSection, LPCTSTR lpszKey, const BYTE* pData, size_t cbData) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp || cbData > 0x7FFFFFFF) return FALSE;
    if (!pApp->m_pszRegistryKey) {
        std::string text;
        text.reserve(cbData * 2);
        for (size_t i = 0; i < cbData; ++i) {
            text.push_back(static_cast<char>('A' + (pData[i] & 0x0F)));
            text.push_back(static_cast<char>('A' + (pData[i] >> 4)));
        }
        return pApp->WriteProfileString(lpszSection, lpszKey, text.c_str());
    }
    const KvScopedRegKey key(pApp->GetSectionKey(lpszSection));
    return key && ::RegSetValueExA(key.Get(), lpszKey, 0, REG_BINARY, pData, static_cast<DWORD>(cbData)) == ERROR_SUCCESS;
}

BytesRead ReadBytes(LPCTSTR lpszSection, LPCTSTR lpszKey, std::vector<BYTE>& data, size_t cbMax) {
    data.clear();
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return BytesRead::Missing;
    if (!pApp->m_pszRegistryKey) {
        // A default no stored value can hold tells a missing value from an empty one.
        const CString text = pApp->GetProfileString(lpszSection, lpszKey, "\x01");
        if (text == "\x01") return BytesRead::Missing;
        const size_t nChars = static_cast<size_t>(text.GetLength());
        // Checked before the vector is made: with cbMax 4, at most 8 letters pass.
        if (nChars % 2 != 0 || nChars / 2 > cbMax) return BytesRead::Refused;
        std::vector<BYTE> bytes(nChars / 2);
        for (size_t i = 0; i < bytes.size(); ++i) {
            const int lo = text[static_cast<int>(2 * i)] - 'A';
            const int hi = text[static_cast<int>(2 * i + 1)] - 'A';
            if (lo < 0 || lo > 15 || hi < 0 || hi > 15) return BytesRead::Refused;
            // The shift binds before the or: "PC" gives lo 15 and hi 2, hence 0x2F.
            bytes[i] = static_cast<BYTE>(lo | hi << 4);
        }
        data.swap(bytes);
        return BytesRead::Read;
    }
    const KvScopedRegKey key(pApp->GetSectionKey(lpszSection));
    if (!key) return BytesRead::Missing;
    DWORD dwType = 0;
    DWORD dwCount = 0;
    // Without a buffer this call reports only type and size, so both can be checked before memory
    // is taken.
    const LONG rc = ::RegQueryValueExA(key.Get(), lpszKey, nullptr, &dwType, nullptr, &dwCount);
    if (rc == ERROR_FILE_NOT_FOUND) return BytesRead::Missing;
    if (rc != ERROR_SUCCESS || dwType != REG_BINARY || dwCount > cbMax) return BytesRead::Refused;
    std::vector<BYTE> bytes(dwCount);
    // The value may change between the two calls, so everything is checked again; one that has
    // grown past the buffer fails here.
    if (::RegQueryValueExA(key.Get(), lpszKey, nullptr, &dwType, bytes.data(), &dwCount) != ERROR_SUCCESS ||
        dwType != REG_BINARY || dwCount > bytes.size())
        return BytesRead::Refused;
    // A value that has shrunk since the first call is cut to its real length.
    bytes.resize(dwCount);
    data.swap(bytes);
    return BytesRead::Read;
}

}  // namespace dtk_profile
