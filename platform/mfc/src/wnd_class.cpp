// Registration of window classes for CWnd windows.
#include <cstdio>
#include "module_cleanup.h"
#include "thread_state.h"

BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass) {
    WNDCLASSA existing;
    // Registered already (by this or another thread): nothing to do.
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
    if (!::RegisterClassA(lpWndClass)) return FALSE;
    KvRecordWindowClass(lpWndClass->lpszClassName, lpWndClass->hInstance);
    return TRUE;
}

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    // The name says everything about the class, so equal requests share one class.
    char* name = KvGetThreadState()->szTempClassName;
    HINSTANCE hInstance = AfxGetInstanceHandle();
    snprintf(name, sizeof KvGetThreadState()->szTempClassName, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(hInstance),
             nClassStyle, static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));

    WNDCLASSA wc = {};
    wc.style = nClassStyle;
    // The creation hook puts the class library's procedure in front of this one.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInstance;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = name;
    return AfxRegisterClass(&wc) ? name : nullptr;
}
