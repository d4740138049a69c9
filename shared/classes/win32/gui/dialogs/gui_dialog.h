// Gui_Dialog: the base of the program's dialogs, modal or modeless, with control validation
// (Gui_Dialog_Validation) and context help. A modal one lives with its creator; a modeless
// one is made on the heap with createModeless and deletes itself when its window goes.
#pragma once

#include <afxdlgs.h>

#include "classes/win32/gui/dialogs/gui_dlgv.h"

class Gui_Dialog : public CDialog, public Gui_Dialog_Validation {
    DECLARE_DYNAMIC(Gui_Dialog)
public:
    explicit Gui_Dialog(UINT templateId, CWnd* parent = nullptr);
    ~Gui_Dialog() override;

    INT_PTR DoModal() override;
    bool isModal() const { return m_modal; }

    // ---- Overridables -----------------------------------------------------------------------
    // Checks every control (Gui_Dialog_Validation); true when one failed and has the focus.
    virtual bool hasInvalidControl();
    // Help asked about a control (F1, the caption's ? button): its pop-up topic; true when
    // answered. Other requests: false.
    virtual bool onHelpRequest(HELPINFO* helpInfo);
    // Makes the dialog modeless from its template, shown when asked; false when it could not
    // be made.
    virtual bool createModeless(bool show);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    // Nothing while a control is invalid (the focus goes there); a modal dialog then takes
    // the controls' data and ends, a modeless one takes them and is destroyed.
    void OnOK() override;
    // A modeless dialog is destroyed, a modal one ends.
    void OnCancel() override;
    // A modeless dialog deletes itself.
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg BOOL OnHelpInfo(HELPINFO* helpInfo);
    DECLARE_MESSAGE_MAP()

    UINT m_templateId;

private:
    bool m_modal = false;
};
