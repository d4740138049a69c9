// Help through the system's help engine (WinHelp), the way every help request of the program
// goes: windows ask with CWnd::WinHelp (the help file of the application, the window's
// top-level window as the help's owner), the application with CWinApp::WinHelp (its main
// window). Each request is handed to one replaceable handler, so tests record the requests
// instead of starting the help engine.
#pragma once

#include <windows.h>

#include "afx_object.h"

// Carries out one help request: hWndMain owns the help window, lpszHelpFile is the
// application's help file (null when it has none), nCmd and dwData as for the system's
// WinHelp. TRUE when the help was shown. May be called on any thread.
typedef BOOL(AFXAPI* KV_WIN_HELP_HANDLER)(HWND hWndMain, LPCTSTR lpszHelpFile, UINT nCmd, DWORD_PTR dwData);
// Installs the handler and returns the one it replaces; null restores the default, which
// calls the system's WinHelp.
KV_WIN_HELP_HANDLER AFXAPI KvSetWinHelpHandler(KV_WIN_HELP_HANDLER pfnHandler);

// The Help command (a Help button, the Help menu item) routed like any other command.
#ifndef ID_HELP
#define ID_HELP 0xE146
#endif
