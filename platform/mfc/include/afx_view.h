// CView: a window that fills a frame's client area (or a pane of it) and shows what the
// frame is about, often a document (CDocument). The frame makes it its active view; the view
// hears when it becomes active or stops being so, and when its frame is activated or
// deactivated. Commands reach the active view before its frame, and from the view its
// document. Views are made with new (often from their run-time class, through a creation
// context) and delete themselves when their window goes.
//
// Printing: the print commands a view maps (OnFilePrint, OnFilePrintPreview) prepare a job
// (OnPreparePrinting, which calls DoPreparePrinting to find the printer through the print
// service, afx_print.h) and hand it to the service, which calls the print steps: once
// OnBeginPrinting, for each page OnPrepareDC and OnPrint, at the end OnEndPrinting (and
// OnEndPrintPreview when a preview closes).
#pragma once

#include "afx_document.h"
#include "afx_frame.h"
#include "afx_print.h"

class CView : public CWnd, public KvViewActivation {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override = default;

    // The document the view shows, or null.
    CDocument* GetDocument() const { return m_pDocument; }

    // ---- Overridables ------------------------------------------------------------------------
    // Draws the view (the paint device context, or a printer's page).
    virtual void OnDraw(CDC* pDC) = 0;
    // The first update after the view's frame was made (WM_INITIALUPDATE): OnUpdate.
    virtual void OnInitialUpdate();
    // The document changed (pSender: the view that changed it); the view is repainted.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // The frame made pActivateView its active view (bActivate) or took pDeactiveView away
    // (both are the same view when the frame itself came back active). By default the view
    // that becomes active takes the focus when its top-level window is the active one.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    // The view's frame was activated or deactivated (nState: WA_ACTIVE, WA_CLICKACTIVE or
    // WA_INACTIVE); nothing by default.
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

    // ---- Print steps ------------------------------------------------------------------------------
    // Sets up a job (pages, options) and calls DoPreparePrinting; FALSE cancels the job.
    // The default only calls DoPreparePrinting.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Before a page is painted or printed (pInfo null when painting).
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    // Prints one page: OnDraw by default.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // A preview closes (pPoint: where the user left it, pView: the view previewed).
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CView* pView);

    // ---- Overrides -------------------------------------------------------------------------------
    // A child window of the views' class (double clicks, the arrow cursor, the window colour).
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The view, then its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The view owns itself: the object goes with its window.
    void PostNcDestroy() override;

protected:
    // Finds the printer through the print service; FALSE when there is none (the user has
    // been told) or the user cancelled.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

    // Print commands, for the message maps of views that print.
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();

    // Joins the document of the creation context.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    // The frame stops holding a view that goes, and the document forgets it.
    afx_msg void OnDestroy();
    // A click into a view of a frame with several makes it the active one.
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

protected:
    CDocument* m_pDocument = nullptr;  // not owned

private:
    friend class CDocument;
    // Runs one job: prepared by the view, then handed to the print service.
    void PrintThroughService(BOOL bPreview);

    void KvViewActivated(BOOL bActivate, CWnd* pActivateView, CWnd* pDeactiveView) override;
    void KvFrameActivated(UINT nState, CFrameWnd* pFrameWnd) override;
};
