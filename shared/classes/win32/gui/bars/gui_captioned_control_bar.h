// Gui_Captioned_ControlBar: a program bar with a caption strip (Gui_Caption_Bar) along its
// top while it is docked; floating, the floating frame's own caption takes its place. The
// bar's caption becomes the process's active one as soon as the user works in the bar: the
// bar or a child takes the focus, or a child is clicked.
#pragma once

#include "classes/win32/gui/frames/gui_caption_bar.h"
#include "classes/win32/gui/bars/gui_control_bar.h"

class Gui_Captioned_ControlBar : public Gui_ControlBar {
    DECLARE_DYNAMIC(Gui_Captioned_ControlBar)
public:
    Gui_Captioned_ControlBar();
    ~Gui_Captioned_ControlBar() override;

    // The bar's and the caption's text; the caption is repainted.
    void setText(const CString& text);
    // The text of string resource stringId.
    void setCaption(UINT stringId);
    void enableCaptionHotTrack(bool enable);
    bool isCaptionShown() const { return m_captionShown; }
    // Where the caption strip lies (client coordinates; empty while it is hidden).
    const CRect& getCaptionRect() const { return m_captionRect; }
    Gui_Caption_Bar& getCaptionBar() { return m_caption; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

protected:
    // Shows or hides the caption as the bar docks or floats and puts the strip in place.
    void layoutCaption();

    Gui_Caption_Bar m_caption;
    bool m_captionShown = false;
    CRect m_captionRect;
    CString m_captionText;
};
