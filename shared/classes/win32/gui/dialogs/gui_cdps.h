// Gui_Contained_Property_Sheet: a property sheet built from records: each record added gives
// its pages (Gui_Property_Interface::addPages) and is copied as it was. The sheet closes only
// through its own handlers, never through the system's apply: OK (and a wizard's Finish)
// checks and takes the current page's edits, lets every page that was shown hand its records
// their OK, and ends with IDOK; Cancel, Escape and closing the window put every record back as
// it was when it was added and end with IDCANCEL. Either way each record gets back the host
// it had before the sheet opened. The sheet owns the pages.
#pragma once

#include <memory>
#include <vector>

#include "classes/records/gfccont.h"
#include "classes/win32/gui/dialogs/gui_dialog_interface.h"
#include "classes/win32/gui/dialogs/gui_property_sheet.h"

class Gui_Property_Page;

class Gui_Contained_Property_Sheet : public Gui_Property_Sheet {
    DECLARE_DYNAMIC(Gui_Contained_Property_Sheet)
public:
    // The record must be a Gfc_Contained (Exc_Bad_Cast otherwise).
    explicit Gui_Contained_Property_Sheet(Gui_Property_Interface* record);
    Gui_Contained_Property_Sheet(Gui_Property_Interface* record, UINT captionId, CWnd* parent, UINT selectPage);
    // Deletes the pages, then the copies of the records.
    ~Gui_Contained_Property_Sheet() override;

    // Adds a record (not owned): its copy is taken, then it adds its pages. A record that is
    // not a Gfc_Contained throws Exc_Bad_Cast and is not added.
    virtual void addRecord(Gui_Property_Interface* record);
    int getRecordCount() const { return static_cast<int>(m_records.size()); }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    // The records' hosts are kept; the caption is the first record's title when none was
    // given.
    BOOL OnInitDialog() override;
    // Loads the controls of every page that has a window from their records.
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg void OnOK();
    afx_msg void OnCancel();
    afx_msg void OnApplyNow();
    DECLARE_MESSAGE_MAP()

    // Checks and takes the edits of the current page; false leaves the sheet open with the
    // focus on the control at fault.
    bool takeActivePage();
    // Every page that was shown hands its records their OK; the records get their hosts back;
    // the sheet ends with IDOK.
    void finish();

private:
    void restoreHosts();

    std::vector<Gui_Property_Interface*> m_records;       // not owned
    std::vector<std::unique_ptr<Gfc_Contained>> m_copies;  // each record as it was added
    std::vector<Gui_Dialog_Interface::Hosting> m_savedHosts;  // what showed each record before the sheet opened
};
