// Gui_Contained_Property_Page: a property page that shows records through their
// Gui_Property_Interface. One page may show several records, one record may give several
// pages (told apart by template id). Each record hosted here has the page as its host while
// the page is current, and every event of the page reaches the records: activation, data
// exchange, OK, apply, commands, window messages, validation and help.
//
// The page marks itself modified when the user edits: a change of any edit box, an edit or a
// confirmed selection in a combo box, a click on a button of the page (not on the sheet's own
// buttons, nor on the low ids the system keeps).
#pragma once

#include <vector>

#include "classes/win32/gui/dialogs/gui_contained_base.h"
#include "classes/win32/gui/dialogs/gui_dialog_interface.h"
#include "classes/win32/gui/dialogs/gui_property_page.h"

class Gui_Contained_Property_Page : public Gui_Property_Page, public Gui_Contained_Base, public Gui_Dialog_Host {
    DECLARE_DYNAMIC(Gui_Contained_Property_Page)
public:
    Gui_Contained_Property_Page(Gui_Property_Interface* record, UINT templateId, UINT captionId);
    ~Gui_Contained_Property_Page() override;

    // A further record shown on the page, after those added before it.
    virtual void addInterface(Gui_Property_Interface* record);
    int getInterfaceCount() const { return static_cast<int>(m_records.size()); }

    // Gives the control the focus once the messages queued now have been handled (the page's
    // own activation has set the focus by then); nothing when the page lacks the control.
    void postSetFocus(UINT controlId);
    // Whether a command from a control marks the page modified (the table above).
    static bool MarksModified(UINT controlId, UINT notifyCode);

    // ---- The sheet's notifications ----------------------------------------------------------------
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    BOOL OnApply() override;

    bool verify(UINT controlId) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // ---- Gui_Dialog_Host: the page is the host of its records while it is current -------------------
    CWnd& hostWindow() override { return *this; }
    UINT hostTemplateId() const override { return getTemplateId(); }
    Gui_Dialog_Validation& hostValidation() override { return *this; }
    Gui_Contained_Property_Page* hostPage() override { return this; }
    // The sheet the page is on, when it is one of the program's.
    Gui_Property_Sheet* hostSheet() override;

protected:
    BOOL OnInitDialog() override;
    // A null exchange throws Exc_Bad_Parameter.
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void onHelp();
    afx_msg LRESULT onPostedFocus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    const std::vector<Gui_Property_Interface*>& records() const { return m_records; }

private:
    std::vector<Gui_Property_Interface*> m_records;  // not owned
};
