/*
 * Keeps the DLL's instance handle and its use count, and starts threads that hold the DLL in
 * memory. StartModuleThread hands a heap-made Thread_Start to RunModuleThread, which copies and
 * frees it, runs the function and gives the DLL reference back while exiting.
 */
#include "module.h"

#include <memory>

#include "kv_dll_entry_guard.h"
#include "kv_scoped_handle.h"

namespace ils {
namespace {

HINSTANCE g_instance = nullptr;
LONG g_count = 0;

struct Thread_Start {
    DWORD(WINAPI* function)(void*);
    void* argument;
    HMODULE self;
};

DWORD WINAPI RunModuleThread(void* parameter) {
    const Thread_Start start = *static_cast<Thread_Start*>(parameter);
    delete static_cast<Thread_Start*>(parameter);
    // A thread that fails is reported and still lets the DLL go.
    const DWORD code = KvGuardEntry("a thread of the component", KvEntryFailure<DWORD>{1, 1},
                                    [&]() -> DWORD { return start.function(start.argument); });
    ::FreeLibraryAndExitThread(start.self, code);
    // Not reached, since FreeLibraryAndExitThread does not return; the signature needs it.
    return code;
}

}  // namespace

HINSTANCE ModuleInstance() { return g_instance; }
void SetModuleInstance(HINSTANCE instance) { g_instance = instance; }

void ModuleAddRef() { ::InterlockedIncrement(&g_count); }
void ModuleRelease() { ::InterlockedDecrement(&g_count); }
// Exchanging 0 for 0 changes nothing and reads the count atomically.
LONG ModuleCount() { return ::InterlockedCompareExchange(&g_count, 0, 0); }

bool StartModuleThread(DWORD(WINAPI* function)(void*), void* argument) {
    // Made first: a shortage here leaves no reference on the DLL behind.
    std::unique_ptr<Thread_Start> start(new Thread_Start{function, argument, nullptr});
    // Finds the DLL by an address inside it and adds a reference, before the thread exists, so the
    // thread cannot run without one.
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              reinterpret_cast<LPCSTR>(&RunModuleThread), &start->self))
        return false;
    const KvScopedHandle thread(::CreateThread(nullptr, 0, RunModuleThread, start.get(), 0, nullptr));
    if (!thread) {
        ::FreeLibrary(start->self);
        return false;
    }
    start.release();  // the thread's now
    return true;
}

}  // namespace ils
