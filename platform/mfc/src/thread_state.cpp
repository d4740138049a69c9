#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "afx_entry_guard.h"
#include "module_cleanup.h"
#include "thread_state.h"
#include "wnd_owners.h"

namespace {

thread_local KvThreadState* t_state = nullptr;

// Poisoned temporaries of the calling thread: destroyed objects whose memory is kept until
// the thread ends, so that it is not handed to another object meanwhile.
thread_local std::vector<void*>* t_poisoned = nullptr;

std::atomic<bool> g_bPoisonTemporaries{false};

const unsigned char kPoisonByte = 0xDD;

// Ends a temporary object whose handle was already taken away: deleted, or, with poisoning
// on, destroyed, overwritten with the poison byte and kept.
template <class T>
void EndTemporary(T* p) {
    if (!g_bPoisonTemporaries.load()) {
        delete p;
        return;
    }
    const size_t size = static_cast<size_t>(p->GetRuntimeClass()->m_nObjectSize);
    p->~T();
    std::memset(static_cast<void*>(p), kPoisonByte, size);
    if (!t_poisoned) t_poisoned = new std::vector<void*>;
    t_poisoned->push_back(p);
}

void FreePoisoned() {
    if (!t_poisoned) return;
    for (void* p : *t_poisoned) ::operator delete(p);
    delete t_poisoned;
    t_poisoned = nullptr;
}

CWnd* MakeTemporaryWnd(HWND h) {
    CWnd* p = new CWnd;
    p->m_hWnd = KvFullHandle(h);
    return p;
}
void DropTemporaryWnd(CWnd* p) {
    p->m_hWnd = nullptr;
    EndTemporary(p);
}

CMenu* MakeTemporaryMenu(HMENU h) {
    CMenu* p = new CMenu;
    p->m_hMenu = h;
    return p;
}
void DropTemporaryMenu(CMenu* p) {
    p->m_hMenu = nullptr;
    EndTemporary(p);
}

CDC* MakeTemporaryDC(HDC h) {
    CDC* p = new CDC;
    p->m_hDC = p->m_hAttribDC = h;
    return p;
}
void DropTemporaryDC(CDC* p) {
    p->m_hDC = p->m_hAttribDC = nullptr;
    EndTemporary(p);
}

// A temporary wrapper of the class that matches the handle, so that CPen::FromHandle and
// friends give objects of their own class.
CGdiObject* MakeTemporaryGdiObject(HGDIOBJ h) {
    CGdiObject* p;
    switch (::GetObjectType(h)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: p = new CPen; break;
    case OBJ_BRUSH: p = new CBrush; break;
    case OBJ_FONT: p = new CFont; break;
    case OBJ_BITMAP: p = new CBitmap; break;
    case OBJ_PAL: p = new CPalette; break;
    case OBJ_REGION: p = new CRgn; break;
    default: p = new CGdiObject; break;
    }
    p->m_hObject = h;
    return p;
}
void DropTemporaryGdiObject(CGdiObject* p) {
    p->m_hObject = nullptr;
    EndTemporary(p);
}

// Runs in every thread that ends (and at process end) while its thread-local variables are
// still there: frees the thread's state, which thread_local destructors would not do for
// threads the C runtime did not start.
void NTAPI KvThreadDetachCallback(PVOID, DWORD dwReason, PVOID) {
    KvGuardLoaderCallback([&] {
        if (dwReason == DLL_THREAD_DETACH) KvFreeThreadState();
        return TRUE;
    });
}

}  // namespace

extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK kv_mfc_thread_detach =
    KvThreadDetachCallback;

KvThreadState::KvThreadState()
    : windows(MakeTemporaryWnd, DropTemporaryWnd),
      menus(MakeTemporaryMenu, DropTemporaryMenu),
      dcs(MakeTemporaryDC, DropTemporaryDC),
      gdiObjects(MakeTemporaryGdiObject, DropTemporaryGdiObject) {}

KvThreadState::~KvThreadState() {
    delete pSocketArea;
    DeleteTemporaries();
    KvRemoveThreadHook(hHookCreation);
    KvRemoveThreadHook(hHookMsgFilter);
}

BOOL KvThreadState::FreeTemporariesUnlessLocked() {
    if (nTempMapLocks > 0) return FALSE;
    DeleteTemporaries();
    return TRUE;
}

void KvThreadState::DeleteTemporaries() {
    windows.DeleteTemporaries();
    menus.DeleteTemporaries();
    dcs.DeleteTemporaries();
    gdiObjects.DeleteTemporaries();
}

KvThreadState* KvGetThreadState() {
    if (!t_state) t_state = new KvThreadState;
    return t_state;
}

KvThreadState* KvPeekThreadState() { return t_state; }

void KvFreeThreadState() {
    KvThreadState* state = t_state;
    // The areas' objects (the socket window) still need the thread's state to go away.
    if (state && state->pSocketArea) {
        KvThreadArea* area = state->pSocketArea;
        state->pSocketArea = nullptr;
        delete area;
    }
    t_state = nullptr;
    delete state;
    FreePoisoned();
    // The thread's windows end with it; so do their entries.
    kv_wnd_owners::RemoveThread(::GetCurrentThreadId());
}

void AFXAPI AfxLockTempMaps() { ++KvGetThreadState()->nTempMapLocks; }

BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps) {
    KvThreadState* state = KvGetThreadState();
    if (state->nTempMapLocks > 0) --state->nTempMapLocks;
    return bDeleteTemps ? state->FreeTemporariesUnlessLocked() : FALSE;
}

BOOL AFXAPI KvFreeTempObjects() { return KvGetThreadState()->FreeTemporariesUnlessLocked(); }

BOOL AFXAPI KvPoisonFreedTemporaries(BOOL bPoison) { return g_bPoisonTemporaries.exchange(bPoison != FALSE); }

// The linker's symbol for the start of the image this code was linked into.
extern "C" IMAGE_DOS_HEADER __ImageBase;

HINSTANCE KvGetLibraryModule() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

KvModuleState* KvGetModuleState() {
    static KvModuleState state;
    return &state;
}
