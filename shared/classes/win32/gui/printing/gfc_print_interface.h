// The two sides of printing a view: the window that owns what is printed (a view or bar:
// Gfc_Print_Parent_Interface: the document's title, its page set-up, the standard headers and
// footers) and the control that prints the body (Gfc_Print_Child_Interface: a rich-edit
// control, a list). Both take the print steps of the framework with the print job
// (Gfc_Print), which the printing part of the library provides; a view finds the parent
// near the focus (Gui_View).
#pragma once

#include <afxext.h>

class Gfc_Print;
class Gfc_Print_Child_Interface;

class Gfc_Print_Interface {
public:
    virtual ~Gfc_Print_Interface() = default;
    // Sets the job up before the print dialog; false cancels printing.
    virtual bool preparePrinting(Gfc_Print& job) = 0;
    virtual void beginPrinting(Gfc_Print& job) = 0;
    // Before each page.
    virtual void prepareDC(Gfc_Print& job) = 0;
    virtual void printPage(Gfc_Print& job) = 0;
    virtual void endPrinting(Gfc_Print& job) = 0;
    // A preview closed where the user left it.
    virtual void endPrintPreview(Gfc_Print& job, CDC* pDC, CPrintInfo* pInfo, POINT point) = 0;
};

class Gfc_Print_Parent_Interface : public Gfc_Print_Interface {
public:
    // The page set-up, the standard headers and footers, then the body's preparation; when
    // the body prints, a rule and an empty line separate the headers from it. The body's
    // answer.
    bool preparePrinting(Gfc_Print& job) override;
    // The other steps go to the body's printer by default.
    void beginPrinting(Gfc_Print& job) override;
    void prepareDC(Gfc_Print& job) override;
    void printPage(Gfc_Print& job) override;
    void endPrinting(Gfc_Print& job) override;
    void endPrintPreview(Gfc_Print& job, CDC* pDC, CPrintInfo* pInfo, POINT point) override;

    // ---- Own operations, in slot order ------------------------------------------------------------
    // The document's title (the first header line).
    virtual CString getTitle() = 0;
    // Runs the page set-up of this kind of document (its page-setup name) through the
    // application; the dialog's result.
    virtual int doPageSetup();
    // A device context for the printer this kind of document prints on, owned by the caller
    // (null: none): by default the printer its page set-up stores, else the application's.
    virtual HDC createPrinterDC();
    // The name under which this kind of document keeps its page set-up.
    virtual CString getPageSetupName() = 0;
    // An empty first line and "Page n" centred on the second.
    virtual void addStandardFooters(Gfc_Print& job);
    // The title at the left and the time of printing at the right of the first line.
    virtual void addStandardHeaders(Gfc_Print& job);
    // The print font and margins this kind of document's page set-up stores (without one:
    // 12-point Courier New, no margins beyond the paper's edge).
    virtual void applyPageSetup(Gfc_Print& job);
    // The control that prints the body.
    virtual Gfc_Print_Child_Interface* getPrintChild() = 0;
};

// The body's side: nothing to prepare and nothing to print by default.
class Gfc_Print_Child_Interface : public Gfc_Print_Interface {
public:
    bool preparePrinting(Gfc_Print&) override { return true; }
    void beginPrinting(Gfc_Print&) override {}
    void prepareDC(Gfc_Print&) override {}
    void printPage(Gfc_Print&) override {}
    void endPrinting(Gfc_Print&) override {}
    void endPrintPreview(Gfc_Print&, CDC*, CPrintInfo*, POINT) override {}
};

inline void Gfc_Print_Parent_Interface::beginPrinting(Gfc_Print& job) {
    if (Gfc_Print_Child_Interface* child = getPrintChild()) child->beginPrinting(job);
}
inline void Gfc_Print_Parent_Interface::prepareDC(Gfc_Print& job) {
    if (Gfc_Print_Child_Interface* child = getPrintChild()) child->prepareDC(job);
}
inline void Gfc_Print_Parent_Interface::printPage(Gfc_Print& job) {
    if (Gfc_Print_Child_Interface* child = getPrintChild()) child->printPage(job);
}
inline void Gfc_Print_Parent_Interface::endPrinting(Gfc_Print& job) {
    if (Gfc_Print_Child_Interface* child = getPrintChild()) child->endPrinting(job);
}
inline void Gfc_Print_Parent_Interface::endPrintPreview(Gfc_Print& job, CDC* pDC, CPrintInfo* pInfo, POINT point) {
    if (Gfc_Print_Child_Interface* child = getPrintChild()) child->endPrintPreview(job, pDC, pInfo, point);
}
