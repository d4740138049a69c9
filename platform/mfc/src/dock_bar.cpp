// CDockBar: creation, its list of docked bars, docking, re-docking and removal, and its
// record in a saved layout.
#include <algorithm>
#include <vector>

#include "afxext.h"
#include "afx_window_handles.h"

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating) {
    // The rows carry their own borders: the dock bar itself has no margins.
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CDockBar::~CDockBar() {
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos) {
        CControlBar* pBar = GetDockedControlBar(nPos);
        if (pBar && pBar->m_pDockBar == this) pBar->m_pDockBar = nullptr;
    }
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    m_dwStyle = dwStyle & CBRS_ALL;
    return CWnd::Create(nullptr, nullptr, dwStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CDockBar::IsDockBar() const { return TRUE; }

void CDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

int CDockBar::GetDockedVisibleCount() const {
    int count = 0;
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos) {
        CControlBar* pBar = GetDockedControlBar(nPos);
        if (pBar && pBar->IsVisible()) ++count;
    }
    return count;
}

UINT CDockBar::BarID(const CControlBar* pBar) { return static_cast<UINT>(::GetDlgCtrlID(pBar->m_hWnd)) & 0xFFFF; }

void CDockBar::ShowAll(BOOL bShow) {
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos) {
        CControlBar* pBar = GetDockedControlBar(nPos);
        if (!pBar) continue;
        if (CFrameWnd* pFrame = pBar->GetDockingFrame()) pFrame->ShowControlBar(pBar, bShow, FALSE);
    }
}

void CDockBar::TakeBarStyle(CControlBar* pBar) {
    // A floating frame that may hold several bars says so once one of them may.
    if (m_bFloating && (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI)) m_dwStyle |= CBRS_FLOAT_MULTI;
    m_dwStyle = (m_dwStyle & ~(CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC)) | (pBar->m_dwStyle & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC));
    // A frame of one bar carries that bar's title.
    if (!(m_dwStyle & CBRS_FLOAT_MULTI)) {
        char title[MAX_PATH] = {};
        pBar->GetWindowText(title, static_cast<int>(sizeof title));
        CString current;
        GetWindowText(current);
        if (current != title) SetWindowText(title);
    }
    // The bar turns to this side and gets all its borders.
    DWORD dwStyle = (pBar->GetBarStyle() & ~CBRS_ALIGN_ANY) | (m_dwStyle & CBRS_ALIGN_ANY) | CBRS_BORDER_ANY;
    if (m_bFloating)
        dwStyle |= CBRS_FLOATING;
    else
        dwStyle &= ~CBRS_FLOATING;
    pBar->SetBarStyle(dwStyle);
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) {
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    if (pBar->m_pDockBar == this && (!lpRect || rectBar == *lpRect)) return;  // nothing moves

    TakeBarStyle(pBar);
    // A bar coming from elsewhere is hidden while it moves, so that it does not flash.
    BOOL bShowAgain = FALSE;
    if (pBar->m_pDockBar != this && pBar->IsWindowVisible()) {
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        bShowAgain = TRUE;
    }
    int nPos = -1;
    if (lpRect) {
        CRect rect(lpRect);
        ScreenToClient(&rect);
        const CPoint ptMid(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
        nPos = Insert(pBar, rect, ptMid);
        pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    } else {
        m_arrBars.InsertRow(m_arrBars.GetSize(), pBar);
        nPos = m_arrBars.GetSize() - 2;
        // Off the edge until the next layout places it.
        pBar->SetWindowPos(nullptr, -KV_CX_BAR_BORDER, -KV_CY_BAR_BORDER, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    if (KvGetParent(pBar->m_hWnd) != m_hWnd) pBar->SetParent(this);
    if (pBar->m_pDockBar == this)
        RemoveControlBar(pBar, nPos);
    else if (pBar->m_pDockBar)
        pBar->m_pDockBar->RemoveControlBar(pBar, -1, m_bFloating && !pBar->m_pDockBar->m_bFloating);
    pBar->m_pDockBar = this;
    if (bShowAgain)
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RemovePlaceHolder(pBar);
    if (CFrameWnd* pFrame = GetDockingFrame()) pFrame->DelayRecalcLayout();
}

void CDockBar::ReDockControlBar(CControlBar* pBar, LPCRECT lpRect) {
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    if (pBar->m_pDockBar == this && (!lpRect || rectBar == *lpRect)) return;

    TakeBarStyle(pBar);
    CDockBar* pOldDockBar = pBar->m_pDockBar;
    // The bar goes back where its placeholder stands.
    int nPos = m_arrBars.FindPlaceholder(BarID(pBar));
    if (nPos > 0) m_arrBars.SetAt(nPos, pBar);
    if (lpRect) {
        CRect rect(lpRect);
        ScreenToClient(&rect);
        if (nPos < 1) nPos = Insert(pBar, rect, CPoint(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2));
        pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    } else {
        if (nPos < 1) {
            m_arrBars.InsertRow(m_arrBars.GetSize(), pBar);
            nPos = m_arrBars.GetSize() - 2;
        }
        pBar->SetWindowPos(nullptr, -KV_CX_BAR_BORDER, -KV_CY_BAR_BORDER, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    if (KvGetParent(pBar->m_hWnd) != m_hWnd) pBar->SetParent(this);
    if (pOldDockBar == this)
        RemoveControlBar(pBar, nPos, -1);
    else if (pOldDockBar)
        pOldDockBar->RemoveControlBar(pBar);
    pBar->m_pDockBar = this;
    if (CFrameWnd* pFrame = GetDockingFrame()) pFrame->DelayRecalcLayout();
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder) {
    const int nPos = FindBar(pBar, nPosExclude);
    if (nPos > 0) {
        const UINT nID = BarID(pBar);
        if (nAddPlaceHolder == 1 && m_arrBars.FindPlaceholder(nID) < 0) {
            m_arrBars.ReplaceWithPlaceholder(nPos, nID);
        } else {
            m_arrBars.RemoveAt(nPos);
            if (nAddPlaceHolder == 0) RemovePlaceHolder(pBar);
        }
    }
    // A bar on its way out (its drag context already gone) changes nothing more.
    if (!pBar->m_pDockContext) return FALSE;
    CFrameWnd* pFrame = GetDockingFrame();
    if (!pFrame) return FALSE;
    if (m_bFloating && GetDockedVisibleCount() == 0) {
        if (GetDockedCount() == 0) {
            pFrame->DestroyWindow();
            return TRUE;
        }
        pFrame->ShowWindow(SW_HIDE);
        return FALSE;
    }
    pFrame->DelayRecalcLayout();
    return FALSE;
}

void CDockBar::RemovePlaceHolder(CControlBar* pBar) { m_arrBars.RemovePlaceholder(BarID(pBar)); }

int CDockBar::Insert(CControlBar* pBarIns, CRect rect, CPoint ptMid) {
    const BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int nPosInsAfter = 0;
    int nThickness = 0;
    int nTotal = 0;
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos) {
        CControlBar* pBar = GetDockedControlBar(nPos);
        if (pBar && pBar->IsVisible()) {
            CRect rectBar;
            pBar->GetWindowRect(&rectBar);
            ScreenToClient(&rectBar);
            nThickness = std::max(nThickness, bHorz ? rectBar.Height() : rectBar.Width() - 1);
            if (bHorz ? rect.left > rectBar.left : rect.top > rectBar.top) nPosInsAfter = nPos;
            continue;
        }
        // Any other entry closes the row that runs so far.
        nTotal += nThickness - KV_CY_BAR_BORDER;
        nThickness = 0;
        if ((bHorz ? ptMid.y : ptMid.x) < nTotal) {
            if (nPos == 0) m_arrBars.InsertAt(nPosInsAfter + 1, nullptr);  // a new first row
            m_arrBars.InsertAt(nPosInsAfter + 1, pBarIns);
            return nPosInsAfter + 1;
        }
        nPosInsAfter = nPos;
    }
    // Beyond the last row: a new row.
    m_arrBars.InsertAt(nPosInsAfter + 1, nullptr);
    m_arrBars.InsertAt(nPosInsAfter + 1, pBarIns);
    return nPosInsAfter + 1;
}

// ---- Saved layouts ----------------------------------------------------------------------------

void CDockBar::GetBarInfo(CControlBarInfo* pInfo) {
    CControlBar::GetBarInfo(pInfo);
    pInfo->m_bDockBar = TRUE;
    pInfo->m_bFloating = m_bFloating;
    pInfo->m_bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    if (m_bFloating) {
        // A floating dock bar is where its floating frame is.
        CRect rect;
        GetWindowRect(&rect);
        pInfo->m_pointPos = rect.TopLeft();
        pInfo->m_bVisible = ::IsWindowVisible(KvGetParent(m_hWnd));
    }
    pInfo->m_arrBarID.clear();
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos) {
        KvDockBarList::Entry entry = m_arrBars.GetAt(nPos);
        if (KvDockBarList::IsRowEnd(entry))
            pInfo->m_arrBarID.push_back(0);
        else if (KvDockBarList::IsPlaceholder(entry))
            pInfo->m_arrBarID.push_back(KvDockBarList::PlaceholderId(entry) | 0x10000);
        else
            pInfo->m_arrBarID.push_back(BarID(static_cast<CControlBar*>(entry)));
    }
}

void CDockBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd) {
    // Bars docked here now that the record does not list keep a row of their own.
    std::vector<CControlBar*> unlisted;
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos)
        if (CControlBar* pBar = GetDockedControlBar(nPos)) unlisted.push_back(pBar);

    KvDockBarList rebuilt;
    rebuilt.RemoveAll();
    for (size_t i = 1; i < pInfo->m_arrBarID.size(); ++i) {
        const DWORD id = pInfo->m_arrBarID[i];
        if (id == 0) {
            rebuilt.Append(nullptr);
        } else if (id & 0x10000) {
            rebuilt.Append(KvDockBarList::Placeholder(id & 0xFFFF));
        } else if (CControlBar* pBar = pFrameWnd->GetControlBar(id & 0xFFFF)) {
            // A record that names a dock bar, or a bar twice, would tear the lists apart.
            if (pBar->IsDockBar() || rebuilt.FindBar(pBar) >= 0) continue;
            // Taken in before its old dock bar lets it go: a floating frame left empty destroys
            // itself and every window still inside it.
            if (KvGetParent(pBar->m_hWnd) != m_hWnd) pBar->SetParent(this);
            if (pBar->m_pDockBar && pBar->m_pDockBar != this) pBar->m_pDockBar->RemoveControlBar(pBar);
            pBar->m_pDockBar = this;
            rebuilt.Append(pBar);
            unlisted.erase(std::remove(unlisted.begin(), unlisted.end(), pBar), unlisted.end());
        }
    }
    for (CControlBar* pBar : unlisted) {
        rebuilt.Append(pBar);
        rebuilt.Append(nullptr);
    }
    rebuilt.RemoveEmptyRows();
    m_arrBars = rebuilt;
    m_nMRUWidth = pInfo->m_nMRUWidth;
}
