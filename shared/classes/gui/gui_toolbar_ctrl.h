// Gui_ToolBar_Ctrl: a toolbar common control that owns the tooltip control showing its
// buttons' tips.
#pragma once

#include <afxcmn.h>

class Gui_ToolBar_Ctrl : public CToolBarCtrl {
    DECLARE_DYNAMIC(Gui_ToolBar_Ctrl)
public:
    Gui_ToolBar_Ctrl() = default;

    CToolTipCtrl& GetOwnToolTips() { return m_toolTips; }

protected:
    // After the toolbar's own creation: makes the tooltip control (always shown, texts taken
    // as they are) and gives it to the toolbar. -1 when the toolbar could not be made.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    CToolTipCtrl m_toolTips;
};
