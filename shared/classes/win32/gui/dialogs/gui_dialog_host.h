// Gui_Dialog_Host: what a record shown in a window (Gui_Dialog_Interface) asks of that window.
// The windows that show records implement it, the dialog (Gui_Contained_Dialog) and the
// property page (Gui_Contained_Property_Page, and so the wizard page), and hand themselves to
// the record as its host (Gui_Dialog_Interface::setHost): the record asks its host through
// these operations and never needs to know which kind of window shows it.
#pragma once

#include <afxwin.h>

class Gui_Contained_Dialog;
class Gui_Contained_Property_Page;
class Gui_Dialog_Validation;
class Gui_Property_Sheet;

class Gui_Dialog_Host {
public:
    // The window whose controls the record drives.
    virtual CWnd& hostWindow() = 0;
    // The template the window was made from.
    virtual UINT hostTemplateId() const = 0;
    // The window's control validation.
    virtual Gui_Dialog_Validation& hostValidation() = 0;

    // ---- What the host is, for a record that shows itself differently in each ----------------
    // The host as a dialog that shows records, when it is one; else null.
    virtual Gui_Contained_Dialog* hostDialog() { return nullptr; }
    // The host as a property page that shows records, when it is one; else null.
    virtual Gui_Contained_Property_Page* hostPage() { return nullptr; }
    // The sheet (or wizard) that shows the host page, while it is a window; else null.
    virtual Gui_Property_Sheet* hostSheet() { return nullptr; }

protected:
    // A host is never deleted through this interface.
    ~Gui_Dialog_Host() = default;
};
