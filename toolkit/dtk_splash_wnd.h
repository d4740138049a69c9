// DTKSplashWnd: a bitmap of the program's resources shown in a borderless window centred on
// the screen, drawn with the bitmap's own palette, for a given time; it goes at the end of
// that time or at the first key press or mouse click (which it takes: the key is not passed
// on). Made with new; the window deletes its object when it goes. A bitmap whose header does
// not describe what the resource holds is refused (Create fails) rather than drawn from
// beyond the resource.
#pragma once

#include <afxwin.h>

class DTKSplashWnd : public CWnd {
public:
    // The timer that ends the display.
    static constexpr UINT_PTR kTimerId = 1245;

    // nIDBitmap: a bitmap resource of the program; nDisplayTime in milliseconds.
    DTKSplashWnd(UINT nIDBitmap, UINT nDisplayTime);
    // Deletes the palette and the bitmap.
    ~DTKSplashWnd() override;

    // Shows the window over pParentWnd (the program's main window when null; without one, a
    // tool window with no parent) and starts the display time. FALSE when the bitmap cannot
    // be read or drawn, or the window cannot be made; the caller then deletes the object.
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = WS_POPUP | WS_VISIBLE, DWORD dwExStyle = 0);

    // The end of the display (the timer, a key, a click) is caught here.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Draws the picture at the top-left of pDC with its palette (what painting shows).
    void DrawPicture(CDC* pDC);

    // ---- Implementation --------------------------------------------------------------------------
    CBitmap m_bitmap;
    int m_nWidth = 0;
    int m_nHeight = 0;
    WORD m_nIDBitmap;
    UINT_PTR m_nTimer = 0;
    UINT m_nDisplayTime;
    CPalette m_palette;

protected:
    // The bitmap resource's bytes, null when it cannot be found.
    const void* FindBitmapBytes(DWORD* pcbData) const;
    // Takes the timer and the window away and deletes the object.
    void EndDisplay();

    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
