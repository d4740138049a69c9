// DTKDockContext: the drag context of a toolkit control bar (made by
// DTKControlBar::EnableDocking). It keeps, beside the framework's drag state, the drop
// feedback a toolkit dock bar computes while a bar is dragged over it, and whether the bar
// floated before it became an MDI child. The loops are the framework's until the docking
// frames' drag rules override StartDrag, StartResize and ToggleDocking; ToggleMDIChild
// switches a bar between its place and an MDI child of an MDI frame that hosts bars.
#pragma once

#include <afxext.h>

class DTKDockContext : public CDockContext {
public:
    explicit DTKDockContext(CControlBar* pBar);
    // Takes the bar out of its dock bar (a toolkit dock bar's own removal for a toolkit dock
    // bar) and clears the bar's dock bar.
    ~DTKDockContext() override;

    virtual void ToggleMDIChild();

    CRect m_rectFeedback;            // last drop feedback computed by a toolkit dock bar
    CPoint m_ptDragStart;            // pointer where the drag began
    CPoint m_ptFeedback;             // pointer the feedback was computed for
    int m_nFeedbackPos = -1;         // row start the dock bar reported for it; -1 = none
    BOOL m_bFloatingBeforeMDIChild = FALSE;
};
