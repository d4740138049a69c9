// DTKStdBtn: a button of the customisable toolbar. A plain object (no window of its own) that
// knows its command id, image, state and place inside its bar, draws itself through the bar's
// paint cache and answers the press protocol the bar drives from its mouse handlers.
//
// DTKPaintCache: the drawing resources the buttons of one bar (or of every bar of a toolbar
// manager) share: three memory device contexts and the 8 x 8 pattern brush of the checked
// look.
#pragma once

#include <afxext.h>

#include "dtk_sys_color_bitmap.h"

class DTKCustomToolBar;

// Button state bits.
#define DTKBS_SEPARATOR     0x00000001u
#define DTKBS_CHECKSTYLE    0x00000002u
#define DTKBS_CHECKED       0x00010000u
#define DTKBS_PRESSED       0x00020000u
#define DTKBS_DISABLED      0x00040000u
#define DTKBS_INDETERMINATE 0x00100000u
#define DTKBS_WRAP          0x00200000u
#define DTKBS_SELECTED      0x01000000u
#define DTKBS_HOT           0x02000000u

// Extended bar style bits the buttons read (beside the control bar's EXBS_*): the flat look
// is EXBS_FLATBORDERS; with it, images drawn transparently over the bar's background.
#define EXBS_TRANSPARENT 0x1000

// Requests a button handles (HandleRequest).
#define DTK_BTNREQ_SETSTATE 1
struct DTKBtnStateChange {
    DWORD dwSet;
    DWORD dwClear;
};


class DTKPaintCache {
public:
    // Throws the resource exception when a context or the brush cannot be made.
    DTKPaintCache();
    // The face bitmaps leave their contexts before either goes.
    ~DTKPaintCache();
    DTKPaintCache(const DTKPaintCache&) = delete;
    DTKPaintCache& operator=(const DTKPaintCache&) = delete;

    // The checked look's brush in the current colours.
    void RebuildBrushes();

    // A face-sized colour bitmap selected into m_dcFace (grown as needed) and a monochrome one
    // into m_dcMono.
    void PrepareFace(CDC* pScreenDC, CSize size);

    CDC m_dcFace;    // the button is composed here
    CDC m_dcMono;    // the image's monochrome mask
    CDC m_dcImage;   // the bar's bitmap strip is selected here while drawing
    CBrush m_brChecked;

private:
    CBitmap m_bmFace;
    CBitmap m_bmMono;
    CSize m_sizeFace{0, 0};
    HGDIOBJ m_hOldFace = nullptr;
    HGDIOBJ m_hOldMono = nullptr;
};

class DTKStdBtn : public CObject {
    DECLARE_DYNAMIC(DTKStdBtn)
public:
    DTKStdBtn() = default;

    UINT m_nID = 0;         // 0 for a separator
    int m_nImage = 0;       // index in the bar's image strip
    DWORD m_nStyle = 0;     // DTKBS_*
    int m_x = -1;
    int m_y = -1;
    int m_cx = 23;
    int m_cy = 22;
    DTKCustomToolBar* m_pBar = nullptr;  // not owned

    BOOL IsSeparator() const { return (m_nStyle & DTKBS_SEPARATOR) != 0; }
    CRect GetRect() const { return CRect(m_x, m_y, m_x + m_cx, m_y + m_cy); }
    // Inside the rectangle, its right and bottom edges included.
    BOOL HitTest(CPoint point) const {
        return point.x >= m_x && point.x <= m_x + m_cx && point.y >= m_y && point.y <= m_y + m_cy;
    }

    // ---- Overridables -----------------------------------------------------------------------------
    virtual void SetPos(int x, int y);
    virtual void Invalidate(BOOL bErase);
    // The second argument is not read.
    virtual void Attach(DTKCustomToolBar* pBar, void* pUnused);
    virtual void Draw(CDC* pDC, DTKPaintCache* pCache);
    // FALSE for a disabled button; otherwise the button is pressed.
    virtual BOOL BtnPressDown(CPoint point);
    virtual void BtnPressMouseMove(CPoint point);
    virtual void BtnPressCancel();
    // The command to carry out (0 for none); a check-style button toggles every button of its
    // id in its bar (or, with a toolbar manager, in every bar of the manager).
    virtual UINT BtnPressUp(CPoint point);
    virtual void BarStyleChanged(DWORD dwStyle);
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;
    virtual void HandleRequest(UINT nCode, void* pData);
    virtual void ImagesChanged();
    // The data the bar saves with the button; the plain button has none.
    virtual void GetBtnInfo(BYTE* pnLength, BYTE** ppData);
    virtual void SetBtnInfo(BYTE nLength, const BYTE* pData);
    virtual void DrawFace(CDC* pDC, DTKPaintCache* pCache, const CRect& rect);
    virtual void DrawDisabled(DTKPaintCache* pCache, const CRect& rect);
    virtual void DrawChecked(DTKPaintCache* pCache, const CRect& rect);
    virtual void DrawIndeterminate(DTKPaintCache* pCache, const CRect& rect);
    virtual void DrawSelected(CDC* pDC, const CRect& rect);

protected:
    // Where the image lies in the face (pressed or checked: one pixel down and right).
    CPoint ImageOffset() const;
    // The image's mask in pCache->m_dcMono: 0 where the image draws, 1 over its background
    // (the face and highlight colours); the strip is in pCache->m_dcImage.
    void BuildMask(DTKPaintCache* pCache, const CRect& rect, BOOL bHighlightToo);
    void DrawSeparator(CDC* pDC);
};
