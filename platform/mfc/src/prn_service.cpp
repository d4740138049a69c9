// The layer's own print service: the printer from the application's selection or the print
// dialog, then the pages printed one after the other through the view's print steps. It has
// no preview. Without any printer set up it says so and prints nothing.
#include "afx_view.h"

#include <cstring>

#include "afx_winapp.h"

namespace {

// A copy of a movable global block (printer settings), or null.
HGLOBAL CopyGlobal(HGLOBAL hSource) {
    if (!hSource) return nullptr;
    const SIZE_T cb = ::GlobalSize(hSource);
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, cb);
    if (!hCopy) return nullptr;
    const void* pSource = ::GlobalLock(hSource);
    void* pCopy = ::GlobalLock(hCopy);
    if (pSource && pCopy) std::memcpy(pCopy, pSource, cb);
    ::GlobalUnlock(hCopy);
    ::GlobalUnlock(hSource);
    return hCopy;
}

void ReportNoPrinter() {
    AfxMessageBox(KvLoadLibraryString(AFX_IDP_NO_PRINTER_SET_UP,
                                      "No printer is set up on this computer.\n\nSet up a printer in the "
                                      "Printers folder of the Control Panel, then try again."),
                  MB_OK | MB_ICONEXCLAMATION);
}

// The name the job has in the printer's queue: the document's title, else the frame's, else
// the view's text.
CString JobName(CView* pView) {
    if (CDocument* pDoc = pView->GetDocument())
        if (!pDoc->GetTitle().IsEmpty()) return pDoc->GetTitle();
    // Named after the window the user printed from: its caption as shown, else its title; a
    // view in a frame inside another window (a bar's splitter) after the first frame up the
    // way that has a name.
    for (CFrameWnd* pFrame = pView->GetParentFrame(); pFrame; pFrame = pFrame->GetParentFrame()) {
        CString text;
        pFrame->GetWindowText(text);
        if (!text.IsEmpty()) return text;
        if (!pFrame->GetTitle().IsEmpty()) return pFrame->GetTitle();
    }
    CString text;
    pView->GetWindowText(text);
    return text;
}

// Ends a started print job on every way out: finished, or aborted when a step failed.
class PrintJobScope {
public:
    explicit PrintJobScope(HDC hdc) : m_hdc(hdc) {}
    ~PrintJobScope() {
        if (m_bStarted) ::AbortDoc(m_hdc);
    }
    PrintJobScope(const PrintJobScope&) = delete;
    PrintJobScope& operator=(const PrintJobScope&) = delete;
    BOOL Start(const CString& name) {
        DOCINFOA info = {};
        info.cbSize = sizeof info;
        info.lpszDocName = name;
        m_bStarted = ::StartDocA(m_hdc, &info) > 0;
        return m_bStarted;
    }
    BOOL Finish() {
        m_bStarted = FALSE;
        return ::EndDoc(m_hdc) > 0;
    }

private:
    HDC m_hdc;
    BOOL m_bStarted = FALSE;
};

class LayerPrintService : public KvPrintService {
public:
    BOOL ChoosePrinter(CView*, CPrintInfo* pInfo) override {
        CPrintDialog& dialog = *pInfo->m_pPD;
        CWinApp* pApp = AfxGetApp();
        if (pApp) {
            pApp->UpdatePrinterSelection(FALSE);
            if (!pApp->m_hDevNames) {
                ReportNoPrinter();
                return FALSE;
            }
            dialog.m_pd.hDevMode = CopyGlobal(pApp->m_hDevMode);
            dialog.m_pd.hDevNames = CopyGlobal(pApp->m_hDevNames);
        } else if (!dialog.GetDefaults()) {
            ReportNoPrinter();
            return FALSE;
        }
        if (pInfo->m_bPreview || pInfo->m_bDirect) {
            if (!dialog.m_pd.hDC) dialog.m_pd.hDC = dialog.CreatePrinterDC();
        } else if (dialog.DoModal() != IDOK) {
            return FALSE;
        }
        if (!dialog.m_pd.hDC) {
            ReportNoPrinter();
            return FALSE;
        }
        return TRUE;
    }

    BOOL RunJob(CView* pView, CPrintInfo* pInfo) override {
        if (pInfo->m_bPreview) {
            AfxMessageBox(KvLoadLibraryString(AFX_IDP_NO_PRINT_PREVIEW, "Print preview is not available."),
                          MB_OK | MB_ICONINFORMATION);
            return FALSE;
        }
        CDC dc;
        dc.Attach(pInfo->m_pPD->GetPrinterDC());
        BOOL bDone = FALSE;
        try {
            bDone = PrintPages(pView, pInfo, dc);
        } catch (...) {
            dc.Detach();
            throw;
        }
        dc.Detach();
        if (!bDone)
            AfxMessageBox(KvLoadLibraryString(AFX_IDP_PRINT_FAILED, "The printer did not take the document."),
                          MB_OK | MB_ICONEXCLAMATION);
        return bDone;
    }

private:
    static BOOL PrintPages(CView* pView, CPrintInfo* pInfo, CDC& dc) {
        pView->OnBeginPrinting(&dc, pInfo);
        BOOL bDone = FALSE;
        {
            PrintJobScope job(dc.m_hDC);
            if (job.Start(JobName(pView))) {
                bDone = TRUE;
                for (UINT nPage = pInfo->GetFromPage(); bDone && nPage <= pInfo->GetToPage(); ++nPage) {
                    pInfo->m_nCurPage = nPage;
                    pInfo->m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
                    pView->OnPrepareDC(&dc, pInfo);
                    if (!pInfo->m_bContinuePrinting) break;
                    bDone = ::StartPage(dc.m_hDC) > 0;
                    if (!bDone) break;
                    pView->OnPrint(&dc, pInfo);
                    bDone = ::EndPage(dc.m_hDC) > 0;
                }
                if (bDone) bDone = job.Finish();
            }
        }
        pView->OnEndPrinting(&dc, pInfo);
        return bDone;
    }
};

LayerPrintService g_layerService;
KvPrintService* g_pService = &g_layerService;

}  // namespace

KvPrintService* AFXAPI KvGetPrintService() { return g_pService; }

KvPrintService* AFXAPI KvSetPrintService(KvPrintService* pService) {
    KvPrintService* pOld = g_pService;
    g_pService = pService ? pService : &g_layerService;
    return pOld;
}
