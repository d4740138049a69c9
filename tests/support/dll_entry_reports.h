// The entry guard of a DLL of ours in tests (kv_dll_entry_guard.h), through the DLL's
// KvEntryGuardSeam export: while the object lives, the DLL's reports are recorded here
// instead of going to the debugger, and a failure can be planted at one of its entries.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "kv_dll_entry_guard.h"

namespace kv_test {

class Dll_Entry_Reports {
public:
    // The module must be loaded already.
    explicit Dll_Entry_Reports(const char* moduleName) {
        const HMODULE module = ::GetModuleHandleA(moduleName);
        if (module) m_seam = reinterpret_cast<Seam>(::GetProcAddress(module, "KvEntryGuardSeam"));
        if (m_seam) m_seam(nullptr, &Record);
        Take();
    }
    // The DLL reports to the debugger again, with nothing planted.
    ~Dll_Entry_Reports() {
        if (m_seam) m_seam(nullptr, nullptr);
    }
    Dll_Entry_Reports(const Dll_Entry_Reports&) = delete;
    Dll_Entry_Reports& operator=(const Dll_Entry_Reports&) = delete;

    // Whether the module is loaded and offers the seam.
    bool Ready() const { return m_seam != nullptr; }
    // The next call of that entry fails as if its body had run out of memory.
    void PlantFailureAt(const char* entry) {
        if (m_seam) m_seam(entry, &Record);
    }
    // The reports since the last call, oldest first, as "entry: what".
    static std::vector<std::string> Take() {
        std::lock_guard<std::mutex> hold(Lock());
        std::vector<std::string> taken;
        taken.swap(Reports());
        return taken;
    }

private:
    typedef KvEntryReporter(WINAPI* Seam)(const char* plantAt, KvEntryReporter reporter);

    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Reports() {
        static std::vector<std::string> reports;
        return reports;
    }
    // Called on whatever thread of the DLL failed.
    static void WINAPI Record(const char* entry, const char* what) {
        std::lock_guard<std::mutex> hold(Lock());
        Reports().push_back(std::string(entry) + ": " + what);
    }

    Seam m_seam = nullptr;
};

}  // namespace kv_test
