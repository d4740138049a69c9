/*
 * Loads the component's DLL to call its registration entry points, and writes the registry values
 * that configure it. The setting functions open the key, make one change and close it again, so no
 * handle outlives a call. The three test values come from the constants that the LDAP probe also
 * binds with.
 */
#include "directory_component.h"

#include "ils_directory.h"
#include "slapd_instance.h"

namespace kv_test {
namespace {

::testing::AssertionResult CallRegistration(const char* entryPoint) {
    const std::string path = DirectoryComponentPath();
    HMODULE dll = ::LoadLibraryA(path.c_str());
    if (!dll) return ::testing::AssertionFailure() << "cannot load " << path << " (error " << ::GetLastError() << ")";
    typedef HRESULT(WINAPI * Entry)();
    Entry entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(::GetProcAddress(dll, entryPoint)));
    // A missing entry point becomes a failure code, so it takes the same path as a failed call and
    // the DLL is still freed.
    const HRESULT hr = entry ? entry() : E_NOINTERFACE;
    ::FreeLibrary(dll);
    if (FAILED(hr)) return ::testing::AssertionFailure() << entryPoint << " failed with " << std::hex << hr;
    return ::testing::AssertionSuccess();
}

// Creates the key when it is missing, so a first setting needs no preparation. The caller closes
// the handle.
HKEY OpenSettings() {
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, ILSDIR_SETTINGS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

}  // namespace

std::string DirectoryComponentPath() { return WindowsPathOf(KV_ILS_DLL); }

::testing::AssertionResult RegisterDirectoryComponent() { return CallRegistration("DllRegisterServer"); }
::testing::AssertionResult UnregisterDirectoryComponent() { return CallRegistration("DllUnregisterServer"); }

// The stored size counts the terminating NUL, as REG_SZ data should: "secret" takes 7 bytes.
void SetDirectorySetting(const char* name, const std::string& value) {
    HKEY key = OpenSettings();
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
    ::RegCloseKey(key);
}

void SetDirectorySetting(const char* name, DWORD value) {
    HKEY key = OpenSettings();
    ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    ::RegCloseKey(key);
}

void DeleteDirectorySetting(const char* name) {
    HKEY key = OpenSettings();
    ::RegDeleteValueA(key, name);
    ::RegCloseKey(key);
}

// Overwrites these three values and leaves others alone, which is why Directory_Setting_Scope
// deletes its own value before calling this.
void SetTestDirectorySettings() {
    SetDirectorySetting("Base DN", kDirectoryBase);
    SetDirectorySetting("Bind DN", kDirectoryManager);
    SetDirectorySetting("Bind Password", kDirectoryPassword);
}

void DeleteDirectorySettings() { ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, ILSDIR_SETTINGS_KEY); }

}  // namespace kv_test
