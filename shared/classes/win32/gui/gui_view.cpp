/*
 * Passes commands to the command processor before MFC's usual routing, and starts printing or page
 * set-up for the print parent found by climbing from the focus window. Print and preview store
 * that parent before the base class takes over; page set-up asks it directly and stores nothing.
 */
#include "classes/win32/gui/gui_view.h"

#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/gui_command_ids.h"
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
    if (m_commandProcessor.ProcessCmdMsg(nID, nCode, pExtra)) return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

Gfc_Print_Parent_Interface* Gui_View::findPrintParent() const {
    const HWND focus = ::GetFocus();
    if (!focus || !m_hWnd) return nullptr;
    const bool inside = focus == m_hWnd || ::IsChild(m_hWnd, focus);
    for (HWND window = focus; window; window = KvGetParent(window)) {
        // FromHandlePermanent gives null for windows without a lasting MFC object, so the climb
        // passes over them. The view itself is tested before the loop stops at it.
        if (auto* parent = dynamic_cast<Gfc_Print_Parent_Interface*>(CWnd::FromHandlePermanent(window))) return parent;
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
    // Stored before the base call, since a print dialog moves the focus and a later search could
    // end elsewhere.
    m_printParent = &requirePrintParent();
    CView::OnFilePrint();
}

void Gui_View::OnGuiFilePrintPreview() {
    m_printParent = &requirePrintParent();
    CView::OnFilePrintPreview();
}

void Gui_View::OnGuiPageSetup() { requirePrintParent().doPageSetup(); }

void Gui_View::OnUpdateGuiPrint(CCmdUI* pCmdUI) { pCmdUI->Enable(findPrintParent() != nullptr); }
