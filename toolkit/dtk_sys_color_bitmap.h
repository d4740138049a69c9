// Toolbar and button images in the user's colours: a bitmap resource whose black, grey
// (128, 128, 128), light grey (192, 192, 192) and white become the system's button text,
// shadow, face and highlight colours.
#pragma once

#include <afxwin.h>

// Loads the bitmap resource lpszResourceName (RT_BITMAP, from the resource handle) into
// bitmap, whose old bitmap is deleted once the new one is made; FALSE when the resource, its
// data or the bitmap cannot be had, bitmap then unchanged (a bar drawing with it keeps a
// valid handle).
BOOL LoadSysColorBitmap(CBitmap& bitmap, LPCTSTR lpszResourceName);
