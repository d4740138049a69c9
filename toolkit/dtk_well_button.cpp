// DTKWellButton: its colour, its pop-up and the colour dialog.
#include "dtk_well_button.h"

#include <afx_resource_exception.h>

#include "dtk_choose_color.h"
#include "dtk_popup_color_well.h"
#include <afx_window_handles.h>

// One stored colour feeds everything here: the swatch, the pop-up's starting colour and the
// dialog's. The pop-up and the dialog both deliver their choice as WM_DTK_WELLCOLOR, so a single
// handler stores it, repaints and informs the parent. The open pop-up is remembered by window
// handle and looked up anew each time it is needed.
IMPLEMENT_DYNAMIC(DTKWellButton, DTKOwnerDrawButton)

BEGIN_MESSAGE_MAP(DTKWellButton, DTKOwnerDrawButton)
    ON_MESSAGE(WM_DTK_WELLCOLOR, OnWellColor)
    ON_MESSAGE(WM_DTK_WELLOTHERCOLOR, OnWellOtherColor)
END_MESSAGE_MAP()

DTKWellButton::DTKWellButton() {
    // LOGPALETTE has room for one entry by itself, so no larger block is needed; the zeroed entry
    // makes the first colour black.
    LOGPALETTE palette = {};
    palette.palVersion = 0x300;
    palette.palNumEntries = 1;
    if (!m_palette.CreatePalette(&palette)) AfxThrowResourceException();
}

void DTKWellButton::SetColor(COLORREF colour) {
    PALETTEENTRY entry = {GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
    m_palette.SetPaletteEntries(0, 1, &entry);
    if (m_hWnd) Invalidate(FALSE);
}

COLORREF DTKWellButton::GetColor() const {
    PALETTEENTRY entry = {};
    m_palette.GetPaletteEntries(0, 1, &entry);
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

DTKPopupColorWell* DTKWellButton::GetOpenWell() const {
    // The handle is not cleared when the pop-up goes. A destroyed window is no longer in the
    // permanent map and gives null, and the cast rejects a window of another class.
    auto* pWell = DYNAMIC_DOWNCAST(DTKPopupColorWell, CWnd::FromHandlePermanent(m_hWndWell));
    return pWell && !pWell->IsClosing() ? pWell : nullptr;
}

void DTKWellButton::OnClicked() {
    if (GetOpenWell()) return;
    CRect rect;
    GetWindowRect(&rect);
    DTKPopupColorWell* pWell = DTKPopupColorWell::Open(this, CPoint(rect.left, rect.bottom), GetColor());
    m_hWndWell = pWell ? pWell->m_hWnd : nullptr;
}

void DTKWellButton::DrawContent(CDC* pDC, const CRect& rectInside, BOOL, BOOL bDisabled) {
    // The colour in a frame, and an arrow that says a choice opens below.
    const int cxArrow = 9;
    CRect rectSwatch = rectInside;
    rectSwatch.DeflateRect(3, 3);
    // For an inside 60 wide the swatch spans 3 to 45 and the arrow 49 to 56.
    rectSwatch.right -= cxArrow + 3;
    if (rectSwatch.Width() > 0 && rectSwatch.Height() > 0) {
        pDC->Draw3dRect(&rectSwatch, bDisabled ? m_clrShadow : m_clrFrame, bDisabled ? m_clrShadow : m_clrFrame);
        CRect rectFill = rectSwatch;
        rectFill.DeflateRect(1, 1);
        pDC->FillSolidRect(&rectFill, bDisabled ? m_clrFace : GetColor());
    }
    const int xArrow = rectInside.right - cxArrow - 2;
    const int yArrow = rectInside.top + rectInside.Height() / 2 - 2;
    const COLORREF clrArrow = bDisabled ? m_clrShadow : ::GetSysColor(COLOR_BTNTEXT);
    for (int i = 0; i < 4; ++i) pDC->FillSolidRect(xArrow + i, yArrow + i, 7 - 2 * i, 1, clrArrow);
}

LRESULT DTKWellButton::OnWellColor(WPARAM, LPARAM lParam) {
    const COLORREF colour = static_cast<COLORREF>(lParam);
    SetColor(colour);
    // Painted at once, so the new colour is on screen before the parent's handler runs.
    UpdateWindow();
    if (HWND hParent = KvGetParent(m_hWnd))
        ::SendMessageA(hParent, WM_DTK_WELLCOLOR, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(colour));
    return 0;
}

LRESULT DTKWellButton::OnWellOtherColor(WPARAM, LPARAM) {
    COLORREF colour = GetColor();
    if (DTKChooseColor(::GetAncestor(m_hWnd, GA_ROOT), GetColorDialogFlags(), colour))
        SendMessage(WM_DTK_WELLCOLOR, 0, static_cast<LPARAM>(colour));
    return 0;
}
