// Gui_Splitter_ControlBar: a toolbar bar (Gui_ToolBar_ControlBar) with a splitter frame
// under its caption row, so that it shows several views side by side; the bar is the frame's
// host and says what the grid holds. The chat bar is one.
#pragma once

#include <memory>

#include "classes/win32/gui/frames/gui_splitter_frame.h"
#include "classes/win32/gui/bars/gui_toolbar_control_bar.h"

class Gui_Splitter_ControlBar : public Gui_ToolBar_ControlBar, public Gui_Splitter_Parent_Interface {
    DECLARE_DYNAMIC(Gui_Splitter_ControlBar)
public:
    // Between the caption row and the frame.
    static constexpr int kFrameGap = 3;

    explicit Gui_Splitter_ControlBar(bool toolBarInCaption = true);
    // The frame's window goes, then the frame.
    ~Gui_Splitter_ControlBar() override;

    Gui_Splitter_Frame* getSplitterFrame() const { return m_frame.get(); }
    // Where the frame lies (client coordinates).
    const CRect& getFrameRect() const { return m_frameRect; }

    // ---- Own overridables ----------------------------------------------------------------------
    // What the panes' views are made with (by default a context that names no document).
    virtual CCreateContext* getCreateContext();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<Gui_Splitter_Frame> m_frame;
    CRect m_frameRect;
    CCreateContext m_createContext;
};
