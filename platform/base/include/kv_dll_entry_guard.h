// The entry guard of a DLL of ours (the telephony layer, the directory component). Every
// function such a DLL hands to another module (its exports, COM methods, thread procedures,
// window and line callbacks) runs its body through KvGuardEntry, which catches whatever the
// body throws, reports it once and gives the caller the entry's failure value. No exception
// crosses into the caller's frames: a 32-bit caller unwinds with tables that cannot pass
// through another module's frames, and a C caller or the system has no handler at all.
//
//   extern "C" LONG WINAPI lineClose(HLINE line) {
//       return KvGuardEntry("lineClose", kTapiEntryFailure, [&]() -> LONG { ... });
//   }
//
// A report goes to the module's reporter: by default the debugger's output
// (OutputDebugStringA: "<module>: <entry> failed: <what>"), the platform's channel for a
// component without a window of its own. Each DLL exports KvEntryGuardSeam for its tests:
// it replaces the reporter and plants a failure at the next call of one entry, which then
// fails as if its body had run out of memory.
//
// The state below is one per module: each DLL that includes this header has its own.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

// What an entry gives its caller when its body failed: for a memory shortage, and for any
// other failure.
template <class Result>
struct KvEntryFailure {
    Result outOfMemory;
    Result other;
};

// Receives one report: the entry's name and what failed.
typedef void(WINAPI* KvEntryReporter)(const char* entry, const char* what);

namespace kv_entry_guard {

inline void WINAPI ReportToDebugger(const char* entry, const char* what) noexcept {
    char module[MAX_PATH] = "?";
    HMODULE self = nullptr;
    if (::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             reinterpret_cast<LPCSTR>(&ReportToDebugger), &self))
        ::GetModuleFileNameA(self, module, MAX_PATH);
    const char* name = std::strrchr(module, '\\');
    char line[512];
    std::snprintf(line, sizeof line, "%s: %s failed: %s\n", name ? name + 1 : module, entry, what);
    ::OutputDebugStringA(line);
}

inline std::atomic<KvEntryReporter> g_reporter{&ReportToDebugger};
// The entry whose next call fails (null: none), a copy kept in g_plantedName.
inline std::atomic<const char*> g_planted{nullptr};
inline char g_plantedName[128];

inline void Report(const char* entry, const char* what) noexcept {
    const KvEntryReporter reporter = g_reporter.load();
    if (reporter) reporter(entry, what);
}

// Throws for the planted entry, once.
inline void ThrowIfPlanted(const char* entry) {
    const char* planted = g_planted.load();
    if (planted && std::strcmp(planted, entry) == 0 && g_planted.compare_exchange_strong(planted, nullptr))
        throw std::bad_alloc();
}

// Reports the exception being handled (call only inside a catch block); true when it was a
// memory shortage.
inline bool ReportCurrent(const char* entry) noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        Report(entry, "out of memory");
        return true;
    } catch (const std::exception& failure) {
        Report(entry, failure.what());
    } catch (...) {
        Report(entry, "an exception of no known type");
    }
    return false;
}

}  // namespace kv_entry_guard

template <class Result, class Body>
Result KvGuardEntry(const char* entry, const KvEntryFailure<Result>& failure, Body&& body) noexcept {
    try {
        kv_entry_guard::ThrowIfPlanted(entry);
        return body();
    } catch (...) {
        return kv_entry_guard::ReportCurrent(entry) ? failure.outOfMemory : failure.other;
    }
}

// For an entry that gives its caller nothing (a callback): a failure is reported and the
// entry returns.
template <class Body>
void KvGuardEntryWithoutResult(const char* entry, Body&& body) noexcept {
    try {
        kv_entry_guard::ThrowIfPlanted(entry);
        body();
    } catch (...) {
        kv_entry_guard::ReportCurrent(entry);
    }
}

// The failure values of COM methods.
constexpr KvEntryFailure<HRESULT> kKvComEntryFailure{E_OUTOFMEMORY, E_UNEXPECTED};

// What a DLL's KvEntryGuardSeam export does: plants a failure at the next call of the entry
// named (null: none), sets the reporter (null: the debugger's output) and returns the one
// that was set.
inline KvEntryReporter KvSetEntryGuardSeam(const char* plantAt, KvEntryReporter reporter) noexcept {
    kv_entry_guard::g_planted.store(nullptr);
    if (plantAt) {
        ::lstrcpynA(kv_entry_guard::g_plantedName, plantAt, sizeof kv_entry_guard::g_plantedName);
        kv_entry_guard::g_planted.store(kv_entry_guard::g_plantedName);
    }
    return kv_entry_guard::g_reporter.exchange(reporter ? reporter : &kv_entry_guard::ReportToDebugger);
}
