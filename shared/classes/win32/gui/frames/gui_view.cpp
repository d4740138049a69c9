/*
 * Routes MFC's printing and preview steps to a print parent, the window found by walking up from
 * the focus. The print commands fix that parent first; OnPreparePrinting then lets it measure the
 * job on a printer context before the dialog opens, and OnBeginPrinting attaches the job to the
 * real context. Pages follow through OnPrepareDC and OnPrint, and endPrintJob clears the shared
 * job and parent so that the next job searches afresh.
 */
#include "classes/win32/gui/frames/gui_view.h"

#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/printing/gfc_print_device.h"
#include "classes/win32/gui/base/gui_command_ids.h"
#include <afx_window_handles.h>

IMPLEMENT_DYNAMIC(Gui_View, CView)

BEGIN_MESSAGE_MAP(Gui_View, CView)
    ON_COMMAND(ID_GUI_FILE_PRINT, OnGuiFilePrint)
    ON_COMMAND(ID_GUI_FILE_PRINT_PREVIEW, OnGuiFilePrintPreview)
    ON_COMMAND(ID_FILE_PAGE_SETUP, OnGuiPageSetup)
    ON_UPDATE_COMMAND_UI(ID_GUI_FILE_PRINT, OnUpdateGuiPrint)
    ON_UPDATE_COMMAND_UI(ID_GUI_FILE_PRINT_PREVIEW, OnUpdateGuiPrint)
    ON_UPDATE_COMMAND_UI(ID_FILE_PAGE_SETUP, OnUpdateGuiPrint)
END_MESSAGE_MAP()

Gui_View::Gui_View() = default;

Gui_View::~Gui_View() = default;

BOOL Gui_View::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    m_commandProcessor.SetWindow(this);
    // The command processor goes first; a command it handles never reaches the message map.
    if (m_commandProcessor.ProcessCmdMsg(nID, nCode, pExtra)) return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

Gfc_Print_Parent_Interface* Gui_View::findPrintParent() const {
    const HWND focus = ::GetFocus();
    if (!focus || !m_hWnd) return nullptr;
    const bool inside = focus == m_hWnd || ::IsChild(m_hWnd, focus);
    for (HWND window = focus; window; window = KvGetParent(window)) {
        // FromHandlePermanent finds only windows that already have a lasting MFC object, the only
        // ones that can implement the interface.
        if (auto* parent = dynamic_cast<Gfc_Print_Parent_Interface*>(CWnd::FromHandlePermanent(window))) return parent;
        // With the focus inside the view the search stops at the view itself; with the focus
        // elsewhere it goes on to the top window.
        if (inside && window == m_hWnd) break;
    }
    return nullptr;
}

Gfc_Print_Parent_Interface& Gui_View::requirePrintParent() const {
    Gfc_Print_Parent_Interface* parent = findPrintParent();
    if (!parent) EXC_THROW(new Exc_Null_Ptr);
    return *parent;
}

void Gui_View::OnGuiFilePrint() {
    // Fixed now because the print dialog moves the focus, and a later search could find another
    // parent or none.
    m_printParent = &requirePrintParent();
    CView::OnFilePrint();
}

void Gui_View::OnGuiFilePrintPreview() {
    m_printParent = &requirePrintParent();
    CView::OnFilePrintPreview();
}

void Gui_View::OnGuiPageSetup() { requirePrintParent().doPageSetup(); }

// Uses the same search as the commands, so they are disabled where requirePrintParent would throw.
void Gui_View::OnUpdateGuiPrint(CCmdUI* pCmdUI) { pCmdUI->Enable(findPrintParent() != nullptr); }

Gfc_Print_Parent_Interface* Gui_View::jobParent() {
    // Covers a job that did not start from the commands above. Once found, the parent stays the
    // same until endPrintJob.
    if (!m_printParent) m_printParent = findPrintParent();
    return m_printParent;
}

BOOL Gui_View::OnPreparePrinting(CPrintInfo* pInfo) {
    m_printPrepared = false;
    Gfc_Print_Parent_Interface* parent = jobParent();
    if (!parent) return FALSE;
    // The job is measured on the printer this kind of document prints on (else the default
    // printer) so the parent can count the pages before the print dialog shows them.
    HDC printer = parent->createPrinterDC();
    if (!printer) {
        CPrintDialog defaults(FALSE);
        if (defaults.GetDefaults()) printer = defaults.CreatePrinterDC();
    }
    if (printer) {
        CDC measuring;
        measuring.Attach(printer);
        bool prepared = false;
        try {
            m_printJob.attach(pInfo, &measuring, true);
            prepared = parent->preparePrinting(m_printJob);
        } catch (...) {
            m_printJob.reset(false, false);
            // Detach takes the handle from the CDC, whose destructor would otherwise delete it a
            // second time.
            Gfc_Print_Device::current().deleteDC(measuring.Detach());
            throw;
        }
        m_printJob.reset(false, false);
        Gfc_Print_Device::current().deleteDC(measuring.Detach());
        if (!prepared) {
            endPrintJob();
            return FALSE;
        }
        m_printPrepared = true;
    }
    // Shows the print dialog where one is due; FALSE means OnEndPrinting will not come, so the job
    // has to be cleared here.
    if (CView::DoPreparePrinting(pInfo)) return TRUE;
    // No printer, or the user cancelled: no print steps follow.
    endPrintJob();
    return FALSE;
}

void Gui_View::endPrintJob() {
    m_printJob.reset(true, true);
    m_printParent = nullptr;
    m_printPrepared = false;
}

void Gui_View::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    CView::OnBeginPrinting(pDC, pInfo);
    Gfc_Print_Parent_Interface* parent = jobParent();
    m_printJob.attach(pInfo, pDC, !m_printPrepared);
    // Without a printer to measure on before the print dialog, the job is set up on the
    // printer the user chose.
    if (parent && !m_printPrepared) parent->preparePrinting(m_printJob);
    m_printPrepared = false;
    // The font chosen while preparing goes on the printer's context before anything is
    // measured there.
    m_printJob.selectFont();
    if (parent) parent->beginPrinting(m_printJob);
}

void Gui_View::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    CView::OnPrepareDC(pDC, pInfo);
    // MFC also calls this for screen painting, with no print info, and the job must not be touched
    // then.
    if (!pInfo || !m_printJob.getDC()) return;
    // A preview draws each page on a copy of the printer's page.
    if (pInfo->m_bPreview && pDC) m_printJob.switchDC(pDC);
    if (Gfc_Print_Parent_Interface* parent = jobParent()) parent->prepareDC(m_printJob);
}

void Gui_View::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    Gfc_Print_Parent_Interface* parent = jobParent();
    // Without a parent or an attached job, the page is left to MFC's default printing.
    if (!parent || !m_printJob.getDC()) {
        CView::OnPrint(pDC, pInfo);
        return;
    }
    m_printJob.beginPage();
    parent->printPage(m_printJob);
    m_printJob.finishPage();
}

void Gui_View::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
    // The parent ends its part first, because endPrintJob resets the job and forgets the parent.
    if (Gfc_Print_Parent_Interface* parent = jobParent()) parent->endPrinting(m_printJob);
    endPrintJob();
    CView::OnEndPrinting(pDC, pInfo);
}

void Gui_View::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CView* pView) {
    // Must come before the base call, which runs OnEndPrinting and so clears the parent and the
    // line range the control needs to scroll to the previewed page.
    if (m_printParent) m_printParent->endPrintPreview(m_printJob, pDC, pInfo, point);
    CView::OnEndPrintPreview(pDC, pInfo, point, pView);
}
