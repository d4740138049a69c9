// DTKControlBar's record in a saved dock layout.
#include "dtk_control_bar.h"

#include "dtk_control_bar_manager.h"
#include "dtk_dock_context.h"
#include "dtk_dock_state.h"

// Copies a bar's sizes, docking sides, styles and docking memory into a layout record, and puts a
// bar back from such a record. Saving lets CControlBar fill its part first, then adds the
// toolkit's fields and the type id from the manager, if there is one. Restoring sets the fields
// before it moves and shows the window.
void DTKControlBar::GetBarInfo(DTKControlBarInfo* pInfo) {
    CControlBar::GetBarInfo(pInfo);
    pInfo->m_sizeMRUFloat = m_sizeMRUFloat;
    pInfo->m_sizeMRUHorzDock = m_sizeMRUHorzDock;
    pInfo->m_sizeMRUVertDock = m_sizeMRUVertDock;
    pInfo->m_dwMRUDockingState = m_dwMRUDockingState;
    pInfo->m_dwDockStyle = m_dwDockStyle;
    pInfo->m_fWidthShare = m_fWidthShare;
    pInfo->m_dwBarStyle = m_dwStyle;
    pInfo->m_dwExBarStyle = m_dwExStyle;
    if (m_pManager) pInfo->m_dwTypeID = m_pManager->GetBarTypeID(this);
    if (const DTKDockContext* pContext = dynamic_cast<const DTKDockContext*>(m_pDockContext))
        pInfo->m_bPrevFloating = pContext->m_bFloatingBeforeMDIChild;
    GetBarInfoEx(pInfo);
}

// CControlBar::SetBarInfo is not called, so fields the base class saves, such as m_nMRUWidth, have
// to be copied back here.
void DTKControlBar::SetBarInfo(DTKControlBarInfo* pInfo, CFrameWnd* pFrameWnd) {
    m_nMRUWidth = pInfo->m_nMRUWidth;
    m_sizeMRUFloat = pInfo->m_sizeMRUFloat;
    m_sizeMRUHorzDock = pInfo->m_sizeMRUHorzDock;
    m_sizeMRUVertDock = pInfo->m_sizeMRUVertDock;
    m_dwMRUDockingState = pInfo->m_dwMRUDockingState;
    m_dwDockStyle = pInfo->m_dwDockStyle;
    m_fWidthShare = pInfo->m_fWidthShare;
    SetBarStyle(pInfo->m_dwBarStyle);
    // The docking memory is restored only if the record holds one and the bar has a dock context
    // to receive it.
    if (pInfo->m_bDocking && m_pDockContext) {
        m_pDockContext->m_uMRUDockID = pInfo->m_uMRUDockID;
        m_pDockContext->m_rectMRUDockPos = pInfo->m_rectMRUDockPos;
        m_pDockContext->m_dwMRUFloatStyle = pInfo->m_dwMRUFloatStyle;
        m_pDockContext->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
        if (DTKDockContext* pContext = dynamic_cast<DTKDockContext*>(m_pDockContext))
            pContext->m_bFloatingBeforeMDIChild = pInfo->m_bPrevFloating;
    }
    SetBarInfoEx(pInfo, pFrameWnd);
    // To the recorded place (when the bar sits in a dock bar), shown or hidden as recorded.
    UINT nFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (pInfo->m_bVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    // Outside a dock bar the recorded position is ignored and only the visibility is applied.
    if (!m_pDockBar) nFlags |= SWP_NOMOVE;
    SetWindowPos(nullptr, pInfo->m_pointPos.x, pInfo->m_pointPos.y, 0, 0, nFlags);
    DelayShow(pInfo->m_bVisible);
}
