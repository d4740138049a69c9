// DTKOwnerDrawButton: a push button the toolkit draws itself (BS_OWNERDRAW), in colours of its
// own that follow the system's, and that calls a virtual when it is clicked: on the Space
// key's release, or on the left button's release inside it while it is pushed and holds the
// mouse. The dialog's own BN_CLICKED still goes to the parent.
#pragma once

#include <afxwin.h>

class DTKOwnerDrawButton : public CButton {
    DECLARE_DYNAMIC(DTKOwnerDrawButton)
public:
    DTKOwnerDrawButton();

    COLORREF m_clrFace = 0;
    COLORREF m_clrShadow = 0;
    COLORREF m_clrHilite = 0;
    COLORREF m_clrFrame = 0;

    // Reads the colours from the system again.
    void LoadColors();

protected:
    // The click.
    virtual void OnClicked() {}
    // The face (pushed: sunken), the content, the focus rectangle.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // What the face shows inside rectInside.
    virtual void DrawContent(CDC* pDC, const CRect& rectInside, BOOL bPushed, BOOL bDisabled);

    afx_msg void OnSysColorChange();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);

    DECLARE_MESSAGE_MAP()
};
