// The DLL's COM entry points: class object, unloading, and its registration under the class
// id in HKEY_CLASSES_ROOT (where Wine looks for in-process servers). Each runs through the
// entry guard, and so does every COM method and thread of the component: a failure inside
// reaches the client as a failure code (E_OUTOFMEMORY, E_UNEXPECTED), never as an exception.
#include <windows.h>
#include <olectl.h>

#include <cstring>

#include "class_factory.h"
#include "ils_directory.h"
#include "kv_dll_entry_guard.h"
#include "kv_scoped_handle.h"
#include "module.h"

namespace {

const char kClassKey[] = "CLSID\\{A4AD47C0-20EA-11D0-8796-444553540000}";
const char kServerKey[] = "CLSID\\{A4AD47C0-20EA-11D0-8796-444553540000}\\InprocServer32";

bool SetText(HKEY root, const char* subKey, const char* name, const char* value) {
    KvScopedRegKey key;
    if (::RegCreateKeyExA(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.Receive(),
                          nullptr) != ERROR_SUCCESS)
        return false;
    return ::RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                            static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
}

// Deletes the key with whatever keys lie under it.
LONG DeleteKeyTree(HKEY root, const char* subKey) {
    {
        KvScopedRegKey key;
        const LONG result = ::RegOpenKeyExA(root, subKey, 0, KEY_READ | KEY_WRITE, key.Receive());
        if (result != ERROR_SUCCESS) return result;
        char child[256];
        for (;;) {
            DWORD length = sizeof(child);
            if (::RegEnumKeyExA(key.Get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            if (DeleteKeyTree(key.Get(), child) != ERROR_SUCCESS) break;
        }
    }
    // The key is closed before it is deleted.
    return ::RegDeleteKeyA(root, subKey);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    return KvGuardEntry("DllMain", KvEntryFailure<BOOL>{FALSE, FALSE}, [&]() -> BOOL {
        if (reason == DLL_PROCESS_ATTACH) {
            ils::SetModuleInstance(instance);
            ::DisableThreadLibraryCalls(instance);
        }
        return TRUE;
    });
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object) {
    return KvGuardEntry("DllGetClassObject", kKvComEntryFailure, [&]() -> HRESULT {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!IsEqualCLSID(clsid, CLSID_IlsDirectory)) return CLASS_E_CLASSNOTAVAILABLE;
        ils::Class_Factory* factory = new ils::Class_Factory;
        const HRESULT hr = factory->QueryInterface(riid, object);
        factory->Release();
        return hr;
    });
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    return KvGuardEntry("DllCanUnloadNow", kKvComEntryFailure, [&]() -> HRESULT {
        return ils::ModuleCount() == 0 ? S_OK : S_FALSE;
    });
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
    return KvGuardEntry("DllRegisterServer", kKvComEntryFailure, [&]() -> HRESULT {
        char path[MAX_PATH];
        const DWORD length = ::GetModuleFileNameA(ils::ModuleInstance(), path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return SELFREG_E_CLASS;
        if (!SetText(HKEY_CLASSES_ROOT, kClassKey, nullptr, "Directory component") ||
            !SetText(HKEY_CLASSES_ROOT, kServerKey, nullptr, path) ||
            // Callable from any apartment without marshalling: the objects lock for themselves
            // and call their clients' sinks from the component's own threads.
            !SetText(HKEY_CLASSES_ROOT, kServerKey, "ThreadingModel", "Both"))
            return SELFREG_E_CLASS;
        return S_OK;
    });
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
    return KvGuardEntry("DllUnregisterServer", kKvComEntryFailure, [&]() -> HRESULT {
        const LONG result = DeleteKeyTree(HKEY_CLASSES_ROOT, kClassKey);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
    });
}

// The tests' seam of the entry guard (kv_dll_entry_guard.h).
extern "C" __declspec(dllexport) KvEntryReporter WINAPI KvEntryGuardSeam(const char* plantAt,
                                                                     KvEntryReporter reporter) {
    return KvSetEntryGuardSeam(plantAt, reporter);
}
