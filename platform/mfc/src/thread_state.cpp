#include "thread_state.h"

namespace {

thread_local KvThreadState* t_state = nullptr;

CWnd* MakeTemporaryWnd(HWND h) {
    CWnd* p = new CWnd;
    p->m_hWnd = h;
    return p;
}
void DropTemporaryWnd(CWnd* p) {
    p->m_hWnd = nullptr;
    delete p;
}

CMenu* MakeTemporaryMenu(HMENU h) {
    CMenu* p = new CMenu;
    p->m_hMenu = h;
    return p;
}
void DropTemporaryMenu(CMenu* p) {
    p->m_hMenu = nullptr;
    delete p;
}

CDC* MakeTemporaryDC(HDC h) {
    CDC* p = new CDC;
    p->m_hDC = p->m_hAttribDC = h;
    return p;
}
void DropTemporaryDC(CDC* p) {
    p->m_hDC = p->m_hAttribDC = nullptr;
    delete p;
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
    delete p;
}

// Runs in every thread that ends (and at process end) while its thread-local variables are
// still there: frees the thread's state, which thread_local destructors would not do for
// threads the C runtime did not start.
void NTAPI KvThreadDetachCallback(PVOID, DWORD dwReason, PVOID) {
    if (dwReason == DLL_THREAD_DETACH) KvFreeThreadState();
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
    if (hHookCreation) ::UnhookWindowsHookEx(hHookCreation);
    if (hHookMsgFilter) ::UnhookWindowsHookEx(hHookMsgFilter);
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
}

KvModuleState* KvGetModuleState() {
    static KvModuleState state;
    return &state;
}
