// What the whole DLL shares: its instance handle and the count that says whether it may be
// unloaded.
#pragma once

#include <windows.h>

namespace ils {

HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);

// Live COM objects and server locks; the DLL may be unloaded only when the count is 0.
void ModuleAddRef();
void ModuleRelease();
LONG ModuleCount();

// Starts a thread of the component that keeps the DLL loaded until it ends: the thread
// function runs, then the thread frees its reference and exits in one step, so no code of
// the DLL runs after the DLL could be unloaded. False when the thread could not start.
bool StartModuleThread(DWORD(WINAPI* function)(void*), void* argument);

}  // namespace ils
