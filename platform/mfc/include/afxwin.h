// Windowing part of the class-library layer: message boxes, command targets and message
// maps, windows, menus, drawing, threads and the application object.
#pragma once

#include "afx.h"
#include "afx_geometry.h"
#include "afx_msgmap.h"
#include "afx_cmdtarget.h"
#include "afx_gdi.h"
#include "afx_dc.h"
#include "afx_menu.h"
#include "afx_wnd.h"
#include "afx_wnd_msgmap.h"
#include "afx_winthread.h"
#include "afx_winapp.h"
#include "afxpriv.h"

// String resource shown when an exception has no text of its own.
#define AFX_IDP_NO_ERROR_AVAILABLE 0xF022
// String resource shown when a window procedure let an exception escape.
#define AFX_IDP_INTERNAL_FAILURE 0xF108
// String resource shown when a command chosen from a menu failed.
#define AFX_IDP_COMMAND_FAILURE 0xF109

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
