// Windowing part of the class-library layer. So far: message boxes and string formatting.
#pragma once

#include "afx.h"

// String resource shown when an exception has no text of its own.
#define AFX_IDP_NO_ERROR_AVAILABLE 0xF022

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
