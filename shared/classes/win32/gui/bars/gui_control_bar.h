// Gui_ControlBar: the base of the program's dockable panes (file lists, chat, explorer), a
// toolkit control bar that lets its command processor see every command first, keeps the
// child windows it was given up to date at idle time (enabled, checked) through the command
// handlers, updates the menus it pops up as a frame does, and offers its own context menu
// when the toolkit's bar menu is off.
#pragma once

#include <afxext.h>

#include <vector>

#include "classes/win32/gui/base/gfc_command_processor.h"
#include "dtk_control_bar.h"

class Gui_ControlBar : public DTKControlBar {
    DECLARE_DYNAMIC(Gui_ControlBar)
public:
    Gui_ControlBar();
    ~Gui_ControlBar() override;

    // The child's state follows the command of its control id at idle time.
    void addUpdateChild(CWnd* child);

    // ---- Own overridables -------------------------------------------------------------------------
    // The bar's own context menu, when the toolkit's bar menu is off (EXBS_CONTEXTMENU clear);
    // nothing by default.
    virtual void onContextMenu(CWnd* pWnd, CPoint point);

    // ---- Overrides ----------------------------------------------------------------------------------
    // The command processor first, then the bar's own handlers.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Each registered child that is still a window: the bar's update handler for its id, or,
    // when the bar has none, the target's.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    // The whole background in the face colour.
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

protected:
    Gfc_Command_Message_Processor m_commandProcessor;

private:
    std::vector<HWND> m_updateChildren;
};
