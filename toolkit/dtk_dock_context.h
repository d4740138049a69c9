// DTKDockContext: the drag context of a toolkit control bar (made by
// DTKControlBar::EnableDocking). The loop is the framework's (CDockContext::Track); the
// context fills its steps with the toolkit's rules: it draws where the bar would land (a
// toolkit dock bar's drop feedback while over a side, the floating frame's outline
// otherwise), takes a side only while the pointer is over its dock bar, keeps a floating bar
// that barely moved floating, docks or floats the bar on release, resizes a floating bar by
// its frame's edges (both ways for a toolkit bar that sizes both ways), and switches a bar
// between docked and floating on a double click. The framework's OnKey (Ctrl keeps the bar
// floating, Shift turns it) is used as it is. Docking, floating and re-docking go to the dock
// site's frame (dtk_site). Bars of the toolkit that dock (toolbars too) share this context.
#pragma once

#include <afxext.h>

// The status prompt of a drag.
#define DTK_IDS_PREVENT_DOCKING 20621  // "Press the Ctrl key to prevent docking."

class DTKDockContext : public CDockContext {
public:
    // A floating bar released closer than this (|dx| + |dy|) to where its drag began stays
    // floating.
    static const int kDragThreshold = 5;

    explicit DTKDockContext(CControlBar* pBar);
    // Takes the bar out of its dock bar (a toolkit dock bar's own removal for a toolkit dock
    // bar) and clears the bar's dock bar.
    ~DTKDockContext() override;

    // Shows the drag's prompt, then runs the framework's drag.
    void StartDrag(CPoint pt) override;
    void ToggleDocking() override;
    // Switches a bar between its place (docked or floating) and an MDI child of the toolkit's
    // MDI frame; nothing for a bar of any other frame.
    virtual void ToggleMDIChild();

    // ---- Steps of the framework's loop, by the toolkit's rules ----------------------------------
    void Stretch(CPoint pt) override;
    void EndResize() override;
    DWORD CanDock() override;
    void DrawFocusRect(BOOL bRemoveRect = FALSE) override;
    // A floating bar released within kDragThreshold of where its drag began stays floating.
    BOOL DocksOnRelease() override;
    // Through the dock site's frame as the toolkit's frames dock and float (dtk_site).
    void DockAt(CDockBar* pDockBar, const CRect& rect) override;
    void FloatAt(CPoint pt, DWORD dwStyle) override;

    CRect m_rectFeedback;            // last drop feedback computed by a toolkit dock bar
    CPoint m_ptDragStart;            // pointer where the drag began
    CPoint m_ptFeedback;             // pointer the feedback was computed for
    int m_nFeedbackPos = -1;         // row start the dock bar reported for it; -1 = none
    BOOL m_bFloatingBeforeMDIChild = FALSE;

private:
    CFrameWnd* DockSite() const { return m_pDockSite ? m_pDockSite : m_pBar->m_pDockSite; }
    BOOL MovedPastThreshold() const;
    // Docks the bar back at its last dock bar and rectangle (one pixel wider for a bar with a
    // top border when bWiden), then lays the site out.
    void ReDockAtLastPlace(BOOL bWiden);
};
