// A frame's saved layouts of toolkit bars: taking the records of its bars, and putting the
// bars back as the records say.
#include <algorithm>

#include "dtk_control_bar.h"
#include "dtk_control_bar_manager.h"
#include "dtk_dock_bar.h"
#include "dtk_dock_state.h"
#include "dtk_frame_docking.h"
#include "dtk_mdi_frame_wnd.h"

void DTKGetFrameDockState(CFrameWnd* pFrame, DTKControlBarManager* pManager, DTKDockState& state) {
    state.Clear();
    for (CControlBar* pBar : pFrame->m_listControlBars) {
        DTKControlBarInfo* pInfo = new DTKControlBarInfo(pManager);
        state.m_arrBarInfo.push_back(pInfo);
        if (DTKDockBar* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, pBar)) {
            pDockBar->GetBarInfo(pInfo);
            pInfo->m_bMDIChild = pDockBar->m_bMDIChild;
            // A bar floating in the main window is placed in the main window's terms.
            if (pInfo->m_bMDIChild) {
                if (CWnd* pMainWnd = AfxGetMainWnd()) pMainWnd->ScreenToClient(&pInfo->m_pointPos);
            }
        } else if (DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, pBar)) {
            pToolkitBar->GetBarInfo(pInfo);
        } else if (pBar->IsDockBar()) {
            static_cast<CDockBar*>(pBar)->GetBarInfo(pInfo);
        } else {
            pBar->GetBarInfo(pInfo);
        }
    }
}

void DTKSetFrameDockState(CFrameWnd* pFrame, DTKControlBarManager* pManager, DTKDockState& state) {
    // A layout no frame could have written (damaged, or made by hand) moves nothing.
    if (!state.IsConsistent()) return;
    // First the bars themselves; records whose bar is missing (and cannot be made) go.
    std::vector<size_t> missing;
    for (size_t i = 0; i < state.m_arrBarInfo.size(); ++i) {
        DTKControlBarInfo* pInfo = state.GetInfo(i);
        pInfo->m_pBar = nullptr;
        if (pInfo->m_bFloating && pInfo->m_bMDIChild) {
            // A bar kept in an MDI child of the main window goes back into one (hidden until
            // its bars are in); where no such child can be made it floats at the same place.
            if (DTKMDIFrameWnd* pMDIFrame = DYNAMIC_DOWNCAST(DTKMDIFrameWnd, pFrame))
                pInfo->m_pBar = pMDIFrame->CreateBarMDIChildForLayout(pInfo->m_bHorz);
            if (!pInfo->m_pBar) {
                pInfo->m_bMDIChild = FALSE;
                CWnd* pMainWnd = AfxGetMainWnd();
                ::ClientToScreen(pMainWnd ? pMainWnd->m_hWnd : pFrame->m_hWnd, &pInfo->m_pointPos);
            }
        }
        if (pInfo->m_pBar) {
            // In an MDI child.
        } else if (pInfo->m_bFloating) {
            CMiniDockFrameWnd* pDockFrame = pFrame->CreateFloatingFrame(pInfo->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
            KvPlaceFloatingFrame(pDockFrame, pInfo->m_pointPos);
            pInfo->m_pBar = static_cast<CControlBar*>(
                CWnd::FromHandlePermanent(::GetDlgItem(pDockFrame->m_hWnd, AFX_IDW_DOCKBAR_FLOAT)));
        } else {
            pInfo->m_pBar = pFrame->GetControlBar(pInfo->m_nBarID);
            if (!pInfo->m_pBar && pManager) pInfo->m_pBar = pManager->CreateBar(pInfo);
        }
        if (pInfo->m_pBar)
            pInfo->m_pBar->m_nMRUWidth = pInfo->m_nMRUWidth;
        else
            missing.push_back(i);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        delete state.m_arrBarInfo[*it];
        state.m_arrBarInfo.erase(state.m_arrBarInfo.begin() + static_cast<std::ptrdiff_t>(*it));
    }

    // Then each bar takes its record: dock bars their lists, bars their places and sizes.
    for (size_t i = 0; i < state.m_arrBarInfo.size(); ++i) {
        DTKControlBarInfo* pInfo = state.GetInfo(i);
        if (DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, pInfo->m_pBar))
            pToolkitBar->SetBarInfo(pInfo, pFrame);
        else if (pInfo->m_pBar->IsDockBar())
            static_cast<CDockBar*>(pInfo->m_pBar)->SetBarInfo(pInfo, pFrame);
        else
            pInfo->m_pBar->SetBarInfo(pInfo, pFrame);
    }

    // Last the styles, the floating frames that show a bar, and the bars to repaint.
    for (size_t i = 0; i < state.m_arrBarInfo.size(); ++i) {
        DTKControlBarInfo* pInfo = state.GetInfo(i);
        CControlBar* pBar = pInfo->m_pBar;
        if (DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, pBar))
            pToolkitBar->SetExBarStyle(pInfo->m_dwExBarStyle, FALSE);
        if (pInfo->m_bFloating && pBar->IsDockBar()) {
            CDockBar* pDockBar = static_cast<CDockBar*>(pBar);
            CFrameWnd* pDockFrame = pDockBar->GetParentFrame();
            if (pDockFrame && pDockBar->GetDockedCount() == 0) {
                // A floating frame left without bars is not kept.
                pInfo->m_pBar = nullptr;
                pDockFrame->DestroyWindow();
                continue;
            }
            // An MDI child shows as it was saved (its bars appear with the next idle round,
            // which lays out only floating frames): its caption and layout are made now.
            if (pDockFrame && pInfo->m_bMDIChild) {
                // Its caption is its bar's title.
                if (!(pDockBar->m_dwStyle & CBRS_FLOAT_MULTI)) {
                    if (CControlBar* pFirst = dtk_frame::FirstDockedBar(pDockBar)) {
                        CString title;
                        pFirst->GetWindowText(title);
                        pDockBar->SetWindowText(title);
                    }
                }
                pDockFrame->RecalcLayout();
                if (pInfo->m_bVisible) pDockFrame->ShowWindow(SW_SHOWNA);
            } else if (pDockFrame && pDockBar->GetDockedVisibleCount() > 0) {
                pDockFrame->RecalcLayout();
                pDockFrame->ShowWindow(SW_SHOWNA);
            }
        }
        if (DTKDockBar* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, pBar->m_pDockBar)) pDockBar->AddChangedBar(pBar);
    }
    // Bars kept in MDI children are placed in the main window's terms: its bars are laid out
    // first, so that the MDI client stands where it will.
    const bool bAnyMDIChild = std::any_of(state.m_arrBarInfo.begin(), state.m_arrBarInfo.end(), [](CControlBarInfo* p) {
        return p && static_cast<DTKControlBarInfo*>(p)->m_pBar && static_cast<DTKControlBarInfo*>(p)->m_bMDIChild;
    });
    if (bAnyMDIChild) pFrame->RecalcLayout();
    // A bar that sizes both ways gave its floating frame a sizing border above, which grew the
    // frame's border inwards: the floating dock bar goes back to its recorded place, so that a
    // layout saved again records the same place. With its final size known, a frame that the
    // recorded place would put out of the user's reach goes to the nearest place in reach.
    for (size_t i = 0; i < state.m_arrBarInfo.size(); ++i) {
        DTKControlBarInfo* pInfo = state.GetInfo(i);
        if (!pInfo->m_pBar || !pInfo->m_bFloating || !pInfo->m_pBar->IsDockBar()) continue;
        CFrameWnd* pDockFrame = pInfo->m_pBar->GetParentFrame();
        if (!pDockFrame || pDockFrame == pFrame) continue;
        if (pInfo->m_bMDIChild) {
            static_cast<DTKMDIFrameWnd*>(pFrame)->PlaceBarMDIChild(pDockFrame, pInfo->m_pointPos);
            continue;
        }
        KvPlaceFloatingFrame(pDockFrame, pInfo->m_pointPos);
    }
    pFrame->DelayRecalcLayout(TRUE);
}

void DTKSaveFrameBarState(CFrameWnd* pFrame, DTKControlBarManager* pManager, LPCTSTR lpszProfileName) {
    DTKDockState state(pManager);
    DTKGetFrameDockState(pFrame, pManager, state);
    state.SaveState(lpszProfileName);
}

namespace {

// Floating frames made while a layout is applied need an owner: the thread's main window.
void BecomeMainWindowIfNone(CFrameWnd* pFrame) {
    CWinThread* pThread = AfxGetThread();
    if (pThread && !pThread->m_pMainWnd) pThread->m_pMainWnd = pFrame;
}

}  // namespace

void DTKLoadFrameBarState(CFrameWnd* pFrame, DTKControlBarManager* pManager, LPCTSTR lpszProfileName,
                          BOOL bSetMainWindowFirst) {
    DTKDockState state(pManager);
    if (bSetMainWindowFirst) BecomeMainWindowIfNone(pFrame);
    state.LoadState(lpszProfileName);
    if (!bSetMainWindowFirst) BecomeMainWindowIfNone(pFrame);
    DTKSetFrameDockState(pFrame, pManager, state);
}
