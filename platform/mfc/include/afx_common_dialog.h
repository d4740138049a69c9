// CCommonDialog: the base of the system's common dialogs (font, file, colour, printer) as
// window objects. The system makes and runs the dialog; the object is attached to its window
// while it runs (KvAttachNextWindow around the system call), so that its message map sees
// the dialog's messages first and leaves the rest, OK and Cancel included, to the system's
// own dialog procedure.
#pragma once

#include "afx_dialog.h"

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd);

    // The system's initialisation of the dialog; its result.
    BOOL OnInitDialog() override;

protected:
    // The dialog's values are taken, then the system ends the dialog.
    void OnOK() override;
    void OnCancel() override;
    // The top-level window the dialog belongs to (the parent's, else the main window's).
    HWND GetModalOwner() const;
};
