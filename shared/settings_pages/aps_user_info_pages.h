// Aps_User_Info_Pages: the window side of the user's own information (Aps_User_Info): the
// options sheet's "General" page, whose two start-up choices live in the start-up shortcut
// rather than in the record, and "My Name and Address", whose unique name must be given and
// must not be one an entry uses for the other person.
#pragma once

#include <afxwin.h>

#include <memory>

#include "settings/aps_startup_shortcut.h"
#include "settings/aps_user_info.h"
#include "settings_pages/aps_page_ids.h"
#include "settings_pages/aps_record_pages.h"

class Aps_User_Info_Pages : public Aps_Record_Pages<Aps_User_Info_Pages, Aps_User_Info> {
public:
    explicit Aps_User_Info_Pages(Aps_User_Info& record);
    ~Aps_User_Info_Pages() override;

    // The shortcut the start-up choices are kept in (not owned; the user's Startup folder's
    // when none is given).
    void setStartupShortcut(Aps_Startup_Shortcut* shortcut) { m_shortcut = shortcut; }

    void addPages(CPropertySheet* sheet) override;
    CString getTitle() override { return "Kestravon+ Options"; }
    BOOL initDialog(CWnd* host) override;
    void doDataExchange(CWnd* host, CDataExchange* dx) override;
    BOOL onMessage(CWnd* host, UINT controlId) override;
    void onOK() override;

private:
    Aps_Startup_Shortcut& shortcut();

    Aps_Startup_Shortcut* m_shortcut = nullptr;
    std::unique_ptr<Aps_Startup_Shortcut> m_ownShortcut;
};
