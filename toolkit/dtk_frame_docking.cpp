// The docking frames' shared handling of their bars.
#include "dtk_frame_docking.h"

#include "afx_resource_exception.h"
#include "dtk_control_bar.h"
#include "dtk_dock_bar.h"
#include "dtk_mini_dock_frame_wnd.h"
#include <afx_window_handles.h>

namespace dtk_frame {

namespace {

CDockBar* DockBarWithID(CFrameWnd* pFrame, UINT nID) {
    CControlBar* pBar = pFrame->GetControlBar(nID);
    return pBar && pBar->IsDockBar() ? static_cast<CDockBar*>(pBar) : nullptr;
}

// Docks into a dock bar by its own rules: the toolkit's or the framework's.
void DockInto(CDockBar* pDockBar, CControlBar* pBar, LPCRECT lpRect) {
    if (DTKDockBar* pToolkitDockBar = DYNAMIC_DOWNCAST(DTKDockBar, pDockBar))
        pToolkitDockBar->DockControlBar(pBar, lpRect);
    else
        pDockBar->DockControlBar(pBar, lpRect);
}

BOOL IsToolkitTwoDirectionBar(CControlBar* pBar) {
    const DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, pBar);
    return pToolkitBar && !(pToolkitBar->GetExBarStyle() & EXBS_ONEDIRECTION);
}

}  // namespace

CDockBar* DockBarOfSide(CFrameWnd* pFrame, const CControlBar* pBar) {
    for (const KvDockSide& side : kvDockSides)
        if ((side.dwStyle & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY)) return DockBarWithID(pFrame, side.nID);
    return nullptr;
}

void EnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle) {
    pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(DTKMiniDockFrameWnd);
    for (const KvDockSide& side : kvDockSides) {
        if (!(side.dwStyle & dwDockStyle & CBRS_ALIGN_ANY) || pFrame->GetControlBar(side.nID)) continue;
        auto* pDockBar = new DTKDockBar(FALSE, FALSE);
        pDockBar->m_bAutoDelete = TRUE;  // the window takes the object along
        if (!pDockBar->Create(pFrame, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | side.dwStyle,
                              side.nID)) {
            delete pDockBar;
            AfxThrowResourceException();
        }
    }
}

void DockControlBar(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
    if (!pDockBar) pDockBar = DockBarOfSide(pFrame, pBar);
    if (pDockBar) DockInto(pDockBar, pBar, lpRect);
}

void ReDockControlBar(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
    if (!pDockBar) {
        // The dock bar that keeps the bar's placeholder, else the last one of its side.
        CDockBar* pOfSide = nullptr;
        const UINT nID = static_cast<UINT>(::GetDlgCtrlID(pBar->m_hWnd)) & 0xFFFF;
        for (const KvDockSide& side : kvDockSides) {
            CDockBar* pCandidate = DockBarWithID(pFrame, side.nID);
            if (!pCandidate) continue;
            if (pCandidate->m_arrBars.FindPlaceholder(nID) > 0) {
                pDockBar = pCandidate;
                break;
            }
            if ((side.dwStyle & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY)) pOfSide = pCandidate;
        }
        if (!pDockBar) pDockBar = pOfSide;
    }
    if (!pDockBar) return;
    if (DTKDockBar* pToolkitDockBar = DYNAMIC_DOWNCAST(DTKDockBar, pDockBar))
        pToolkitDockBar->ReDockControlBar(pBar, lpRect);
    else
        pDockBar->ReDockControlBar(pBar, lpRect);
}

void DockControlBarAt(CFrameWnd* pFrame, CControlBar* pBar, UINT nDockBarID, int nColumn, int nRow,
                      float fWidthShare, int nThickness) {
    CDockBar* pDockBar = nDockBarID ? DockBarWithID(pFrame, nDockBarID) : nullptr;
    if (!pDockBar) pDockBar = DockBarOfSide(pFrame, pBar);
    if (!pDockBar) return;
    if (DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, pBar)) pToolkitBar->m_fWidthShare = fWidthShare;
    // The thickness is kept for the side the bar is going to (a bar made for the top that
    // docks at the left keeps it as its width there).
    DWORD dwMode;
    if (pDockBar->m_bFloating && (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC))
        dwMode = LM_HORZ | LM_MRUWIDTH | LM_LENGTHY;
    else if (pDockBar->m_dwStyle & CBRS_ORIENT_HORZ)
        dwMode = LM_HORZ | LM_HORZDOCK | LM_LENGTHY;
    else
        dwMode = LM_VERTDOCK;
    pBar->CalcDynamicLayout(nThickness, dwMode | LM_COMMIT);
    if (DTKDockBar* pToolkitDockBar = DYNAMIC_DOWNCAST(DTKDockBar, pDockBar))
        pToolkitDockBar->DockControlBarAt(pBar, nColumn, nRow);
    else
        pDockBar->DockControlBar(pBar);
}

DWORD FloatingStyle(const CControlBar* pBar, DWORD dwStyle) {
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        // A bar that takes any shape floats lying down.
        dwStyle |= CBRS_SIZE_DYNAMIC;
        if (dwStyle & CBRS_ORIENT_VERT) dwStyle = (dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
    }
    return dwStyle;
}

void FloatControlBar(CFrameWnd* pFrame, CControlBar* pBar, CPoint point, DWORD dwStyle) {
    CDockBar* pDockBar = pBar->m_pDockBar;
    // (An MDI child that hosts the bar is no floating frame: the bar leaves it.)
    if (pBar->m_pDockSite && pDockBar && pDockBar->m_bFloating && !DTKIsBarInMDIChild(pBar) &&
        pDockBar->GetDockedCount() == 1 && (dwStyle & pDockBar->m_dwStyle & CBRS_ALIGN_ANY)) {
        // Alone in its floating frame already, lying the right way: the frame only moves.
        CFrameWnd* pDockFrame = pDockBar->GetParentFrame();
        if (DTKMiniDockFrameWnd* pToolkitFrame = DYNAMIC_DOWNCAST(DTKMiniDockFrameWnd, pDockFrame)) {
            pToolkitFrame->RecalcLayoutAt(point.x, point.y);
        } else {
            pDockFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            pDockFrame->RecalcLayout(TRUE);
        }
        pDockFrame->UpdateWindow();
        return;
    }
    CMiniDockFrameWnd* pDockFrame = pFrame->CreateFloatingFrame(FloatingStyle(pBar, dwStyle));
    // A new floating frame routes its commands through the bar.
    pDockFrame->SetOwner(pBar);
    auto* pFloatingDockBar =
        static_cast<CDockBar*>(CWnd::FromHandlePermanent(::GetDlgItem(pDockFrame->m_hWnd, AFX_IDW_DOCKBAR_FLOAT)));
    if (!pFloatingDockBar) return;
    DockInto(pFloatingDockBar, pBar, nullptr);
    // A bar that sizes both ways is resized by its floating frame's border.
    if (IsToolkitTwoDirectionBar(pBar))
        pDockFrame->ModifyStyle(MFS_4THICKFRAME, WS_THICKFRAME | MFS_THICKFRAME, SWP_NOSIZE | SWP_NOMOVE);
    if (DTKMiniDockFrameWnd* pToolkitFrame = DYNAMIC_DOWNCAST(DTKMiniDockFrameWnd, pDockFrame)) {
        pToolkitFrame->RecalcLayoutAt(point.x, point.y);
    } else {
        pDockFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pDockFrame->RecalcLayout(TRUE);
    }
    if (pBar->GetStyle() & WS_VISIBLE) {
        pDockFrame->ShowWindow(SW_SHOWNA);
        pDockFrame->UpdateWindow();
    }
}

void ShowControlBar(CFrameWnd* pFrame, CControlBar* pBar, BOOL bShow, BOOL bDelay) {
    // The framework's showing already acts on the bar's docking frame and keeps a floating
    // frame seen exactly while it shows a bar.
    pFrame->CFrameWnd::ShowControlBar(pBar, bShow, bDelay);
    if (DTKDockBar* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, pBar->m_pDockBar)) pDockBar->OnBarDocked(pBar);
}

void FinishLayout(CFrameWnd* pFrame, CRect& rectLast) {
    if (rectLast.Width() <= 0 || rectLast.Height() <= 0) {
        pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    } else {
        for (HWND hChild = KvGetWindow(pFrame->m_hWnd, GW_CHILD); hChild; hChild = KvGetWindow(hChild, GW_HWNDNEXT))
            if (DTKDockBar* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, CWnd::FromHandlePermanent(hChild)))
                pDockBar->FlushRedraw();
    }
    pFrame->GetClientRect(&rectLast);
    pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rectLast, &rectLast, TRUE);
}

CControlBar* FirstDockedBar(const CDockBar* pDockBar) {
    for (int nPos = 1; nPos < pDockBar->m_arrBars.GetSize(); ++nPos)
        if (CControlBar* pBar = pDockBar->GetDockedControlBar(nPos)) return pBar;
    return nullptr;
}

void TakeCaptionOf(CWnd* pFrame, const CDockBar* pDockBar) {
    char title[260] = {};
    pDockBar->GetWindowText(title, static_cast<int>(sizeof title));
    CString current;
    pFrame->GetWindowText(current);
    if (current != title) pFrame->SetWindowText(title);
}

}  // namespace dtk_frame
