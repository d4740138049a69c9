// CView: a window that fills a frame's client area (or a pane of it) and shows what the
// frame is about. The frame makes it its active view; the view hears when it becomes active
// or stops being so, and when its frame is activated or deactivated. Views are made with new
// and delete themselves when their window goes.
#pragma once

#include "afx_frame.h"

class CView : public CWnd, public KvViewActivation {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override = default;

    // ---- Overridables ------------------------------------------------------------------------
    // Draws the view (the paint device context).
    virtual void OnDraw(CDC* pDC) = 0;
    // The frame made pActivateView its active view (bActivate) or took pDeactiveView away
    // (both are the same view when the frame itself came back active). By default the view
    // that becomes active takes the focus when its top-level window is the active one.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    // The view's frame was activated or deactivated (nState: WA_ACTIVE, WA_CLICKACTIVE or
    // WA_INACTIVE); nothing by default.
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

    // ---- Overrides -------------------------------------------------------------------------------
    // A child window of the views' class (double clicks, the arrow cursor, the window colour).
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The view owns itself: the object goes with its window.
    void PostNcDestroy() override;

protected:
    afx_msg void OnPaint();
    // The frame stops holding a view that goes.
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void KvViewActivated(BOOL bActivate, CWnd* pActivateView, CWnd* pDeactiveView) override;
    void KvFrameActivated(UINT nState, CFrameWnd* pFrameWnd) override;
};
