// What this copy of the class library set up in the process on behalf of its module and must
// take down when the module ends (a DLL's AfxDllTerm): hooks on any thread, window classes
// registered with the module's instance. Any thread may record; one lock guards the record.
// Internal to the library.
#pragma once

#include <windows.h>

// Installs a hook on the calling thread and records it; null when the system refused.
HHOOK KvSetThreadHook(int idHook, HOOKPROC pfnHook);
// Removes a recorded hook (null does nothing).
void KvRemoveThreadHook(HHOOK hHook);
// Records a window class the library registered.
void KvRecordWindowClass(LPCSTR lpszClassName, HINSTANCE hInstance);
// Removes every recorded hook and unregisters every recorded class; returns how many hooks
// were still on.
int KvReleaseModuleResources();
