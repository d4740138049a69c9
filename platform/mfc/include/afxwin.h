// Windowing part of the class-library layer: message boxes, command targets and message
// maps, windows, menus, drawing, threads and the application object.
#pragma once

#include "afx.h"
#include "afx_geometry.h"
#include "afxres.h"
#include "afx_msgmap.h"
#include "afx_cmdtarget.h"
#include "afx_gdi.h"
#include "afx_dib.h"
#include "afx_dc.h"
#include "afx_menu.h"
#include "afx_wnd.h"
#include "afx_wnd_msgmap.h"
#include "afx_winthread.h"
#include "afx_winapp.h"
#include "afx_wait_cursor.h"
#include "afx_help.h"
#include "afx_controls.h"
#include "afx_check_list_box.h"
#include "afx_user_exception.h"
#include "afxpriv.h"
#include "afx_ole_init.h"
#include "afx_entry_guard.h"

// String resource shown when an exception has no text of its own.
#define AFX_IDP_NO_ERROR_AVAILABLE 0xF022
// String resource shown when a window procedure let an exception escape.
#define AFX_IDP_INTERNAL_FAILURE 0xF108
// String resource shown when a command chosen from a menu failed.
#define AFX_IDP_COMMAND_FAILURE 0xF109

// Every message box of the program goes through AfxMessageBox, which hands it to one
// replaceable handler (tests install one that records the boxes and answers at once).
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// Shows string resource nIDPrompt (an empty text when the program has none); the help
// context defaults to the string's id.
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// Shows a box and returns the button pressed (IDOK, IDCANCEL, IDYES, ...). May be called on
// any thread.
typedef int(AFXAPI* KV_MESSAGE_BOX_HANDLER)(LPCTSTR lpszText, UINT nType, UINT nIDHelp);
// Installs the handler and returns the one it replaces; null restores the default, which
// shows a real box owned by the active window with KvGetMessageBoxCaption() as caption.
KV_MESSAGE_BOX_HANDLER AFXAPI KvSetMessageBoxHandler(KV_MESSAGE_BOX_HANDLER pfnHandler);
// The caption of the default boxes: the application's name, else the file name (without
// folder and extension) of the module this copy of the library serves (inside a DLL, the
// DLL's, never the host program's).
CString AFXAPI KvGetMessageBoxCaption();

// Loads string resource nIDS and replaces every "%1" (and "%2") in it by the given texts;
// a plain textual replacement, not the system's message formatting. A missing resource
// gives an empty string.
void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
