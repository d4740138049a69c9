// What the class library keeps per thread and per process. Internal to the library.
#pragma once

#include "afxwin.h"
#include "handle_map.h"

// What a later area of the library (sockets) keeps per thread. The core knows only this
// base: it deletes the area when the thread's state goes, before its window maps, while the
// thread's state can still be reached.
struct KvThreadArea {
    virtual ~KvThreadArea() = default;
};

// Per thread, made on first use and freed when the thread ends. Only its own thread
// touches it.
struct KvThreadState {
    KvThreadState();
    ~KvThreadState();

    CWinThread* pCurrentThread = nullptr;  // the thread object running here, if any

    // The message being handled (GetCurrentMessage, Default, reflection).
    MSG lastSentMsg = {};

    // Creation of a window through CWnd: the object waiting for its window handle, and
    // what its creation call passed, to recognise that window in the creation hook.
    CWnd* pWndInit = nullptr;
    HWND hWndInitParent = nullptr;
    HMENU hMenuInit = nullptr;
    LPVOID lpInitParam = nullptr;
    HHOOK hHookCreation = nullptr;

    HHOOK hHookMsgFilter = nullptr;
    BOOL bOleInitialized = FALSE;  // AfxOleInit ran here; ended when the thread's work ends  // hands system modal loops' messages to ProcessMessageFilter

    // Text returned by AfxRegisterWndClass.
    char szTempClassName[96] = {};

    KvThreadArea* pSocketArea = nullptr;  // owned; made by the socket area on first use

    KvHandleMap<HWND, CWnd> windows;
    KvHandleMap<HMENU, CMenu> menus;
    KvHandleMap<HDC, CDC> dcs;
    KvHandleMap<HGDIOBJ, CGdiObject> gdiObjects;

    void DeleteTemporaries();
};

// The calling thread's state, made when missing.
KvThreadState* KvGetThreadState();
// The calling thread's state, or null when it has none (so that destructors running late in
// a thread's or the process's life do not make a new one).
KvThreadState* KvPeekThreadState();
// Frees the calling thread's state (temporary objects included).
void KvFreeThreadState();

// Per process.
struct KvModuleState {
    CWinApp* pCurrentWinApp = nullptr;
    HINSTANCE hCurrentInstanceHandle = nullptr;
    HINSTANCE hCurrentResourceHandle = nullptr;
};
KvModuleState* KvGetModuleState();

// Installs the message-filter hook on the calling thread (for CWinThread threads and the
// application's thread) / removes it.
void KvHookMessageFilter(KvThreadState* pState);
void KvUnhookMessageFilter(KvThreadState* pState);
