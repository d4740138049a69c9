// DTKOwnerDrawButton: its colours, its face and its click.
#include "dtk_owner_draw_button.h"

// Paints a push button from four stored system colours and turns a completed press into a call of
// OnClicked. The colours are loaded by the constructor and again when the system's change.
// DrawItem draws face, edges and focus, and leaves the inside to DrawContent, which a derived
// class can replace. Both release handlers judge the click first, let the base class act, and call
// OnClicked last.
IMPLEMENT_DYNAMIC(DTKOwnerDrawButton, CButton)

BEGIN_MESSAGE_MAP(DTKOwnerDrawButton, CButton)
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYUP()
END_MESSAGE_MAP()

DTKOwnerDrawButton::DTKOwnerDrawButton() { LoadColors(); }

void DTKOwnerDrawButton::LoadColors() {
    m_clrFace = ::GetSysColor(COLOR_BTNFACE);
    m_clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_clrHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_clrFrame = ::GetSysColor(COLOR_WINDOWFRAME);
}

void DTKOwnerDrawButton::OnSysColorChange() {
    CButton::OnSysColorChange();
    LoadColors();
    Invalidate();
}

void DTKOwnerDrawButton::OnLButtonUp(UINT nFlags, CPoint point) {
    CRect rect;
    GetClientRect(&rect);
    // Read before the base call, which ends the pushed state and lets the mouse go. A press that
    // is dragged off the button and released outside fails the last test.
    const BOOL bClick = (GetState() & BST_PUSHED) && ::GetCapture() == m_hWnd && rect.PtInRect(point);
    CButton::OnLButtonUp(nFlags, point);
    // By now the base class has handled the release, so the parent has had its BN_CLICKED before
    // OnClicked runs.
    if (bClick) OnClicked();
}

void DTKOwnerDrawButton::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    const BOOL bClick = nChar == VK_SPACE && (GetState() & BST_PUSHED);
    CButton::OnKeyUp(nChar, nRepCnt, nFlags);
    if (bClick) OnClicked();
}

void DTKOwnerDrawButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rect(lpDrawItemStruct->rcItem);
    const BOOL bPushed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const BOOL bDisabled = (lpDrawItemStruct->itemState & ODS_DISABLED) != 0;
    const BOOL bFocus = (lpDrawItemStruct->itemState & ODS_FOCUS) != 0;
    pDC->FillSolidRect(&rect, m_clrFace);
    // A frame line, then the raised or sunken edge.
    pDC->Draw3dRect(&rect, bFocus ? m_clrFrame : m_clrHilite, m_clrFrame);
    // Each of the two deflations takes one pixel per side: a button of 75 by 23 leaves 71 by 19
    // for the content.
    rect.DeflateRect(1, 1);
    if (bPushed) {
        pDC->Draw3dRect(&rect, m_clrShadow, m_clrShadow);
    } else {
        pDC->Draw3dRect(&rect, m_clrHilite, m_clrShadow);
    }
    rect.DeflateRect(1, 1);
    CRect rectInside = rect;
    // Only the content shifts when pushed; the focus rectangle below is worked out from the
    // unshifted rect.
    if (bPushed) rectInside.OffsetRect(1, 1);
    DrawContent(pDC, rectInside, bPushed, bDisabled);
    if (bFocus) {
        CRect rectFocus = rect;
        rectFocus.DeflateRect(1, 1);
        pDC->DrawFocusRect(&rectFocus);
    }
}

void DTKOwnerDrawButton::DrawContent(CDC* pDC, const CRect& rectInside, BOOL, BOOL bDisabled) {
    CString text;
    GetWindowText(text);
    if (text.IsEmpty()) return;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(bDisabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    CFont* pFont = GetFont();
    CFont* pOld = pFont ? pDC->SelectObject(pFont) : nullptr;
    CRect rect = rectInside;
    pDC->DrawText(text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The device context is the caller's, so its former font goes back; pOld is null when the
    // button has no font set.
    if (pOld) pDC->SelectObject(pOld);
}
