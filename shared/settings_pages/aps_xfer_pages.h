// Aps_Xfer_Pages: the window side of an entry's transfer settings (Aps_Xfer_Settings): the
// "Receiving" page (the receive folder, which must be given, what happens to a file that
// exists already, partial files, folders, dates, the virus filter) and the "Sending" page
// (folders sent along, compression).
#pragma once

#include <afxwin.h>

#include "settings/aps_xfer_settings.h"
#include "settings_pages/aps_page_ids.h"
#include "settings_pages/aps_record_pages.h"

class Aps_Xfer_Pages : public Aps_Record_Pages<Aps_Xfer_Pages, Aps_Xfer_Settings> {
public:
    explicit Aps_Xfer_Pages(Aps_Xfer_Settings& record);

    // The "Receiving" page alone; the entry's sheet adds "Sending" itself (addSendingPage).
    void addPages(CPropertySheet* sheet) override;
    void addSendingPage(CPropertySheet* sheet);
    CString getTitle() override { return "Receiving Properties"; }
    BOOL initDialog(CWnd* host) override;
    void doDataExchange(CWnd* host, CDataExchange* dx) override;
    BOOL onMessage(CWnd* host, UINT controlId) override;
    BOOL onCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

private:
    void updateRenameList();
    void browseForFolder();
};
