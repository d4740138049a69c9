// Looks at the state of synchronisation objects from outside: from another thread, since a
// critical section and a mutex always let their owner in again, and by counting a
// semaphore without changing it.
#pragma once

#include <windows.h>

#include <string>
#include <thread>

namespace kv_test {

// Kernel object names are seen by every process of the Wine prefix: this process's own.
inline std::string UniqueObjectName(const char* what) {
    return std::string("kv-test-") + what + "-" + std::to_string(::GetCurrentProcessId());
}

// Whether a thread other than the caller could enter the section at this moment.
inline bool OtherThreadCanEnter(CRITICAL_SECTION* section) {
    bool entered = false;
    std::thread([&] {
        entered = ::TryEnterCriticalSection(section) != FALSE;
        if (entered) ::LeaveCriticalSection(section);
    }).join();
    return entered;
}

// Whether a thread other than the caller could take the mutex at this moment.
inline bool OtherThreadCanTakeMutex(HANDLE mutex) {
    bool taken = false;
    std::thread([&] {
        const DWORD result = ::WaitForSingleObject(mutex, 0);
        taken = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
        if (taken) ::ReleaseMutex(mutex);
    }).join();
    return taken;
}

// The semaphore's current count: taken down to 0 and given back. Nothing else may use the
// semaphore meanwhile.
inline LONG SemaphoreCount(HANDLE semaphore) {
    LONG count = 0;
    while (::WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0) ++count;
    if (count > 0) ::ReleaseSemaphore(semaphore, count, nullptr);
    return count;
}

// Whether the event is signalled now; an auto-reset event loses the signal by the look.
inline bool TakeSignal(HANDLE event) { return ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

}  // namespace kv_test
