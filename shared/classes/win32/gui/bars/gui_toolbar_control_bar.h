// Gui_ToolBar_ControlBar: a captioned bar with a small toolbar of its own, either in the
// caption row, right-aligned (moved below the caption when the caption's text needs the
// room), or as the bar's top row. The toolbar takes its buttons' state from the bar's command
// handlers, and the bar answers its tooltip requests.
#pragma once

#include <memory>

#include "classes/win32/gui/bars/gui_captioned_control_bar.h"
#include "classes/win32/gui/bars/gui_toolbar.h"

class Gui_ToolBar_ControlBar : public Gui_Captioned_ControlBar {
    DECLARE_DYNAMIC(Gui_ToolBar_ControlBar)
public:
    // How far the toolbar keeps from the caption's text, and below the caption.
    static constexpr int kCaptionGap = 3;

    explicit Gui_ToolBar_ControlBar(bool toolBarInCaption = true);
    ~Gui_ToolBar_ControlBar() override;

    void setToolBarInCaption(bool inCaption);
    bool isToolBarInCaption() const { return m_toolBarInCaption; }
    // The caption strip's rectangle in screen coordinates.
    CRect getCaptionScreenRect() const;
    // The toolbar (null before the bar's window is made).
    Gui_ToolBar* getToolBar() const { return m_toolBar.get(); }

    // ---- Own overridables, in slot order -------------------------------------------------------
    // Makes the toolbar object (a Gui_ToolBar whose state comes from this bar); its window
    // is made after.
    virtual void createToolBar();
    // The tooltip text of the tool id (its control id when the tool is a window); false: no
    // text.
    virtual bool getToolTipText(UINT id, NMHDR* header);

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

protected:
    // Puts the toolbar into the caption row, or under the caption when the text needs it.
    void layoutToolBarInCaption();

    std::unique_ptr<Gui_ToolBar> m_toolBar;
    bool m_toolBarInCaption;
};
