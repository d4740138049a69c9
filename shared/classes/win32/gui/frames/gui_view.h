// Gui_View: the base of every view of the program. Its command processor sees every command
// before the view's own handlers, and it prints what the window near the focus shows: the
// first of the focus window and its parents (up to the view, or to the top when the focus
// lies outside the view) that owns printable contents (Gfc_Print_Parent_Interface) is asked
// for the title, page set-up and body. The print commands are enabled exactly when there is
// such a window. The view's own print job (Gfc_Print) carries the headers, footers and
// lines; the framework starts and ends the pages.
#pragma once

#include <afxext.h>

#include "classes/win32/gui/base/gfc_command_processor.h"
#include "classes/win32/gui/printing/gfc_print.h"
#include "classes/win32/gui/printing/gfc_print_interface.h"

class Gui_View : public CView {
    DECLARE_DYNAMIC(Gui_View)
public:
    Gui_View();
    ~Gui_View() override;

    // The window near the focus that owns printable contents, or null.
    Gfc_Print_Parent_Interface* findPrintParent() const;
    // The one asked by the print job that runs (or ran last), or null.
    Gfc_Print_Parent_Interface* getPrintParent() const { return m_printParent; }

    // The command processor first, then the view's handlers and its document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- The framework's print steps, carried out by the print job and the parent ----------
    // The parent sets the job up on its printer (or the default printer) and says how many
    // pages there are; FALSE (nothing printed) when it refuses or no printer is chosen.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    // Headers, the parent's page, footers.
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CView* pView) override;
    Gfc_Print& getPrintJob() { return m_printJob; }

protected:
    // Print, print preview and page set-up: the window near the focus is the job's parent;
    // without one the command fails (Exc_Null_Ptr).
    afx_msg void OnGuiFilePrint();
    afx_msg void OnGuiFilePrintPreview();
    afx_msg void OnGuiPageSetup();
    afx_msg void OnUpdateGuiPrint(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

protected:
    Gfc_Command_Message_Processor m_commandProcessor;

private:
    // The window near the focus that owns printable contents; Exc_Null_Ptr without one.
    Gfc_Print_Parent_Interface& requirePrintParent() const;

    // The parent of the job that runs: the one the command found, else the one near the focus.
    Gfc_Print_Parent_Interface* jobParent();
    // The job forgets its printer, parent, headers and font.
    void endPrintJob();

    Gfc_Print m_printJob;
    Gfc_Print_Parent_Interface* m_printParent = nullptr;  // not owned
    bool m_printPrepared = false;  // set up on a printer before the print dialog
};
