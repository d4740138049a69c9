// Gui_Contained_Dialog: a dialog, modal or modeless, that shows one record through the
// record's Gui_Dialog_Interface: the record is the dialog's while it is open (its previous
// host comes back when the modal dialog ends or the modeless one goes), exchanges its fields,
// sees the dialog's commands and messages first and decides which controls are valid.
#pragma once

#include "classes/win32/gui/dialogs/gui_contained_base.h"
#include "classes/win32/gui/dialogs/gui_dialog.h"
#include "classes/win32/gui/dialogs/gui_dialog_interface.h"

class Gui_Contained_Dialog : public Gui_Dialog, public Gui_Contained_Base, public Gui_Dialog_Host {
    DECLARE_DYNAMIC(Gui_Contained_Dialog)
public:
    // The template the record names (its getTemplateId), or the one given. With owns the
    // dialog deletes the record's interface when it goes (a modeless one when its window
    // goes).
    Gui_Contained_Dialog(Gui_Dialog_Interface* record, CWnd* parent, bool owns);
    Gui_Contained_Dialog(Gui_Dialog_Interface* record, UINT templateId, CWnd* parent, bool owns);
    ~Gui_Contained_Dialog() override;

    // Gives the record back its previous host afterwards.
    INT_PTR DoModal() override;
    UINT getTemplateId() const { return m_templateId; }
    Gui_Dialog_Interface* getRecord() const { return m_record; }

    // ---- Overridables ------------------------------------------------------------------------
    // Shows the dialog modeless at once.
    virtual bool createModeless();
    using Gui_Dialog::createModeless;
    // The Help button (IDHELP): the record's help topic, or the help's contents.
    virtual void onHelp();

    bool verify(UINT controlId) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // ---- Gui_Dialog_Host: the dialog is its record's host while it is open -------------------------
    CWnd& hostWindow() override { return *this; }
    UINT hostTemplateId() const override { return m_templateId; }
    Gui_Dialog_Validation& hostValidation() override { return *this; }
    Gui_Contained_Dialog* hostDialog() override { return this; }

protected:
    BOOL OnInitDialog() override;
    // A null exchange throws Exc_Bad_Parameter.
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    // The record lets go of this dialog; an owned one is deleted.
    void ReleaseRecord();

    Gui_Dialog_Interface* m_record;
    bool m_ownsRecord;
    Gui_Dialog_Interface::Hosting m_previousHosting;
    bool m_hosting = false;  // the record's host is this dialog
};
