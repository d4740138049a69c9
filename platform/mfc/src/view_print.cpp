// CView's print commands and print steps: a job is prepared by the view and run by the print
// service (afx_print.h).
#include "afx_view.h"

#include "afxres.h"

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) { return KvGetPrintService()->ChoosePrinter(this, pInfo); }

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
    // A view that says nothing of its pages prints one.
    if (pInfo && pInfo->GetMaxPage() == 0xFFFF) pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
}

void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnEndPrintPreview(CDC*, CPrintInfo*, POINT, CView*) {}

void CView::OnFilePrint() { PrintThroughService(FALSE); }

void CView::OnFilePrintPreview() { PrintThroughService(TRUE); }

void CView::PrintThroughService(BOOL bPreview) {
    CPrintInfo info;
    info.m_bPreview = bPreview;
    const MSG* pMsg = GetCurrentMessage();
    if (!bPreview && pMsg && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT)
        info.m_bDirect = TRUE;
    if (!OnPreparePrinting(&info)) return;
    KvGetPrintService()->RunJob(this, &info);
}
