// DTKControlBar: creation, docking, styles and sizes.
#include "dtk_control_bar.h"

#include <algorithm>

#include "dtk_aux_data.h"
#include "dtk_dock_bar.h"
#include "dtk_dock_context.h"
#include <afx_window_handles.h>

// Gives a dockable bar its window, its sizes and the placing of its children. The extended style
// in m_dwExStyle steers nearly all of it: SetExBarStyle changes it and has the frame lay out
// again. The frame then asks CalcDynamicLayout for a size, which comes from one of three
// remembered sizes, and the resulting WM_SIZE reaches OnSize, which moves the children.
// Proportional children depend on a table that BuildChildLayout measures and OnSize scales, so the
// children must exist before it is built.
IMPLEMENT_DYNAMIC(DTKControlBar, CControlBar)

BEGIN_MESSAGE_MAP(DTKControlBar, CControlBar)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CONTEXTMENU()
    ON_WM_ERASEBKGND()
    ON_COMMAND(ID_DTK_ALLOW_DOCKING, OnAllowDocking)
    ON_COMMAND(ID_DTK_HIDE_BAR, OnHideBar)
    ON_COMMAND(ID_DTK_FLOAT_IN_MAIN, OnFloatInMainWindow)
END_MESSAGE_MAP()

int DTKGripperInfo::GetWidth() const { return m_nHorzLead + m_nHorzLine1 + m_nHorzGap + m_nHorzLine2 + m_nHorzTail; }

// With the default metrics this is 4 + 3 + 1 + 3 + 6 = 17 pixels, the strip kept free at the top
// of a bar docked at a side.
int DTKGripperInfo::GetHeight() const {
    return m_nVertLead + m_nVertLine1 + m_nVertGap + m_nVertLine2 + m_nVertTail;
}

DTKControlBar::DTKControlBar() : m_rectChildMargins(10, 10, 10, 10) {
    m_rectHideButton.SetRectEmpty();
    m_rectExpandButton.SetRectEmpty();
}

DTKControlBar::~DTKControlBar() {
    // The window goes while the object is still a toolkit bar (its own destroy handling).
    if (m_hWnd) DestroyWindow();
}

BOOL DTKControlBar::Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                           CCreateContext* pContext) {
    // The window starts with an empty rectangle; the frame's layout gives it its real size later.
    return CreateEx(nullptr, lpszWindowName, dwStyle, dwExStyle, CRect(0, 0, 0, 0), pParentWnd, nID, pContext);
}

BOOL DTKControlBar::CreateEx(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    // Both styles are stored before the window exists because messages sent during creation, such
    // as WM_SIZE, already read them.
    m_dwExStyle = dwExStyle;
    m_dwStyle = dwStyle;
    if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext)) return FALSE;
    // Only children made while the window was being created are in this table. A child added
    // afterwards stays where it is on resizing until the table is built again.
    if (m_dwExStyle & EXBS_PROPORTIONAL) BuildChildLayout();
    // Creation resets all three sizes, so a caller wanting others must set them after this call.
    m_sizeMRUFloat = m_sizeMRUHorzDock = m_sizeMRUVertDock = kDefaultBarSize;
    EnableToolTips();
    return TRUE;
}

void DTKControlBar::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle;
    // A context made here is kept on later calls. The CControlBar base deletes it with the bar.
    if (!m_pDockContext) m_pDockContext = new DTKDockContext(this);
    if (!m_hWndOwner) m_hWndOwner = KvGetParent(m_hWnd);
}

BOOL DTKControlBar::IsInMDIChild() const {
    // The cast gives null for a bar that is not docked and for a plain framework dock bar, and
    // both count as not being in an MDI child.
    const DTKDockBar* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, m_pDockBar);
    return pDockBar ? pDockBar->m_bMDIChild : FALSE;
}

void DTKControlBar::SetExBarStyle(DWORD dwExStyle, BOOL bRecalc) {
    if (IsFloating()) {
        // The floating frame's border follows: none for a bar that sizes one way only.
        if (CFrameWnd* pFrame = GetDockingFrame()) {
            if (dwExStyle & EXBS_ONEDIRECTION)
                pFrame->ModifyStyle(WS_THICKFRAME | MFS_THICKFRAME, MFS_4THICKFRAME, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
            else
                pFrame->ModifyStyle(MFS_4THICKFRAME, WS_THICKFRAME | MFS_THICKFRAME, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
        }
    }
    const bool bWasProportional = (m_dwExStyle & EXBS_PROPORTIONAL) != 0;
    const bool bProportional = (dwExStyle & EXBS_PROPORTIONAL) != 0;
    // If the style was proportional and stays so, the table is kept: measuring again would take
    // the children's present, possibly rounded or squeezed places as the new reference.
    if (!(bWasProportional && bProportional)) {
        if (bProportional && m_hWnd)
            BuildChildLayout();
        else
            m_childLayout.clear();
    }
    // The comparison needs the old style, so it comes before the assignment.
    const bool bChanged = dwExStyle != m_dwExStyle;
    m_dwExStyle = dwExStyle;
    if (bChanged && bRecalc && m_hWnd) {
        // The borders and gripper change: the frame lays the bar out again.
        SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        if (CFrameWnd* pFrame = GetDockingFrame()) pFrame->DelayRecalcLayout();
    }
}

void DTKControlBar::ModifyExBarStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRecalc) {
    // Bits are removed before others are added, so a bit in both arguments ends up set.
    SetExBarStyle((m_dwExStyle & ~dwRemove) | dwAdd, bRecalc);
}

CSize DTKControlBar::CalcFixedLayout(BOOL, BOOL bHorz) { return bHorz ? m_sizeMRUHorzDock : m_sizeMRUVertDock; }

CSize DTKControlBar::CalcDynamicLayout(int nLength, DWORD nMode) {
    // Without LM_COMMIT this is a pure query. With it, one dimension of one size changes:
    // LM_LENGTHY with LM_VERTDOCK and length 200 sets m_sizeMRUVertDock.cy to 200. With LM_STRETCH
    // and a share of 0.5, a length of 640 is stored as 320.
    if (nMode & LM_COMMIT) {
        // A stretched length is the bar's share of its row, truncated.
        const int nStored = (nMode & LM_STRETCH) ? static_cast<int>(static_cast<float>(nLength) * m_fWidthShare) : nLength;
        const bool bHeight = (nMode & LM_LENGTHY) != 0;
        if (nMode & LM_HORZDOCK) {
            (bHeight ? m_sizeMRUHorzDock.cy : m_sizeMRUHorzDock.cx) = nStored;
        } else if (nMode & LM_VERTDOCK) {
            (bHeight ? m_sizeMRUVertDock.cy : m_sizeMRUVertDock.cx) = nStored;
        } else if (bHeight) {
            m_sizeMRUFloat.cy = nStored;
        } else {
            m_sizeMRUFloat.cx = nStored;
            // The framework keeps its own floating width in m_nMRUWidth, so the two are kept
            // equal.
            m_nMRUWidth = static_cast<UINT>(nStored);
        }
    }
    if (!(nMode & (LM_HORZDOCK | LM_VERTDOCK))) return m_sizeMRUFloat;
    // Docked at the top or bottom means horizontal, whether LM_HORZ says so or not.
    const BOOL bHorz = (nMode & LM_HORZDOCK) || ((nMode & LM_HORZ) && !(nMode & LM_VERTDOCK));
    // Docked sizes go through the virtual CalcFixedLayout, so a derived bar that overrides it also
    // changes this result; the floating size above does not pass through it.
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, bHorz);
}

// CControlBar declares this pure virtual, so a body is needed; a bar whose controls need command
// updates overrides it.
void DTKControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void DTKControlBar::GetInsideRect(CRect& rect) const {
    GetClientRect(&rect);
    // A docked gripper takes precedence over the child margins. At a side, a 200 x 300 client area
    // with default metrics leaves (3, 17) to (197, 297).
    if (HasGripper()) {
        if (!IsHorzDocked()) {
            rect.top += m_gripper.GetHeight();
            rect.left += m_gripper.m_nMargin;
        } else {
            rect.left += m_gripper.GetWidth();
            rect.top += m_gripper.m_nMargin;
        }
        rect.right -= m_gripper.m_nMargin;
        rect.bottom -= m_gripper.m_nMargin;
    } else if (m_dwExStyle & EXBS_MARGINS) {
        rect.DeflateRect(&m_rectChildMargins);
    }
}

void DTKControlBar::CalcInsideRect(CRect& rect, BOOL bHorz, BOOL bIncludeGripper) const {
    if (!(m_dwExStyle & EXBS_FLATBORDERS)) {
        CControlBar::CalcInsideRect(rect, bHorz);
        return;
    }
    // Flat borders: one pixel per bordered side, and the gripper where it goes.
    const int nLeft = (m_dwStyle & CBRS_BORDER_LEFT) ? 1 : 0;
    const int nTop = (m_dwStyle & CBRS_BORDER_TOP) ? 1 : 0;
    const int nRight = (m_dwStyle & CBRS_BORDER_RIGHT) ? 1 : 0;
    const int nBottom = (m_dwStyle & CBRS_BORDER_BOTTOM) ? 1 : 0;
    const bool bGripper = !(m_dwStyle & CBRS_FLOATING) && (m_dwExStyle & EXBS_GRIPPER);
    if (bHorz) {
        if (bGripper)
            AdjustForGripper(rect, TRUE);
        else
            rect.left += nLeft;
        rect.top += nTop;
        rect.right -= nRight;
        rect.bottom -= nBottom;
    } else {
        // At a side the border flags turn with the bar: the top flag insets the left edge, left
        // the top, bottom the right and right the bottom. The gripper replaces the border pixel on
        // its edge instead of adding to it.
        rect.left += nTop;
        if (bIncludeGripper && bGripper)
            AdjustForGripper(rect, FALSE);
        else
            rect.top += nLeft;
        rect.right -= nBottom;
        rect.bottom -= nRight;
    }
}

void DTKControlBar::AdjustForGripper(CRect& rect, BOOL bHorz) const {
    if (bHorz)
        rect.left += m_gripper.GetWidth();
    else
        rect.top += m_gripper.GetHeight();
}

// ---- Hooks the frames call ------------------------------------------------------------------------

void DTKControlBar::OnBeforeDock() {}
void DTKControlBar::OnLeaveMDIChild() {}
void DTKControlBar::OnEnterMDIChild() {}
void DTKControlBar::GetBarInfoEx(DTKControlBarInfo*) {}
void DTKControlBar::SetBarInfoEx(DTKControlBarInfo*, CFrameWnd*) {}
void DTKControlBar::OnContextMenuHook(CMenu*) {}

// ---- Children ---------------------------------------------------------------------------------------

void DTKControlBar::BuildChildLayout() {
    m_childLayout.clear();
    CRect rectClient;
    GetClientRect(&rectClient);
    // Entry 0 holds the client area as the reference, with no window; children follow from index
    // 1, in z-order.
    m_childLayout.push_back(ChildPlace{nullptr, rectClient});
    for (HWND hWndChild = KvGetTopWindow(m_hWnd); hWndChild; hWndChild = KvGetWindow(hWndChild, GW_HWNDNEXT)) {
        CRect rect;
        ::GetWindowRect(hWndChild, &rect);
        ScreenToClient(&rect);
        m_childLayout.push_back(ChildPlace{hWndChild, rect});
    }
}

void DTKControlBar::OnSize(UINT nType, int cx, int cy) {
    // Minimizing or an empty size leaves the children where they are.
    if (nType == SIZE_MINIMIZED || cx <= 0 || cy <= 0) {
        CControlBar::OnSize(nType, cx, cy);
        return;
    }
    // Where the children may go.
    int x0 = 0, y0 = 0, w = cx, h = cy;
    if (m_dwExStyle & EXBS_GRIPPER) {
        const int nMargin = m_gripper.m_nMargin;
        if (!IsHorzDocked()) {
            x0 = nMargin;
            y0 = m_gripper.GetHeight();
            w = cx - 2 * nMargin;
            h = cy - nMargin - m_gripper.GetHeight();
        } else {
            x0 = m_gripper.GetWidth();
            y0 = nMargin;
            w = cx - nMargin - m_gripper.GetWidth();
            h = cy - 2 * nMargin;
        }
    } else if (m_dwExStyle & EXBS_MARGINS) {
        x0 = m_rectChildMargins.left;
        y0 = m_rectChildMargins.top;
        w = cx - m_rectChildMargins.right - x0;
        h = cy - m_rectChildMargins.bottom - y0;
    }
    // A bar smaller than its gripper and margins would give a negative extent: 10 wide at the top,
    // 10 - 3 - 17 = -10, becomes 0.
    w = std::max(0, w);
    h = std::max(0, h);
    UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (dtkNoRedraw.load() != 0) nFlags |= SWP_NOREDRAW;

    if ((m_dwExStyle & EXBS_PROPORTIONAL) && m_childLayout.size() > 1) {
        // Each child keeps its place in proportion to the client area the table was made in.
        const CRect& rect0 = m_childLayout.front().rect;
        // At least 1, because the reference area may have been empty and these are divisors.
        const int w0 = std::max(1, static_cast<int>(rect0.Width()));
        const int h0 = std::max(1, static_cast<int>(rect0.Height()));
        HDWP hDWP = ::BeginDeferWindowPos(static_cast<int>(m_childLayout.size()));
        // DeferWindowPos may return a different handle, and null on failure; the batch is then
        // abandoned and must not be ended.
        for (size_t i = 1; i < m_childLayout.size() && hDWP; ++i) {
            const ChildPlace& place = m_childLayout[i];
            // Children destroyed since the table was made are still listed, so they are passed
            // over.
            if (!::IsWindow(place.hWnd)) continue;
            // Multiplying before dividing keeps precision: an edge at 50 of 200 lands at 100 when
            // w is 400. Scaling edges instead of widths keeps children that touched still
            // touching.
            CRect rect(place.rect.left * w / w0 + x0, place.rect.top * h / h0 + y0, place.rect.right * w / w0 + x0,
                       place.rect.bottom * h / h0 + y0);
            if (m_dwExStyle & EXBS_MARGINS) rect.OffsetRect(m_rectChildMargins.left, m_rectChildMargins.top);
            hDWP = ::DeferWindowPos(hDWP, place.hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), nFlags);
        }
        if (hDWP) ::EndDeferWindowPos(hDWP);
        if (IsFloating()) Invalidate(TRUE);
    } else if (m_dwExStyle & EXBS_FILLCHILD) {
        // Only the topmost child in z-order is sized.
        if (HWND hWndChild = KvGetTopWindow(m_hWnd)) ::SetWindowPos(hWndChild, nullptr, x0, y0, w, h, nFlags);
    }
    CControlBar::OnSize(nType, cx, cy);
}

void DTKControlBar::OnDestroy() {
    m_childLayout.clear();
    // The frame is fetched first, since the base handler detaches the bar from its dock site.
    CFrameWnd* pFrame = GetDockingFrame();
    CControlBar::OnDestroy();
    if (pFrame && pFrame->m_hWnd) pFrame->DelayRecalcLayout();
}

BOOL DTKControlBar::OnEraseBkgnd(CDC* pDC) {
    if (m_dwExStyle & EXBS_MARGINS) {
        // The margins around the children in the face colour.
        CRect rectClient;
        GetClientRect(&rectClient);
        CRect rectInside;
        GetInsideRect(rectInside);
        CBrush brush(::GetSysColor(COLOR_BTNFACE));
        CBrush* pOld = pDC->SelectObject(&brush);
        // Four strips frame the inside: top and bottom run the full width, left and right only the
        // inside's height, so no corner is painted twice.
        pDC->PatBlt(rectClient.left, rectClient.top, rectClient.Width(), rectInside.top - rectClient.top, PATCOPY);
        pDC->PatBlt(rectClient.left, rectInside.bottom, rectClient.Width(), rectClient.bottom - rectInside.bottom, PATCOPY);
        pDC->PatBlt(rectClient.left, rectInside.top, rectInside.left - rectClient.left, rectInside.Height(), PATCOPY);
        pDC->PatBlt(rectInside.right, rectInside.top, rectClient.right - rectInside.right, rectInside.Height(), PATCOPY);
        // The brush must leave the device context before its destructor deletes it.
        pDC->SelectObject(pOld);
    }
    return CControlBar::OnEraseBkgnd(pDC);
}
