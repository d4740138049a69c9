// DTKBitmapButton and DTKMenuButton: the picture, reloaded in the system's colours.
#include "dtk_bitmap_button.h"

#include "dtk_sys_color_bitmap.h"

// Keeps the id or the name of the resource beside the picture, because the picture has to be made
// again when the system colours change. SetBitmap notes which of the two applies and calls Reload,
// OnSysColorChange calls the same Reload, and DrawContent draws what m_bitmap then holds.
IMPLEMENT_DYNAMIC(DTKBitmapButton, DTKOwnerDrawButton)
IMPLEMENT_DYNAMIC(DTKMenuButton, DTKBitmapButton)

BEGIN_MESSAGE_MAP(DTKBitmapButton, DTKOwnerDrawButton)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL DTKBitmapButton::SetBitmap(LPCTSTR lpszResourceName) {
    if (IS_INTRESOURCE(lpszResourceName)) {
        m_nIDResource = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszResourceName));
        m_strResourceName.Empty();
    } else {
        // Reload asks for the id first, so 0 is what makes it turn to the name.
        m_nIDResource = 0;
        m_strResourceName = lpszResourceName;
    }
    const BOOL bOk = Reload();
    // A picture may be set before the button's window exists.
    if (m_hWnd) Invalidate();
    return bOk;
}

BOOL DTKBitmapButton::Reload() {
    if (m_nIDResource) return LoadSysColorBitmap(m_bitmap, MAKEINTRESOURCE(m_nIDResource));
    if (!m_strResourceName.IsEmpty()) return LoadSysColorBitmap(m_bitmap, m_strResourceName);
    return FALSE;
}

void DTKBitmapButton::OnSysColorChange() {
    DTKOwnerDrawButton::OnSysColorChange();
    Reload();
    Invalidate();
}

void DTKBitmapButton::OnSize(UINT nType, int cx, int cy) {
    DTKOwnerDrawButton::OnSize(nType, cx, cy);
    RecalcLayout();
}

void DTKBitmapButton::DrawContent(CDC* pDC, const CRect& rectInside, BOOL, BOOL bDisabled) {
    BITMAP info = {};
    if (!m_bitmap.GetSafeHandle() || !m_bitmap.GetBitmap(&info)) return;
    // Centred; a disabled button shows it embossed.
    const int x = rectInside.left + (rectInside.Width() - info.bmWidth) / 2;
    // Half the spare height goes above: a picture 16 high in 20 starts 2 pixels down.
    const int y = rectInside.top + (rectInside.Height() - info.bmHeight) / 2;
    ::DrawStateA(pDC->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(m_bitmap.GetSafeHandle()), 0, x, y,
                 info.bmWidth, info.bmHeight, DST_BITMAP | (bDisabled ? DSS_DISABLED : DSS_NORMAL));
}
