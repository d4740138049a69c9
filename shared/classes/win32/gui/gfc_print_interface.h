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
    // The steps go to the body's printer by default.
    void beginPrinting(Gfc_Print& job) override;
    void prepareDC(Gfc_Print& job) override;
    void printPage(Gfc_Print& job) override;
    void endPrinting(Gfc_Print& job) override;
    void endPrintPreview(Gfc_Print& job, CDC* pDC, CPrintInfo* pInfo, POINT point) override;

    // ---- Own operations, in slot order ------------------------------------------------------------
    // The document's title (the first header line).
    virtual CString getTitle() = 0;
    // Runs the page set-up of this kind of document; the dialog's result.
    virtual int doPageSetup() = 0;
    // A device context for the printer this kind of document prints on (null: the default
    // printer's).
    virtual HDC createPrinterDC() = 0;
    // The name under which this kind of document keeps its page set-up.
    virtual CString getPageSetupName() = 0;
    virtual void addStandardFooters(Gfc_Print& job) = 0;
    virtual void addStandardHeaders(Gfc_Print& job) = 0;
    virtual void applyPageSetup(Gfc_Print& job) = 0;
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
