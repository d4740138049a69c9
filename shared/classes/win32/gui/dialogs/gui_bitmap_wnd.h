// Gui_Bitmap_Wnd: a static control that paints a bitmap resource centred in its client area,
// with the bitmap's own palette on palette displays. Dialogs subclass a static item of their
// template with it to show a picture.
#pragma once

#include <afxwin.h>

#include "classes/base/osc_hook.h"

class Gui_Bitmap_Wnd : public CStatic {
public:
    // transparent: the bitmap's background takes the dialog's colours (its three-dimensional
    // greys are mapped to the system's).
    Gui_Bitmap_Wnd(UINT bitmapId, bool transparent);

    UINT getBitmapId() const { return m_bitmapId; }
    // Where the bitmap is loaded from (none installed: the program's resources; tests install
    // theirs).
    static Osc_Hook<HMODULE>& ResourceModuleHook();

    // The top-left corner of a picture of that size centred in a client area of that size
    // (rounded towards zero, so a picture larger than the area starts left of or above it).
    static CPoint CentredOrigin(const CSize& client, const CSize& picture);
    // The bitmap's own colours as a logical palette when it has at most 256, else a halftone
    // palette; the caller owns it.
    static HPALETTE PaletteFor(HDC paint, HBITMAP bitmap);
    // Paints the bitmap centred in the client area on the context; on a display with a
    // palette the bitmap's palette is selected and realised first. What WM_PAINT does with
    // the window's own context and the display's answer.
    void paint(HDC dc, const CRect& client, bool displayHasPalette);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    WORD m_bitmapId;
    bool m_transparent;
};
