// CImageList: a list of equal-sized images (the common controls' image list), with the
// functions that show one of them under the cursor while something is dragged.
#pragma once

#include "afx_gdi.h"
#include "afx_dc.h"

#include <commctrl.h>

class CWnd;

class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)
public:
    HIMAGELIST m_hImageList = nullptr;

    CImageList() = default;
    // Destroys the list it still holds.
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // nFlags: ILC_COLOR* with ILC_MASK for lists drawn transparently.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // From a bitmap resource (through AfxGetResourceHandle) of images cx wide side by
    // side; crMask is the colour that shows as transparent.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    BOOL DeleteImageList();
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return GetSafeHandle(); }

    int GetImageCount() const;
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const;
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const;
    // Each Add returns the new image's index, -1 on failure.
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(HICON hIcon);
    // nImage -1 appends.
    int Replace(int nImage, HICON hIcon);
    // nImage -1 removes every image.
    BOOL Remove(int nImage);
    // A new icon of the image; the caller destroys it.
    HICON ExtractIcon(int nImage);
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    BOOL SetOverlayImage(int nImage, int nOverlay);

    // ---- Dragging an image over the screen ------------------------------------------------
    // Starts dragging image nImage with its hot spot at ptHotSpot (in the image); one drag
    // at a time in the whole process.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    static void PASCAL EndDrag();
    // Shows the drag image at the point (client coordinates of pWndLock, screen coordinates
    // for a null window) and locks that window's updates while it is shown.
    static BOOL PASCAL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL PASCAL DragLeave(CWnd* pWndLock);
    static BOOL PASCAL DragMove(CPoint pt);
    static BOOL PASCAL DragShowNolock(BOOL bShow);
    // Combines image nDrag with the cursor's drag image.
    BOOL SetDragCursorImage(int nDrag, CPoint ptHotSpot);
};
