#pragma once

#include <windows.h>

// An entry point of a library loaded at run time, as the function type the caller names;
// null when the library lacks it (the caller then treats the service as missing).
template <class Fn>
Fn Osc_LibraryEntry(HMODULE library, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
}
