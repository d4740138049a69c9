// What the class library keeps per thread and per process. Internal to the library.
#pragma once

#include "afxwin.h"
#include <vector>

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

    // The innermost creation waiting for its window in the creation hook (its outer ones
    // are chained through pOuter); the hook is installed while there is one.
    KvPendingCreation* pPendingCreation = nullptr;
    HHOOK hHookCreation = nullptr;

    HHOOK hHookMsgFilter = nullptr;  // hands system modal loops' messages to ProcessMessageFilter
    BOOL bOleInitialized = FALSE;    // AfxOleInit ran here; ended when the thread's work ends

    // Text returned by AfxRegisterWndClass.
    char szTempClassName[96] = {};

    // Frames that idle processing visits besides the main and active window (KvAddIdleFrame).
    std::vector<CWnd*> idleFrames;
    KvThreadArea* pSocketArea = nullptr;  // owned; made by the socket area on first use

    KvHandleMap<HWND, CWnd> windows;
    KvHandleMap<HMENU, CMenu> menus;
    KvHandleMap<HDC, CDC> dcs;
    KvHandleMap<HGDIOBJ, CGdiObject> gdiObjects;

    // AfxLockTempMaps minus AfxUnlockTempMaps: while positive, idle time keeps temporaries.
    int nTempMapLocks = 0;

    // Frees every temporary object of the thread (a kept one is poisoned or deleted).
    void DeleteTemporaries();
    // The same unless they are locked; TRUE when they were freed.
    BOOL FreeTemporariesUnlessLocked();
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
// The module (program or DLL) that this copy of the library is linked into.
HINSTANCE KvGetLibraryModule();

// Installs the message-filter hook on the calling thread (for CWinThread threads and the
// application's thread) / removes it.
void KvHookMessageFilter(KvThreadState* pState);
// Starts waiting for pending's window on the calling thread (installing the creation hook);
// FALSE when the hook cannot be installed. Each successful call is ended, innermost first.
BOOL KvBeginPendingCreation(KvPendingCreation* pending);
void KvEndPendingCreation(KvPendingCreation* pending);
void KvUnhookMessageFilter(KvThreadState* pState);
