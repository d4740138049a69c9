// Reading texts out of controls, shared by the control classes and the data exchange.
// Internal to the library.
#pragma once

#include "afx_string.h"

// The window's whole text.
CString KvWindowText(HWND hWnd);
// The text of item nIndex of a list box or combo box (LB_GETTEXTLEN/LB_GETTEXT or the CB_
// pair); empty for an index that has no item. The item's length is asked first, so the
// buffer always fits.
void KvListItemText(HWND hWnd, UINT nLengthMessage, UINT nTextMessage, int nIndex, CString& rString);
