// DTKWorksheet: a sheet joins its workbook and keeps its tab drawn.
#include "dtk_worksheet.h"

#include "dtk_bar_host_child.h"
#include "dtk_workbook.h"

IMPLEMENT_DYNCREATE(DTKWorksheet, DTKMDIChildWnd)

BEGIN_MESSAGE_MAP(DTKWorksheet, DTKMDIChildWnd)
    ON_WM_DESTROY()
    ON_WM_MDIACTIVATE()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

DTKWorksheet::~DTKWorksheet() {
    // The sheet owns its icon: LoadImageA runs without LR_SHARED, so the handle must be freed
    // here.
    if (m_hIcon) ::DestroyIcon(m_hIcon);
}

DTKWorkbook* DTKWorksheet::GetWorkbook() const {
    // Without a window there is no MDI frame to ask for, hence the handle test. A frame of another
    // class also gives null, so callers check the result.
    return m_hWnd ? DYNAMIC_DOWNCAST(DTKWorkbook, GetMDIFrame()) : nullptr;
}

BOOL DTKWorksheet::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    if (!DTKMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
    // Joining waits for a successful load, because GetWorkbook finds nothing until the window
    // exists.
    if (DTKWorkbook* pWorkbook = GetWorkbook()) pWorkbook->AddSheet(this);
    m_hIcon = static_cast<HICON>(
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource), IMAGE_ICON, 16, 16, 0));
    return TRUE;
}

void DTKWorksheet::OnDestroy() {
    // The sheet leaves the workbook before the base handler runs, while its window and the frame
    // above it can still be reached.
    if (DTKWorkbook* pWorkbook = GetWorkbook()) pWorkbook->RemoveSheet(this);
    DTKMDIChildWnd::OnDestroy();
}

void DTKWorksheet::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
    DTKMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    DTKWorkbook* pWorkbook = GetWorkbook();
    if (!pWorkbook) return;
    // Both the sheet gaining activation and the one losing it need their tabs redrawn. Either
    // pointer may be null, and a child that is no DTKWorksheet drops out at the cast.
    for (CWnd* pWnd : {pActivateWnd, pDeactivateWnd}) {
        auto* pSheet = DYNAMIC_DOWNCAST(DTKWorksheet, CWnd::FromHandlePermanent(pWnd ? pWnd->m_hWnd : nullptr));
        if (pSheet) pWorkbook->InvalidateTab(pSheet);
    }
    // With a maximised sheet, pending painting of the workbook is done at once instead of waiting
    // for the message queue.
    if (IsZoomed()) pWorkbook->UpdateWindow();
}

void DTKWorksheet::OnShowWindow(BOOL bShow, UINT nStatus) {
    DTKMDIChildWnd::OnShowWindow(bShow, nStatus);
    if (DTKWorkbook* pWorkbook = GetWorkbook()) pWorkbook->InvalidateTab(this, TRUE);
}

// ---- The sheet that hosts a bar ----------------------------------------------------------------

template class DTKBarHostChild<DTKWorksheet>;

IMPLEMENT_DYNCREATE(DTKControlBarWorksheet, DTKWorksheet)
