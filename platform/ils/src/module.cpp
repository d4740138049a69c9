#include "module.h"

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
    Thread_Start start = *static_cast<Thread_Start*>(parameter);
    delete static_cast<Thread_Start*>(parameter);
    const DWORD code = start.function(start.argument);
    ::FreeLibraryAndExitThread(start.self, code);
    return code;
}

}  // namespace

HINSTANCE ModuleInstance() { return g_instance; }
void SetModuleInstance(HINSTANCE instance) { g_instance = instance; }

void ModuleAddRef() { ::InterlockedIncrement(&g_count); }
void ModuleRelease() { ::InterlockedDecrement(&g_count); }
LONG ModuleCount() { return ::InterlockedCompareExchange(&g_count, 0, 0); }

bool StartModuleThread(DWORD(WINAPI* function)(void*), void* argument) {
    HMODULE self = nullptr;
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              reinterpret_cast<LPCSTR>(&RunModuleThread), &self))
        return false;
    Thread_Start* start = new Thread_Start{function, argument, self};
    HANDLE thread = ::CreateThread(nullptr, 0, RunModuleThread, start, 0, nullptr);
    if (!thread) {
        delete start;
        ::FreeLibrary(self);
        return false;
    }
    ::CloseHandle(thread);
    return true;
}

}  // namespace ils
