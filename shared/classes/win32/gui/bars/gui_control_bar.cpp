/*
 * Routes commands, idle-time updates, popup menus and background painting for dockable bars.
 * Registered children are kept as window handles, and each update pass drops the dead ones before
 * it asks the bar and then the target for their state.
 */
#include "classes/win32/gui/bars/gui_control_bar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(Gui_ControlBar, DTKControlBar)

BEGIN_MESSAGE_MAP(Gui_ControlBar, DTKControlBar)
    ON_WM_INITMENUPOPUP()
    ON_WM_CONTEXTMENU()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

Gui_ControlBar::Gui_ControlBar() = default;

Gui_ControlBar::~Gui_ControlBar() = default;

void Gui_ControlBar::addUpdateChild(CWnd* child) {
    if (!child || !child->m_hWnd) return;
    // A child is kept once however often it is added. A handle, unlike a CWnd pointer, can still
    // be tested with IsWindow after the child has gone.
    if (std::find(m_updateChildren.begin(), m_updateChildren.end(), child->m_hWnd) == m_updateChildren.end())
        m_updateChildren.push_back(child->m_hWnd);
}

void Gui_ControlBar::onContextMenu(CWnd*, CPoint) {}

BOOL Gui_ControlBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    m_commandProcessor.SetWindow(this);
    if (m_commandProcessor.ProcessCmdMsg(nID, nCode, pExtra)) return TRUE;
    // Naming CCmdTarget searches the message maps directly and passes over any OnCmdMsg override
    // in the classes between.
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void Gui_ControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    // Children that went are forgotten.
    m_updateChildren.erase(std::remove_if(m_updateChildren.begin(), m_updateChildren.end(),
                                          [](HWND child) { return !::IsWindow(child); }),
                           m_updateChildren.end());
    // The loop runs over a copy because an update handler may add a child, which could move the
    // vector's storage. A handler may also destroy one, hence the second IsWindow test.
    for (HWND child : std::vector<HWND>(m_updateChildren)) {
        if (!::IsWindow(child)) continue;
        CCmdUI state;
        state.m_pOther = CWnd::FromHandle(child);
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
        // FALSE keeps a child without a handler in the bar from being disabled before the target
        // has been asked.
        if (!state.DoUpdate(this, FALSE) && pTarget) state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    DTKControlBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

void Gui_ControlBar::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || !pPopupMenu) return;
    KvUpdateMenuPopup(pPopupMenu, this, TRUE);
}

void Gui_ControlBar::OnContextMenu(CWnd* pWnd, CPoint point) {
    if (m_dwExStyle & EXBS_CONTEXTMENU)
        DTKControlBar::OnContextMenu(pWnd, point);
    else
        onContextMenu(pWnd, point);
}

BOOL Gui_ControlBar::OnEraseBkgnd(CDC* pDC) {
    CRect clip;
    pDC->GetClipBox(&clip);
    pDC->FillSolidRect(&clip, ::GetSysColor(COLOR_3DFACE));
    // TRUE tells Windows that the background is done.
    return TRUE;
}
