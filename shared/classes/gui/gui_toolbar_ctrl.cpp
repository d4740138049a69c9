/*
 * Creates a tooltip control along with the toolbar window and attaches it.
 */
#include "classes/gui/gui_toolbar_ctrl.h"

IMPLEMENT_DYNAMIC(Gui_ToolBar_Ctrl, CToolBarCtrl)

BEGIN_MESSAGE_MAP(Gui_ToolBar_Ctrl, CToolBarCtrl)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int Gui_ToolBar_Ctrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CToolBarCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    // Without a tooltip control the toolbar is still created successfully.
    if (m_toolTips.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) SetToolTips(&m_toolTips);
    return 0;
}
