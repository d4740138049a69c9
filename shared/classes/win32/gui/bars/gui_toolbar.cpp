/*
 * Extends the toolkit's toolbar with its own tooltip control, single button and image insertion,
 * and a selectable source for button states. Control messages go through DefWindowProc, straight
 * to the control and past the message map.
 */
#include "classes/win32/gui/bars/gui_toolbar.h"

IMPLEMENT_DYNAMIC(Gui_ToolBar, DTKToolBar)

BEGIN_MESSAGE_MAP(Gui_ToolBar, DTKToolBar)
    ON_WM_CREATE()
END_MESSAGE_MAP()

Gui_ToolBar::Gui_ToolBar() = default;

Gui_ToolBar::~Gui_ToolBar() = default;

int Gui_ToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (DTKToolBar::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_toolTip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) return -1;
    DefWindowProc(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(m_toolTip.m_hWnd), 0);
    return 0;
}

bool Gui_ToolBar::insertButton(int index, TBBUTTON* button) {
    if (!button || !DefWindowProc(TB_INSERTBUTTONA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)))
        return false;
    // The toolkit did not see the insertion, so its count is read back and its layout marked
    // stale; otherwise the toolbar would keep its old size.
    m_nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    m_bDelayedButtonLayout = TRUE;
    MarkLayoutsOutOfDate();
    return true;
}

int Gui_ToolBar::addBitmap(int count, UINT bitmapId) {
    TBADDBITMAP bitmap = {AfxGetResourceHandle(), bitmapId};
    return static_cast<int>(DefWindowProc(TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&bitmap)));
}

void Gui_ToolBar::enableContextMenu(bool enable) {
    if (enable)
        m_dwExStyle |= EXBS_CONTEXTMENU;
    else
        m_dwExStyle &= ~static_cast<DWORD>(EXBS_CONTEXTMENU);
}

void Gui_ToolBar::setFlat(bool flat) {
    if (flat)
        ModifyStyle(0, TBSTYLE_FLAT);
    else
        ModifyStyle(TBSTYLE_FLAT, 0);
    // ModifyStyle alone does not repaint the buttons.
    Invalidate();
}

void Gui_ToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    // IsWindow covers a target whose window is gone. The object itself is still read, so it must
    // be alive or replaced by null.
    if (m_updateTarget && ::IsWindow(m_updateTarget->m_hWnd))
        UpdateButtons(m_updateTarget, bDisableIfNoHndler);
    else
        DTKToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}
