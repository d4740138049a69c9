// DTKDockContext: the toolkit bar's drag context and its end.
#include "dtk_dock_context.h"

#include "dtk_dock_bar.h"

DTKDockContext::DTKDockContext(CControlBar* pBar) : CDockContext(pBar) {
    m_rectFeedback.SetRectEmpty();
    m_bDragging = FALSE;
}

DTKDockContext::~DTKDockContext() {
    if (!m_pBar || !m_pBar->m_pDockBar) return;
    if (DTKDockBar* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, m_pBar->m_pDockBar))
        pDockBar->RemoveControlBar(m_pBar, -1);
    else
        m_pBar->m_pDockBar->RemoveControlBar(m_pBar, -1, 0);
    m_pBar->m_pDockBar = nullptr;
}

void DTKDockContext::ToggleMDIChild() {
    // A bar becomes an MDI child only in an MDI frame that hosts bars; such a frame takes
    // over this switch.
}
