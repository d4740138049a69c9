// Gui_ToolBar: the program's toolbar, on the toolkit's. It carries its own tooltip control,
// may take the state of its buttons from a window of the program's choice (the bar it sits
// in, say) instead of the frame, and can be given buttons and images one by one.
#pragma once

#include "classes/win32/gui/bars/gui_tooltip.h"
#include "dtk_tool_bar.h"

class Gui_ToolBar : public DTKToolBar {
    DECLARE_DYNAMIC(Gui_ToolBar)
public:
    Gui_ToolBar();
    ~Gui_ToolBar() override;

    // The window whose command handlers give the buttons their state (null: the frame's).
    void setUpdateTarget(CWnd* target) { m_updateTarget = target; }
    CWnd* getUpdateTarget() const { return m_updateTarget; }
    // A button at index (TB_INSERTBUTTON); false when the control refuses it.
    bool insertButton(int index, TBBUTTON* button);
    // count images of bitmap resource bitmapId; the index of the first, -1 on failure.
    int addBitmap(int count, UINT bitmapId);
    // The toolkit's bar menu on a right click (the bar's extended style EXBS_CONTEXTMENU).
    void enableContextMenu(bool enable);
    // Flat buttons (TBSTYLE_FLAT).
    void setFlat(bool flat);
    Gui_ToolTip& getToolTip() { return m_toolTip; }

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    // The tooltip control is made and given to the toolbar control.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_updateTarget = nullptr;  // not owned
    Gui_ToolTip m_toolTip;
};
