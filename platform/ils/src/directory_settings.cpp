/*
 * Fills a settings object from the machine-wide registry key, one value at a time over the
 * built-in defaults. A missing key or a value of the wrong type leaves the default in place
 * instead of failing the request.
 */
#include "directory_settings.h"

#include <vector>

#include "kv_scoped_handle.h"

namespace ils {
namespace {

// A string value, or false when it is missing or not a string.
bool ReadString(HKEY key, const wchar_t* name, std::wstring& value) {
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // Registry strings may be stored without their closing NUL, so the zero-filled buffer has one
    // element to spare: 10 bytes give 6 characters, the last staying zero.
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
    KvScopedRegKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"" ILSDIR_SETTINGS_KEY, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return settings;
    std::wstring text;
    // An empty base keeps the default, while an empty bind name or password is taken as it is.
    if (ReadString(key.Get(), L"Base DN", text) && !text.empty()) settings.baseDn = text;
    if (ReadString(key.Get(), L"Bind DN", text)) settings.bindDn = text;
    if (ReadString(key.Get(), L"Bind Password", text)) settings.bindPassword = text;
    DWORD type = 0;
    DWORD seconds = 0;
    DWORD size = sizeof(seconds);
    // Zero or another type is ignored, and data longer than four bytes fails the call.
    if (::RegQueryValueExW(key.Get(), L"Refresh Seconds", nullptr, &type,
                           reinterpret_cast<BYTE*>(&seconds), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && seconds > 0)
        settings.refreshSeconds = seconds;
    return settings;
}

}  // namespace ils
