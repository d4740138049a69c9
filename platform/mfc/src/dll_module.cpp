// The class library inside a DLL: its start and end with the DLL (see afx_winapp.h).
#include "afx_entry_guard.h"
#include "module_cleanup.h"
#include "thread_state.h"
#include "wnd_access.h"
#include "wnd_owners.h"

// Process attach sets up the module state and starts the application object, and process detach
// undoes this, both inside the loader guard. The DLL's handle is stored before InitInstance runs,
// and that call's result becomes the attach result. Detach goes from ExitInstance to leftover
// windows, then thread state and module resources.
BOOL AFXAPI AfxDllInit(HINSTANCE hInstDll) {
    KvModuleState* module = KvGetModuleState();
    module->hCurrentInstanceHandle = hInstDll;
    module->hCurrentResourceHandle = hInstDll;
    CWinApp* pApp = module->pCurrentWinApp;
    // A DLL without an application object still attaches successfully.
    if (!pApp) return TRUE;
    pApp->m_hInstance = hInstDll;
    pApp->SetCurrentHandles();
    return pApp->InitInstance();
}

void AFXAPI AfxDllTerm() {
    if (CWinApp* pApp = AfxGetApp()) pApp->ExitInstance();
    // A window whose procedure is this DLL's AfxWndProc would call into unloaded code.
    const auto windows = kv_wnd_owners::TakeAll();
    if (!windows.empty()) KvReportMisuse("windows of the DLL are still open as it is unloaded");
    for (const auto& window : windows) {
        // The saved procedure goes back into the window, or DefWindowProcA when none was saved; it
        // must be read before it is cleared below.
        WNDPROC pfnOwn = KvWndAccess::SuperProc(window.second);
        ::SetWindowLongPtrA(window.first, GWLP_WNDPROC,
                            reinterpret_cast<LONG_PTR>(pfnOwn ? pfnOwn : &::DefWindowProcA));
        KvWndAccess::SuperProc(window.second) = nullptr;
        window.second->m_hWnd = nullptr;
    }
    KvFreeThreadState();
    KvReleaseModuleResources();
}

BOOL AFXAPI AfxDllMain(HINSTANCE hInstDll, DWORD dwReason, LPVOID) {
    return KvGuardLoaderCallback([&]() -> BOOL {
        if (dwReason == DLL_PROCESS_ATTACH) return AfxDllInit(hInstDll);
        if (dwReason == DLL_PROCESS_DETACH) AfxDllTerm();
        // Thread attach and detach do no work here.
        return TRUE;
    });
}
