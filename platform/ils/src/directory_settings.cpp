#include "directory_settings.h"

#include <vector>

namespace ils {
namespace {

// A string value, or false when it is missing or not a string.
bool ReadString(HKEY key, const wchar_t* name, std::wstring& value) {
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                           &size) != ERROR_SUCCESS)
        return false;
    value = buffer.data();
    return true;
}

}  // namespace

Directory_Settings ReadDirectorySettings() {
    Directory_Settings settings;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"" ILSDIR_SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return settings;
    std::wstring text;
    if (ReadString(key, L"Base DN", text) && !text.empty()) settings.baseDn = text;
    if (ReadString(key, L"Bind DN", text)) settings.bindDn = text;
    if (ReadString(key, L"Bind Password", text)) settings.bindPassword = text;
    DWORD type = 0;
    DWORD seconds = 0;
    DWORD size = sizeof(seconds);
    if (::RegQueryValueExW(key, L"Refresh Seconds", nullptr, &type,
                           reinterpret_cast<BYTE*>(&seconds), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && seconds > 0)
        settings.refreshSeconds = seconds;
    ::RegCloseKey(key);
    return settings;
}

}  // namespace ils
