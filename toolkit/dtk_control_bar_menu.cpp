// DTKControlBar's context menu and its commands: allow docking, hide, float in the main
// window.
#include "dtk_control_bar.h"

#include "dtk_dock_context.h"
#include "dtk_dock_site.h"

void DTKControlBar::BuildContextMenu(CMenu& menu) {
    menu.CreatePopupMenu();
    const UINT nCheck = (m_dwDockStyle & CBRS_ALIGN_ANY) ? MF_CHECKED : MF_UNCHECKED;
    menu.AppendMenu(MF_STRING | nCheck, ID_DTK_ALLOW_DOCKING, "&Allow Docking");
    menu.AppendMenu(MF_STRING, ID_DTK_HIDE_BAR, "&Hide");
    OnContextMenuHook(&menu);
    // The frame may change the menu (an MDI frame adds "Float In Main Window").
    if (m_pDockContext && m_pDockContext->m_pDockSite && m_pDockContext->m_pDockSite->m_hWnd)
        m_pDockContext->m_pDockSite->SendMessage(WM_DTK_BARCONTEXTMENU, reinterpret_cast<WPARAM>(this),
                                                 reinterpret_cast<LPARAM>(&menu));
}

void DTKControlBar::OnContextMenu(CWnd* pWnd, CPoint point) {
    if (!(m_dwExStyle & EXBS_CONTEXTMENU)) {
        CControlBar::OnContextMenu(pWnd, point);
        return;
    }
    CMenu menu;
    BuildContextMenu(menu);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void DTKControlBar::OnHideBar() { dtk_site::ShowControlBar(GetParentFrame(), this, FALSE, FALSE); }

void DTKControlBar::OnAllowDocking() {
    if (m_dwDockStyle & CBRS_ALIGN_ANY) {
        // Docking off: remember the sides, float the bar if it is docked.
        m_dwMRUDockingState = m_dwDockStyle & CBRS_ALIGN_ANY;
        if (!IsFloating() && m_pDockContext) m_pDockContext->ToggleDocking();
        EnableDocking(0);
    } else {
        EnableDocking(m_dwMRUDockingState);
    }
}

void DTKControlBar::OnFloatInMainWindow() {
    if (DTKDockContext* pContext = dynamic_cast<DTKDockContext*>(m_pDockContext)) pContext->ToggleMDIChild();
}
