// DTKCustomStatusBar: owner-drawn panes with colours, alignment, bitmaps and cursors, and a
// child window in the first pane.
#include "dtk_custom_status_bar.h"

#include <algorithm>
#include <cstring>

// Draws status bar panes with their own colours, alignment, bitmap and cursor, and fits a child
// window into the first pane. SetIndicators has to come first: it makes one attribute record per
// pane and marks the parts as owner-drawn. SetPaneInfoEx then fills the records, which DrawItem
// and OnSetCursor read back. Whenever the bar is laid out or resized, FitPaneWindow matches the
// first pane and the child to each other.
IMPLEMENT_DYNAMIC(DTKCustomStatusBar, DTKStatusBar)

BEGIN_MESSAGE_MAP(DTKCustomStatusBar, DTKStatusBar)
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(SB_SETMINHEIGHT, OnSetMinHeightEx)
    ON_MESSAGE(WM_SETTEXT, OnSetTextEx)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParentEx)
    ON_WM_SIZE()
END_MESSAGE_MAP()

DTKCustomStatusBar::~DTKCustomStatusBar() {
    delete m_pString;
    delete[] m_pAttributes;
}

BOOL DTKCustomStatusBar::PreCreateWindow(CREATESTRUCT& cs) {
    // The style bit the program's own status bars are made with.
    cs.style |= 0x1000;
    return DTKStatusBar::PreCreateWindow(cs);
}

BOOL DTKCustomStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    const BOOL bResult = DTKStatusBar::SetIndicators(lpIDArray, nIDCount);
    // The old looks are dropped with the old panes. The pointer is cleared at once, so it stays
    // null if there are no panes or the allocation throws, and the destructor cannot delete the
    // array twice.
    delete[] m_pAttributes;
    m_pAttributes = nullptr;
    const int nPanes = GetPaneCount();
    if (nPanes > 0) {
        m_pAttributes = new DTKPaneAttributes[nPanes];
        // Zero flags mean that nothing has been set, so a new pane is drawn in the control's own
        // colours.
        std::memset(m_pAttributes, 0, sizeof(DTKPaneAttributes) * static_cast<size_t>(nPanes));
    }
    for (int i = 0; i < nPanes; ++i) {
        // The pane keeps its drawing type (borders, pop-out) and is drawn by the bar.
        const UINT nType = HIWORD(::SendMessageA(m_hWnd, SB_GETTEXTLENGTHA, static_cast<WPARAM>(i), 0));
        ::SendMessageA(m_hWnd, SB_SETTEXTA, static_cast<WPARAM>(i) | nType | SBT_OWNERDRAW, 0);
    }
    return bResult;
}

const DTKPaneAttributes& DTKCustomStatusBar::GetPaneAttributes(int nIndex) const {
    if (!m_pAttributes || nIndex < 0 || nIndex >= GetPaneCount()) AfxThrowInvalidArgException();
    return m_pAttributes[nIndex];
}

void DTKCustomStatusBar::SetPaneInfoEx(const DTKPaneInfo& info, BOOL bResize) {
    const int nIndex = info.m_nIndex;
    const DTKPaneAttributes& attributes = GetPaneAttributes(nIndex);  // checks the index
    UINT nID, nStyle;
    int cxWidth;
    // The current values are read first, so whatever the mask leaves out is written back
    // unchanged.
    GetPaneInfo(nIndex, nID, nStyle, cxWidth);
    if (info.m_nMask & DTK_PANE_ID) nID = info.m_nID;
    if (info.m_nMask & DTK_PANE_STYLE) nStyle = info.m_nStyle;
    int cyNeeded = 0;
    if (info.m_nMask & DTK_PANE_WIDTH) {
        cxWidth = info.m_cxWidth;
    } else if (bResize && info.m_pBitmap && info.m_pBitmap->GetSafeHandle()) {
        BITMAP bm = {};
        info.m_pBitmap->GetBitmap(&bm);
        cxWidth = bm.bmWidth;
        if (GetPaneRect(nIndex).Height() < bm.bmHeight) cyNeeded = bm.bmHeight;
    }
    // The owner-draw bit is added every time, because a style from the caller may lack it and the
    // control would then draw the text itself instead of calling DrawItem.
    SetPaneInfo(nIndex, nID, nStyle | SBPS_OWNERDRAW, cxWidth);
    if (info.m_nMask & DTK_PANE_TEXT) SetPaneText(nIndex, info.m_strText, FALSE);

    // The checked reference is const; its offset in the array, which is nIndex again, gives the
    // writable record.
    DTKPaneAttributes& pane = m_pAttributes[&attributes - m_pAttributes];
    if (info.m_nMask & DTK_PANE_ALIGN) pane.nAlign = info.m_nAlign;
    if (info.m_nMask & DTK_PANE_TEXTCOLOR) pane.clrText = info.m_clrText;
    if (info.m_nMask & DTK_PANE_BKCOLOR) pane.clrBackground = info.m_clrBackground;
    if (info.m_nMask & DTK_PANE_BITMAP) pane.pBitmap = info.m_pBitmap;
    if (info.m_nMask & DTK_PANE_CURSOR) pane.hCursor = info.m_hCursor;
    // Flags are only added here, so a look once given stays until SetIndicators starts afresh. The
    // mask keeps the id, style, width and text bits out.
    pane.nFlags |= info.m_nMask & DTK_PANE_ATTRIBUTES;

    if (bResize && cyNeeded > 0) {
        int borders[3] = {0, 0, 0};
        ::SendMessageA(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
        // The minimum height covers the bitmap and the border above and below: 32 with a vertical
        // border of 2 asks for 36.
        SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(cyNeeded + 2 * borders[1]));
        RelayoutParent();
    }
    const CRect rect = GetPaneRect(nIndex);
    InvalidateRect(&rect, TRUE);
}

CRect DTKCustomStatusBar::GetPaneRect(int nIndex) const {
    int rights[kMaxParts];
    const int nParts = static_cast<int>(::SendMessageA(m_hWnd, SB_GETPARTS, kMaxParts, reinterpret_cast<LPARAM>(rights)));
    // The control reports at most kMaxParts right edges into the array.
    if (nIndex < 0 || nIndex >= std::min(nParts, kMaxParts)) AfxThrowInvalidArgException();
    int borders[3] = {0, 0, 0};  // horizontal, vertical, between panes
    ::SendMessageA(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rect;
    // With right edges 100 and 200 and a gap of 2, pane 1 runs from 102 to 200.
    rect.left = nIndex == 0 ? borders[0] : rights[nIndex - 1] + borders[2];
    // The control reports -1 for a part that stretches to the window's right edge.
    rect.right = rights[nIndex] == -1 ? rectClient.right - borders[0] : rights[nIndex];
    rect.top = borders[1];
    rect.bottom = std::max<LONG>(0, rectClient.bottom - borders[1] + 1);
    return rect;
}

int DTKCustomStatusBar::PaneFromPoint(CPoint point) const {
    // Without an array the message just returns the number of parts. The cap matters because
    // GetPaneRect throws for an index beyond kMaxParts.
    const int nParts = std::min(kMaxParts, static_cast<int>(::SendMessageA(m_hWnd, SB_GETPARTS, 0, 0)));
    for (int i = 0; i < nParts; ++i)
        if (GetPaneRect(i).PtInRect(point)) return i;
    return -1;
}

void DTKCustomStatusBar::SetPaneWindow(CWnd* pWnd) {
    // The pointer is kept even if the window or the panes do not exist yet; a later layout fits
    // the child in.
    m_pPaneWindow = pWnd;
    if (!pWnd || !pWnd->m_hWnd || GetPaneCount() == 0) return;
    // It takes the first pane's place and height at once; later layouts keep it there.
    const CRect rect = GetPaneRect(0);
    pWnd->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RelayoutParent();
}

void DTKCustomStatusBar::RelayoutParent() {
    CWnd* pParent = GetParentFrame();
    // A bar whose parent is not in a frame window, such as one in a dialog, falls back to its
    // direct parent.
    if (!pParent) pParent = GetParent();
    if (!pParent || !pParent->m_hWnd) return;
    CRect rect;
    pParent->GetWindowRect(&rect);
    // Sent rather than posted, so the new layout is in place on return and SetPaneInfoEx can read
    // the pane's new rectangle.
    pParent->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.Width(), rect.Height()));
}

// ---- Drawing ---------------------------------------------------------------------------------------

void DTKCustomStatusBar::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    const int nIndex = static_cast<int>(lpDIS->itemID);
    if (nIndex < 0 || nIndex >= GetPaneCount() || !m_pAttributes) return;
    // The pane under the child window is the child's to show.
    if (m_pPaneWindow && nIndex == 0) return;
    if (GetPaneStyle(nIndex) & SBPS_DISABLED) return;
    const DTKPaneAttributes& pane = m_pAttributes[nIndex];
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const CRect rect(lpDIS->rcItem);
    // A pane with a bitmap shows it unscaled from the top left corner and skips its text. If the
    // flag is set but the bitmap is null or has no handle, the text is drawn.
    if ((pane.nFlags & DTK_PANE_BITMAP) && pane.pBitmap && pane.pBitmap->GetSafeHandle()) {
        BITMAP bm = {};
        pane.pBitmap->GetBitmap(&bm);
        CDC dcMem;
        dcMem.CreateCompatibleDC(pDC);
        CBitmap* pOld = dcMem.SelectObject(pane.pBitmap);
        pDC->BitBlt(rect.left, rect.top, bm.bmWidth, bm.bmHeight, &dcMem, 0, 0, SRCCOPY);
        // The bitmap belongs to the caller and must be out of the memory DC before that DC is
        // destroyed.
        dcMem.SelectObject(pOld);
        return;
    }
    const CString text = GetPaneText(nIndex);
    // The DC is the control's, so the mode, colours and alignment are saved here and put back
    // after the text.
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOldText = pDC->GetTextColor();
    const COLORREF clrOldBk = pDC->GetBkColor();
    const UINT nOldAlign = pDC->GetTextAlign();
    if (pane.nFlags & DTK_PANE_TEXTCOLOR) pDC->SetTextColor(pane.clrText);
    UINT nOptions = 0;
    if (pane.nFlags & DTK_PANE_BKCOLOR) {
        pDC->SetBkColor(pane.clrBackground);
        // ETO_OPAQUE fills the whole pane with the background colour, although the transparent
        // mode leaves the text cells themselves unfilled.
        nOptions = ETO_OPAQUE;
    }
    int x = rect.left + 1;
    if (pane.nFlags & DTK_PANE_ALIGN) {
        pDC->SetTextAlign(pane.nAlign);
        // TA_CENTER contains the TA_RIGHT bit, so it is compared in full and tested first. In a
        // pane from 100 to 200 the text is placed from 150 when centred, 199 when right-aligned
        // and 101 otherwise.
        if ((pane.nAlign & TA_CENTER) == TA_CENTER)
            x = (rect.left + rect.right) / 2;
        else if (pane.nAlign & TA_RIGHT)
            x = rect.right - 1;
    }
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(pDC->GetSafeHdc(), &tm);
    const int y = rect.top + (rect.Height() - tm.tmHeight) / 2;
    pDC->ExtTextOut(x, y, nOptions, &rect, text, text.GetLength(), nullptr);
    pDC->SetTextAlign(nOldAlign);
    pDC->SetBkColor(clrOldBk);
    pDC->SetTextColor(clrOldText);
    pDC->SetBkMode(nOldMode);
}

// ---- Window messages ---------------------------------------------------------------------------------

BOOL DTKCustomStatusBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCLIENT && m_pAttributes) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        const int nIndex = PaneFromPoint(point);
        // The index comes from the control's parts while the array is sized by the pane count, so
        // it is checked against that count too.
        if (nIndex >= 0 && nIndex < GetPaneCount() && (m_pAttributes[nIndex].nFlags & DTK_PANE_CURSOR) &&
            m_pAttributes[nIndex].hCursor) {
            ::SetCursor(m_pAttributes[nIndex].hCursor);
            return TRUE;
        }
    }
    return DTKStatusBar::OnSetCursor(pWnd, nHitTest, message);
}

LRESULT DTKCustomStatusBar::OnSetFont(WPARAM, LPARAM) {
    // The control must have the new font before the frame asks for the bar's height.
    const LRESULT lResult = Default();
    // The bar's height follows the font.
    RelayoutParent();
    return lResult;
}

LRESULT DTKCustomStatusBar::OnSetMinHeightEx(WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = DTKStatusBar::OnSetMinHeight(wParam, lParam);
    m_nMinHeightSet = static_cast<int>(wParam);
    return lResult;
}

LRESULT DTKCustomStatusBar::OnSetTextEx(WPARAM wParam, LPARAM lParam) {
    // The child window covers the prompts' pane.
    if (m_pPaneWindow) return 0;
    return DTKStatusBar::OnSetText(wParam, lParam);
}

LRESULT DTKCustomStatusBar::OnSizeParentEx(WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = OnSizeParent(wParam, lParam);
    FitPaneWindow();
    return lResult;
}

void DTKCustomStatusBar::OnSize(UINT nType, int cx, int cy) {
    DTKStatusBar::OnSize(nType, cx, cy);
    // The frame's layout moves the bar after asking it for its size: the child follows the
    // pane as it is now.
    FitPaneWindow();
}

void DTKCustomStatusBar::FitPaneWindow() {
    if (!m_pPaneWindow || !m_pPaneWindow->m_hWnd || GetPaneCount() == 0) return;
    // The first pane reaches the child's right edge; the child is as tall as the pane.
    CRect rectChild;
    m_pPaneWindow->GetWindowRect(&rectChild);
    ScreenToClient(&rectChild);
    CRect rectClient;
    GetClientRect(&rectClient);
    DTKPaneInfo info;
    info.m_nIndex = 0;
    // The width is measured from the client area's left edge, not the child's: a child from 2 to
    // 152 gives 152.
    info.m_cxWidth = rectChild.right - rectClient.left;
    info.m_nMask = DTK_PANE_WIDTH;
    // With a width and no bitmap, SetPaneInfoEx does not call RelayoutParent, so fitting during a
    // layout does not start another one.
    SetPaneInfoEx(info, TRUE);
    const CRect rectPane = GetPaneRect(0);
    // Only the height changes; the child keeps its position and its width.
    m_pPaneWindow->SetWindowPos(nullptr, 0, 0, rectChild.Width(), rectPane.Height(),
                                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
