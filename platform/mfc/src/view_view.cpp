// CView: painting, activation, commands and the view's life with its frame and document.
#include "afx_view.h"

#include "afxpriv.h"
#include "afx_wnd_msgmap.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    // A class chosen by a derived view or the creator is kept. The default one asks for double
    // clicks, which Windows sends only to classes with CS_DBLCLKS.
    if (!cs.lpszClass) {
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        if (!cs.lpszClass) return FALSE;
    }
    return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The creation parameter is taken to be a CCreateContext without a check, so whoever creates a
    // view must pass one or null. AddView also sets m_pDocument.
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

// Views must therefore be made with new, and no pointer to one may be used after its window is
// gone.
void CView::PostNcDestroy() { delete this; }

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The view's own handlers win; the document sees only commands they left unhandled.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnPaint() {
    CPaintDC dc(this);
    // Preparation comes first so that settings an override makes on the DC are in force when
    // OnDraw runs, the same OnDraw that OnPrint uses.
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnDestroy() {
    CFrameWnd* pFrame = GetParentFrame();
    // The frame and the document let go of the view before the base class handles the message, so
    // neither keeps a pointer to a view about to be deleted.
    if (pFrame && pFrame->GetActiveView() == this) pFrame->SetActiveView(nullptr, FALSE);
    if (m_pDocument) m_pDocument->RemoveView(this);
    CWnd::OnDestroy();
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    const int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // A click that must not activate the window leaves the frame's active view as it is.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT) return nResult;
    if (CFrameWnd* pFrame = GetParentFrame()) {
        // Focus in a child of the view counts as the view's own, so clicking does not pull it out
        // of a child control.
        const HWND hWndFocus = ::GetFocus();
        if (pFrame->GetActiveView() == this && m_hWnd != hWndFocus && !::IsChild(m_hWnd, hWndFocus))
            OnActivateView(TRUE, this, this);  // the active view takes the focus back
        else if (pFrame->GetActiveView() != this)
            pFrame->SetActiveView(this);
    }
    return nResult;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
    if (!bActivate || pActivateView != this) return;
    // A view in a window the user is not working in does not take the keyboard.
    CWnd* pTop = GetTopLevelParent();
    if (pTop && ::GetActiveWindow() == pTop->m_hWnd && ::GetFocus() != m_hWnd) SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

void CView::KvViewActivated(BOOL bActivate, CWnd* pActivateView, CWnd* pDeactiveView) {
    // A window that is not a CView arrives as null, and the default OnActivateView then does
    // nothing.
    OnActivateView(bActivate, DYNAMIC_DOWNCAST(CView, pActivateView), DYNAMIC_DOWNCAST(CView, pDeactiveView));
}

void CView::KvFrameActivated(UINT nState, CFrameWnd* pFrameWnd) { OnActivateFrame(nState, pFrameWnd); }
