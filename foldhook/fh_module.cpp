/*
 * Keeps the DLL's count of live objects and its module handle, and makes that module the current
 * source of resources for the life of a scope object.
 */
#include "fh_module.h"

#include <afxwin.h>

namespace {

volatile LONG g_liveObjects = 0;
HINSTANCE g_instance = nullptr;

}  // namespace

void Fh_ObjectCreated() { ::InterlockedIncrement(&g_liveObjects); }

void Fh_ObjectDestroyed() { ::InterlockedDecrement(&g_liveObjects); }

// Exchanging 0 for 0 leaves the count unchanged: an interlocked read.
LONG Fh_LiveObjectCount() { return ::InterlockedCompareExchange(&g_liveObjects, 0, 0); }

HINSTANCE Fh_Instance() { return g_instance; }

void Fh_SetInstance(HINSTANCE instance) { g_instance = instance; }

Fh_Module_State_Scope::Fh_Module_State_Scope() : m_previous(AfxGetResourceHandle()) {
    if (g_instance) AfxSetResourceHandle(g_instance);
}

Fh_Module_State_Scope::~Fh_Module_State_Scope() {
    if (m_previous) AfxSetResourceHandle(m_previous);
}
