// What the whole shell extension shares: the count of its live COM objects (class factories
// and entry objects together), which decides whether the shell may unload it, and the entry
// of every function the shell calls: FhEntry runs the body through the DLL's entry guard (no
// exception reaches the shell; a failure gives E_OUTOFMEMORY or E_UNEXPECTED) with the
// extension's own resources current for the call.
#pragma once

#include <windows.h>

#include "kv_dll_entry_guard.h"

// Counted with interlocked operations: the shell calls from several threads.
void Fh_ObjectCreated();
void Fh_ObjectDestroyed();
LONG Fh_LiveObjectCount();

// The extension's module (for its icons and strings).
HINSTANCE Fh_Instance();
void Fh_SetInstance(HINSTANCE instance);

// Makes the extension's module the one resources are loaded from, for the life of the scope,
// and puts back what was current before.
class Fh_Module_State_Scope {
public:
    Fh_Module_State_Scope();
    ~Fh_Module_State_Scope();
    Fh_Module_State_Scope(const Fh_Module_State_Scope&) = delete;
    Fh_Module_State_Scope& operator=(const Fh_Module_State_Scope&) = delete;

private:
    HINSTANCE m_previous;
};

template <class Result, class Body>
Result FhEntry(const char* entry, const KvEntryFailure<Result>& failure, Body&& body) noexcept {
    return KvGuardEntry(entry, failure, [&]() -> Result {
        Fh_Module_State_Scope state;
        return body();
    });
}

template <class Body>
HRESULT FhComEntry(const char* entry, Body&& body) noexcept {
    return FhEntry(entry, kKvComEntryFailure, body);
}
