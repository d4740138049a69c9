// The record of hooks and window classes that a module's copy of the library must take down.
#include "module_cleanup.h"

#include <string>
#include <utility>
#include <vector>

namespace {

struct Record {
    CRITICAL_SECTION lock;
    std::vector<HHOOK> hooks;                                  // guarded by lock
    std::vector<std::pair<std::string, HINSTANCE>> classes;  // guarded by lock
    Record() { ::InitializeCriticalSection(&lock); }
};

// Never freed: hooks may be removed while the process ends.
Record& TheRecord() {
    static Record* record = new Record;
    return *record;
}

class Hold {
public:
    Hold() { ::EnterCriticalSection(&TheRecord().lock); }
    ~Hold() { ::LeaveCriticalSection(&TheRecord().lock); }
};

}  // namespace

HHOOK KvSetThreadHook(int idHook, HOOKPROC pfnHook) {
    HHOOK hHook = ::SetWindowsHookExA(idHook, pfnHook, nullptr, ::GetCurrentThreadId());
    if (hHook) {
        Hold hold;
        TheRecord().hooks.push_back(hHook);
    }
    return hHook;
}

void KvRemoveThreadHook(HHOOK hHook) {
    if (!hHook) return;
    {
        Hold hold;
        auto& hooks = TheRecord().hooks;
        for (auto it = hooks.begin(); it != hooks.end(); ++it) {
            if (*it == hHook) {
                hooks.erase(it);
                break;
            }
        }
    }
    ::UnhookWindowsHookEx(hHook);
}

void KvRecordWindowClass(LPCSTR lpszClassName, HINSTANCE hInstance) {
    Hold hold;
    for (const auto& known : TheRecord().classes)
        if (known.second == hInstance && lstrcmpiA(known.first.c_str(), lpszClassName) == 0) return;
    TheRecord().classes.emplace_back(lpszClassName, hInstance);
}

int KvReleaseModuleResources() {
    std::vector<HHOOK> hooks;
    std::vector<std::pair<std::string, HINSTANCE>> classes;
    {
        Hold hold;
        hooks.swap(TheRecord().hooks);
        classes.swap(TheRecord().classes);
    }
    // A hook may sit on another thread: removing it from here is allowed.
    for (HHOOK hHook : hooks) ::UnhookWindowsHookEx(hHook);
    for (const auto& wndClass : classes) ::UnregisterClassA(wndClass.first.c_str(), wndClass.second);
    return static_cast<int>(hooks.size());
}
