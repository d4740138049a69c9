// LoadSysColorBitmap: the class library's reader of toolbar images, for one named resource.
#include "dtk_sys_color_bitmap.h"

#include <afx_dib.h>

BOOL LoadSysColorBitmap(CBitmap& bitmap, LPCTSTR lpszResourceName) {
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, lpszResourceName, RT_BITMAP);
    if (!hRsrc) return FALSE;
    HBITMAP hBitmap = AfxLoadSysColorBitmap(hInst, hRsrc);
    if (!hBitmap) return FALSE;
    bitmap.DeleteObject();
    return bitmap.Attach(hBitmap);
}
