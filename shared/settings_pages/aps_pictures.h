// The pictures of the pages (bitmap resources of the program): loaded once, kept for the
// life of the program, and shown in a page's picture control.
#pragma once

#include <windows.h>

// The bitmap resource; null when the program has none of that number.
HBITMAP Aps_Picture(UINT bitmapId);
// Shows the bitmap in the picture control (a static control of the bitmap style); nothing when
// there is no such control.
void Aps_ShowPicture(HWND control, UINT bitmapId);
