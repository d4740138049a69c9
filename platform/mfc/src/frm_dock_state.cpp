// CFrameWnd's saved layouts: the records of its bars, and bars put back as records say.
#include "afxext.h"

void CFrameWnd::GetDockState(CDockState& state) const {
    state.Clear();
    for (CControlBar* pBar : m_listControlBars) {
        CControlBarInfo* pInfo = new CControlBarInfo;
        state.m_arrBarInfo.push_back(pInfo);
        if (pBar->IsDockBar())
            static_cast<CDockBar*>(pBar)->GetBarInfo(pInfo);
        else
            pBar->GetBarInfo(pInfo);
    }
}

void CFrameWnd::SetDockState(const CDockState& state) {
    // First the bars themselves: floating frames made for floating records, the frame's bars
    // looked up for the others (a bar the frame no longer has is left out).
    for (CControlBarInfo* pInfo : state.m_arrBarInfo) {
        pInfo->m_pBar = nullptr;
        if (pInfo->m_bFloating) {
            CMiniDockFrameWnd* pDockFrame = CreateFloatingFrame(pInfo->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
            KvPlaceFloatingFrame(pDockFrame, pInfo->m_pointPos);
            pInfo->m_pBar =
                static_cast<CControlBar*>(FromHandlePermanent(::GetDlgItem(pDockFrame->m_hWnd, AFX_IDW_DOCKBAR_FLOAT)));
        } else {
            pInfo->m_pBar = GetControlBar(pInfo->m_nBarID);
        }
        if (pInfo->m_pBar) pInfo->m_pBar->m_nMRUWidth = pInfo->m_nMRUWidth;
    }
    // Then each takes its record: dock bars their lists, bars their places.
    for (CControlBarInfo* pInfo : state.m_arrBarInfo) {
        if (!pInfo->m_pBar) continue;
        if (pInfo->m_pBar->IsDockBar())
            static_cast<CDockBar*>(pInfo->m_pBar)->SetBarInfo(pInfo, this);
        else
            pInfo->m_pBar->SetBarInfo(pInfo, this);
    }
    // Last, the floating frames that show a bar appear; one that got no bar at all goes.
    for (CControlBarInfo* pInfo : state.m_arrBarInfo) {
        if (!pInfo->m_pBar || !pInfo->m_bFloating) continue;
        CDockBar* pDockBar = static_cast<CDockBar*>(pInfo->m_pBar);
        CFrameWnd* pDockFrame = pDockBar->GetParentFrame();
        if (pDockFrame && pDockBar->GetDockedCount() == 0) {
            pInfo->m_pBar = nullptr;
            pDockFrame->DestroyWindow();
        } else if (pDockFrame && pDockBar->GetDockedVisibleCount() > 0) {
            pDockFrame->RecalcLayout();
            // Now that it has its bars' size, the frame is kept where the user can reach it.
            KvPlaceFloatingFrame(pDockFrame, pInfo->m_pointPos);
            pDockFrame->ShowWindow(SW_SHOWNA);
        }
    }
    DelayRecalcLayout();
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const {
    CDockState state;
    GetDockState(state);
    state.SaveState(lpszProfileName);
}

void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName) {
    CDockState state;
    state.LoadState(lpszProfileName);
    SetDockState(state);
}
