// Gui_View: the base of every view of the program. Its command processor sees every command
// before the view's own handlers, and it prints what the window near the focus shows: the
// first of the focus window and its parents (up to the view, or to the top when the focus
// lies outside the view) that owns printable contents (Gfc_Print_Parent_Interface) is asked
// for the title, page set-up and body. The print commands are enabled exactly when there is
// such a window.
#pragma once

#include <afxext.h>

#include "classes/win32/gui/gfc_command_processor.h"
#include "classes/win32/gui/gfc_print_interface.h"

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

    Gfc_Print_Parent_Interface* m_printParent = nullptr;  // not owned
};
