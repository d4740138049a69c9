// CFrameWnd's control bars: the list, dock bars per side, docking, floating, showing and
// hiding, and the floating windows that follow the frame.
#include <algorithm>

#include "afxext.h"
#include "afx_resource_exception.h"
#include "afx_window_handles.h"

const KvDockSide kvDockSides[4] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

void CFrameWnd::AddControlBar(CControlBar* pBar) {
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
        m_listControlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                            m_listControlBars.end());
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    if (nID == 0) return nullptr;
    for (CControlBar* pBar : m_listControlBars)
        if (pBar->m_hWnd && (static_cast<UINT>(::GetDlgCtrlID(pBar->m_hWnd)) & 0xFFFF) == (nID & 0xFFFF)) return pBar;
    return nullptr;
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
    m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (const KvDockSide& side : kvDockSides) {
        if (!(side.dwStyle & dwDockStyle & CBRS_ALIGN_ANY) || GetControlBar(side.nID)) continue;
        CDockBar* pDockBar = new CDockBar;
        pDockBar->m_bAutoDelete = TRUE;  // the window takes the object along
        if (!pDockBar->Create(this, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD | WS_VISIBLE | side.dwStyle, side.nID))
            AfxThrowResourceException();
    }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
    CDockBar* pDockBar = nullptr;
    if (nDockBarID != 0) pDockBar = static_cast<CDockBar*>(GetControlBar(nDockBarID));
    DockControlBar(pBar, pDockBar, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
    if (!pDockBar) {
        // The first side, in the frame's order, that the bar may dock at.
        for (const KvDockSide& side : kvDockSides) {
            if (!(side.dwStyle & pBar->m_dwDockStyle & CBRS_ALIGN_ANY)) continue;
            pDockBar = static_cast<CDockBar*>(GetControlBar(side.nID));
            if (pDockBar) break;
        }
    }
    if (!pDockBar || !pDockBar->IsDockBar()) return;
    pDockBar->DockControlBar(pBar, lpRect);
}

void CFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
    if (!pDockBar) {
        // The dock bar that keeps the bar's placeholder, else the last one of its side.
        CDockBar* pOfSide = nullptr;
        const UINT nID = static_cast<UINT>(::GetDlgCtrlID(pBar->m_hWnd)) & 0xFFFF;
        for (const KvDockSide& side : kvDockSides) {
            CDockBar* pCandidate = static_cast<CDockBar*>(GetControlBar(side.nID));
            if (!pCandidate) continue;
            if (pCandidate->m_arrBars.FindPlaceholder(nID) > 0) {
                pDockBar = pCandidate;
                break;
            }
            if ((side.dwStyle & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY)) pOfSide = pCandidate;
        }
        if (!pDockBar) pDockBar = pOfSide;
    }
    if (!pDockBar) {
        DockControlBar(pBar, static_cast<CDockBar*>(nullptr), lpRect);
        return;
    }
    pDockBar->ReDockControlBar(pBar, lpRect);
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    CDockBar* pDockBar = pBar->m_pDockBar;
    if (pBar->m_pDockSite && pDockBar && pDockBar->m_bFloating && pDockBar->GetDockedCount() == 1 &&
        (dwStyle & pDockBar->m_dwStyle & CBRS_ALIGN_ANY)) {
        // Alone in its floating frame already, turned the right way: the frame only moves.
        CFrameWnd* pDockFrame = pDockBar->GetParentFrame();
        pDockFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pDockFrame->RecalcLayout(TRUE);
        pDockFrame->UpdateWindow();
        return;
    }
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        // A bar that takes any shape floats lying down.
        dwStyle |= CBRS_SIZE_DYNAMIC;
        if (dwStyle & CBRS_ORIENT_VERT) dwStyle = (dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
    }
    CMiniDockFrameWnd* pDockFrame = CreateFloatingFrame(dwStyle);
    pDockFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!pDockFrame->m_hWndOwner) pDockFrame->m_hWndOwner = pBar->m_hWnd;
    // The floating frame's own dock bar (a subclass may bring its own kind).
    CDockBar* pFloatingDockBar = static_cast<CDockBar*>(
        FromHandlePermanent(::GetDlgItem(pDockFrame->m_hWnd, AFX_IDW_DOCKBAR_FLOAT)));
    if (!pFloatingDockBar) return;
    pFloatingDockBar->DockControlBar(pBar);
    pDockFrame->RecalcLayout(TRUE);
    if (pBar->GetStyle() & WS_VISIBLE) {
        pDockFrame->ShowWindow(SW_SHOWNA);
        pDockFrame->UpdateWindow();
    }
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
    CFrameWnd* pBarFrame = pBar->GetDockingFrame();
    if (bDelay) {
        pBar->DelayShow(bShow);
        pBarFrame->DelayRecalcLayout();
    } else {
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                               (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        // A delayed show asked for earlier must not undo this.
        pBar->DelayShow(bShow);
        if (bShow || !pBar->IsFloating()) pBarFrame->RecalcLayout(FALSE);
    }
    if (!pBar->IsFloating()) return;
    // A floating frame is seen exactly while it shows a bar.
    const int nVisible = pBar->m_pDockBar ? pBar->m_pDockBar->GetDockedVisibleCount() : (bShow ? 1 : 0);
    if (nVisible == 1 && bShow) {
        pBarFrame->m_nShowDelay = -1;
        if (bDelay) {
            pBarFrame->m_nShowDelay = SW_SHOWNA;
            pBarFrame->RecalcLayout(FALSE);
        } else {
            pBarFrame->ShowWindow(SW_SHOWNA);
        }
    } else if (nVisible == 0) {
        pBarFrame->m_nShowDelay = -1;
        if (bDelay)
            pBarFrame->m_nShowDelay = SW_HIDE;
        else
            pBarFrame->ShowWindow(SW_HIDE);
    } else if (!bDelay) {
        pBarFrame->RecalcLayout(FALSE);
    }
}

DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar) {
    // A floating dock bar takes another bar only when both may share a frame.
    dwDockStyle &= CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI;
    if (ppDockBar) *ppDockBar = nullptr;
    for (CControlBar* pBar : m_listControlBars) {
        if (!pBar->IsDockBar() || !pBar->IsWindowVisible()) continue;
        CDockBar* pDockBar = static_cast<CDockBar*>(pBar);
        if (!(pDockBar->m_dwStyle & dwDockStyle & CBRS_ALIGN_ANY)) continue;
        if (pDockBar->m_bFloating && !(dwDockStyle & pDockBar->m_dwStyle & CBRS_FLOAT_MULTI)) continue;
        CRect rectBar;
        pDockBar->GetWindowRect(&rectBar);
        // An empty dock bar still catches a bar dragged onto its edge.
        if (rectBar.Width() == 0) ++rectBar.right;
        if (rectBar.Height() == 0) ++rectBar.bottom;
        CRect rectOverlap;
        if (!rectOverlap.IntersectRect(&rectBar, &rect)) continue;
        if (ppDockBar) *ppDockBar = pDockBar;
        return pDockBar->m_dwStyle & dwDockStyle;
    }
    return 0;
}

CMiniDockFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD dwStyle) {
    CRuntimeClass* pClass = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
    CObject* pObject = pClass->CreateObject();
    if (!pObject) AfxThrowMemoryException();
    CMiniDockFrameWnd* pFrame = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, pObject);
    if (!pFrame) {
        delete pObject;
        AfxThrowNotSupportedException();
    }
    // A failed creation has deleted the frame already.
    if (!pFrame->Create(this, dwStyle)) AfxThrowResourceException();
    return pFrame;
}

namespace {

struct FloatStatus {
    HWND hWndFrame;
    DWORD dwFlags;
};

BOOL CALLBACK NotifyOwnedWindow(HWND hWnd, LPARAM lParam) {
    return KvGuardEnumCallback([&] {
        const FloatStatus* status = reinterpret_cast<const FloatStatus*>(lParam);
        for (HWND hWndOwner = KvGetWindow(hWnd, GW_OWNER); hWndOwner; hWndOwner = KvGetWindow(hWndOwner, GW_OWNER)) {
            if (hWndOwner == status->hWndFrame) {
                ::SendMessageA(hWnd, WM_FLOATSTATUS, status->dwFlags, 0);
                break;
            }
        }
        return TRUE;
    });
}

}  // namespace

void CFrameWnd::NotifyFloatingWindows(DWORD dwFlags) {
    // The floating windows belong to the outermost frame.
    CFrameWnd* pFrame = (GetStyle() & WS_CHILD) ? this : GetTopLevelFrame();
    if (!pFrame) pFrame = this;
    FloatStatus status = {pFrame->m_hWnd, dwFlags};
    ::EnumThreadWindows(::GetCurrentThreadId(), NotifyOwnedWindow, reinterpret_cast<LPARAM>(&status));
}

void CFrameWnd::DestroyDockBars() {
    // The list changes while bars and floating frames go: take a copy, and look each one up
    // again before it is destroyed.
    const std::vector<CControlBar*> bars = m_listControlBars;
    for (CControlBar* pBar : bars) {
        if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end()) continue;
        if (!pBar->IsDockBar()) continue;
        CDockBar* pDockBar = static_cast<CDockBar*>(pBar);
        if (pDockBar->m_bFloating) {
            CFrameWnd* pFloatingFrame = pDockBar->GetParentFrame();
            if (pFloatingFrame && pFloatingFrame != this) pFloatingFrame->DestroyWindow();
        } else {
            pDockBar->DestroyWindow();
        }
    }
}
