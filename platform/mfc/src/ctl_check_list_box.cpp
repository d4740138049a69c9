// CCheckListBox: items with check boxes in an owner-drawn list box. Each item's item data
// points at its state (check, enabled, the program's own item data); the list box's item-data
// messages are answered with the program's part, so the state stays out of its sight.
#include "afxwin.h"
#include "afx_window_handles.h"

// Keeps a check value and an enabled flag for each row of an owner-drawn list box. Every string
// added through WindowProc gets a heap-allocated ItemState, whose pointer is stored in the list
// box's item data. Clicks and the space bar reach ToggleByUser, which changes the state, repaints
// the box and notifies the parent, while DrawItem paints from the same state. States must be freed
// before the list box drops its items, because their pointers can only be reached through the item
// index.
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

struct CCheckListBox::ItemState {
    // 0 is unchecked, 1 is checked and 2 is the indeterminate third state.
    int nCheck = 0;
    BOOL bEnabled = TRUE;
    DWORD_PTR dwUserData = 0;
};

CCheckListBox::~CCheckListBox() = default;

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The fixed style gives all rows one height from MeasureItem. LBS_HASSTRINGS is forced because
    // an owner-drawn list box without it stores the string pointer as item data, the slot that
    // holds the ItemState.
    dwStyle &= ~LBS_OWNERDRAWVARIABLE;
    return CListBox::Create(dwStyle | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, rect, pParentWnd, nID);
}

void CCheckListBox::SetCheckStyle(UINT nStyle) {
    if (nStyle == BS_CHECKBOX || nStyle == BS_AUTOCHECKBOX || nStyle == BS_3STATE || nStyle == BS_AUTO3STATE)
        m_nStyle = nStyle;
}

CCheckListBox::ItemState* CCheckListBox::StateOf(int nIndex) const {
    // An item whose data is still 0 also gives nullptr, so callers must handle a row without a
    // state.
    if (!m_hWnd || nIndex < 0) return nullptr;
    // The list box's own item data, not the program's part this class answers with.
    const LRESULT data = ::CallWindowProcA(m_pfnSuper ? m_pfnSuper : ::DefWindowProcA, m_hWnd, LB_GETITEMDATA, nIndex, 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<ItemState*>(data);
}

void CCheckListBox::AttachState(int nIndex) {
    ItemState* pState = new ItemState;
    // Goes straight to the original window procedure. A sent LB_SETITEMDATA would land in this
    // class's own case, which needs a state to exist already.
    if (::CallWindowProcA(m_pfnSuper, m_hWnd, LB_SETITEMDATA, nIndex, reinterpret_cast<LPARAM>(pState)) == LB_ERR)
        delete pState;
}

void CCheckListBox::FreeState(int nIndex) {
    ItemState* pState = StateOf(nIndex);
    if (!pState) return;
    ::CallWindowProcA(m_pfnSuper, m_hWnd, LB_SETITEMDATA, nIndex, 0);
    // The item's pointer has been cleared by now, so a later StateOf finds nullptr and not freed
    // memory.
    delete pState;
}

void CCheckListBox::FreeAllStates() {
    const int nCount = GetCount();
    for (int i = 0; i < nCount; ++i) FreeState(i);
}

void CCheckListBox::SetCheck(int nIndex, int nCheck) {
    ItemState* pState = StateOf(nIndex);
    // Values outside 0 to 2 are ignored. Unlike ToggleByUser, this works on disabled items and
    // sends no notification.
    if (!pState || nCheck < 0 || nCheck > 2) return;
    pState->nCheck = nCheck;
    InvalidateRect(CheckRect(nIndex), FALSE);
}

int CCheckListBox::GetCheck(int nIndex) const {
    const ItemState* pState = StateOf(nIndex);
    return pState ? pState->nCheck : 0;
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled) {
    ItemState* pState = StateOf(nIndex);
    if (!pState) return;
    pState->bEnabled = bEnabled;
    CRect rect;
    // The whole row is repainted, since the text colour depends on the enabled flag as well as the
    // box.
    if (SendMessage(LB_GETITEMRECT, nIndex, reinterpret_cast<LPARAM>(&rect)) != LB_ERR) InvalidateRect(rect, FALSE);
}

BOOL CCheckListBox::IsEnabled(int nIndex) const {
    const ItemState* pState = StateOf(nIndex);
    return pState ? pState->bEnabled : FALSE;
}

CRect CCheckListBox::OnGetCheckPosition(CRect, CRect rectCheckBox) { return rectCheckBox; }

CRect CCheckListBox::CheckRect(int nIndex) {
    CRect rectItem;
    if (SendMessage(LB_GETITEMRECT, nIndex, reinterpret_cast<LPARAM>(&rectItem)) == LB_ERR) return CRect();
    // The box is a square as wide as the row is high: a row from (0, 32) to (120, 48) gives (0,
    // 32) to (16, 48). DrawItem builds the same square and passes it through OnGetCheckPosition
    // too, so an override moves the picture and the click area together.
    const int nSide = rectItem.Height();
    CRect rectCheck(rectItem.left, rectItem.top, rectItem.left + nSide, rectItem.top + nSide);
    return OnGetCheckPosition(rectItem, rectCheck);
}

void CCheckListBox::ToggleByUser(int nIndex) {
    ItemState* pState = StateOf(nIndex);
    if (!pState || !pState->bEnabled) return;
    // The two-state style turns 1 into 0 and anything else into 1. The three-state style cycles 0,
    // 1, 2, 0. With the other styles a click changes nothing and the parent is not told.
    if (m_nStyle == BS_AUTOCHECKBOX)
        pState->nCheck = pState->nCheck == 1 ? 0 : 1;
    else if (m_nStyle == BS_AUTO3STATE)
        pState->nCheck = (pState->nCheck + 1) % 3;
    else
        return;
    InvalidateRect(CheckRect(nIndex), FALSE);
    // Sent after the state has changed, so a handler that calls GetCheck sees the new value.
    if (HWND hWndParent = KvGetParent(m_hWnd))
        ::SendMessageA(hWndParent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- Drawing ---------------------------------------------------------------------------------------

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    // The text's height, so that the box fits in a row.
    CDC* pDC = GetDC();
    if (!pDC) return;
    // A null font means the system font, which a fresh DC already has selected. A text height of
    // 13 gives a row of 15, and DrawItem insets the box by one pixel on each side.
    HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    HGDIOBJ hOld = hFont ? ::SelectObject(pDC->m_hDC, hFont) : nullptr;
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(pDC->m_hDC, &tm);
    if (hOld) ::SelectObject(pDC->m_hDC, hOld);
    ReleaseDC(pDC);
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(tm.tmHeight + 2);
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    const int nIndex = static_cast<int>(lpDrawItemStruct->itemID);
    // An empty list box can ask for its focus to be drawn with item -1, which has no row to paint.
    if (nIndex < 0) return;
    HDC hDC = lpDrawItemStruct->hDC;
    const CRect rectItem(lpDrawItemStruct->rcItem);
    const ItemState* pState = StateOf(nIndex);
    // A row without a state counts as disabled and is drawn grey and unchecked.
    const bool bEnabled = pState && pState->bEnabled && IsWindowEnabled();
    const bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;

    const int nSide = rectItem.Height();
    CRect rectCheck = OnGetCheckPosition(rectItem, CRect(rectItem.left, rectItem.top, rectItem.left + nSide, rectItem.bottom));
    CRect rectText(rectCheck.right, rectItem.top, rectItem.right, rectItem.bottom);

    ::FillRect(hDC, &rectCheck, ::GetSysColorBrush(COLOR_WINDOW));
    CRect rectBox = rectCheck;
    rectBox.DeflateRect(1, 1);
    UINT nState = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (pState && pState->nCheck == 1) nState |= DFCS_CHECKED;
    // Assigned, not or-ed, because the third state needs a different button type in place of
    // DFCS_BUTTONCHECK.
    if (pState && pState->nCheck == 2) nState = DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT;
    if (!bEnabled) nState |= DFCS_INACTIVE;
    ::DrawFrameControl(hDC, &rectBox, DFC_BUTTON, nState);

    ::FillRect(hDC, &rectText, ::GetSysColorBrush(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CString text;
    GetText(nIndex, text);
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOld =
        ::SetTextColor(hDC, ::GetSysColor(!bEnabled ? COLOR_GRAYTEXT : bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CRect rectLabel = rectText;
    rectLabel.left += 2;
    ::DrawTextA(hDC, text, text.GetLength(), &rectLabel, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetTextColor(hDC, crOld);
    ::SetBkMode(hDC, nOldMode);
    // Drawn last, since the background fill would otherwise cover it.
    if (lpDrawItemStruct->itemState & ODS_FOCUS) ::DrawFocusRect(hDC, &rectText);
}

// ---- Messages ---------------------------------------------------------------------------------------

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        const LRESULT nIndex = CListBox::WindowProc(message, wParam, lParam);
        // The returned index is used because a sorted list box chooses the position itself.
        // Negative results are errors and get no state.
        if (nIndex >= 0) AttachState(static_cast<int>(nIndex));
        return nIndex;
    }
    case LB_GETITEMDATA: {
        // Tells a bad index, which returns LB_ERR, from an existing row without a state, which
        // returns 0.
        if (::CallWindowProcA(m_pfnSuper, m_hWnd, LB_GETITEMDATA, wParam, 0) == LB_ERR) return LB_ERR;
        const ItemState* pState = StateOf(static_cast<int>(wParam));
        return pState ? static_cast<LRESULT>(pState->dwUserData) : 0;
    }
    case LB_SETITEMDATA: {
        ItemState* pState = StateOf(static_cast<int>(wParam));
        if (!pState) return LB_ERR;
        pState->dwUserData = static_cast<DWORD_PTR>(lParam);
        return 0;
    }
    case LB_DELETESTRING:
        // Must run before the base call, after which the index belongs to the next row.
        FreeState(static_cast<int>(wParam));
        break;
    case LB_RESETCONTENT:
    case WM_DESTROY:
        // Needs the item count and item data, so it runs while the list box still has its rows.
        FreeAllStates();
        break;
    case WM_LBUTTONDOWN:
    // The second of two quick clicks arrives as a double click, so it must toggle as well.
    case WM_LBUTTONDBLCLK: {
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        const LRESULT hit = SendMessage(LB_ITEMFROMPOINT, 0, lParam);
        const int nIndex = LOWORD(hit);
        // A nonzero high word means the point lies outside the client area, and the low word is
        // then only the nearest item. The click still goes on to the list box, which handles
        // selection and focus.
        if (HIWORD(hit) == 0 && CheckRect(nIndex).PtInRect(point)) ToggleByUser(nIndex);
        break;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            const int nCaret = static_cast<int>(SendMessage(LB_GETCARETINDEX));
            if (nCaret >= 0) ToggleByUser(nCaret);
            return 0;
        }
        break;
    case WM_CHAR:
        // The space bar changes the check; the list box would search for an item with it.
        if (wParam == VK_SPACE) return 0;
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
