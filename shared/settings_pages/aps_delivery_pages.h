// Aps_Delivery_Pages: the window side of an entry's delivery settings (Aps_Instant_Delivery_
// Settings): the "Delivery" page of the entry's sheet and its small dialogs ("Success
// Notification", "Failure Notification", "Notify Other Person to Pick Up Files"). Each small
// dialog works on a copy of the record's fields and hands them over on OK only.
//
// The controls' enabling, the failure box's label and the proposed addresses follow the
// delivery rules (delivery/aps_delivery_rules.h); this class only applies them to windows.
#pragma once

#include <afxwin.h>

#include "delivery/aps_delivery_rules.h"
#include "settings/aps_instant_delivery_settings.h"
#include "settings_pages/aps_page_ids.h"
#include "settings_pages/aps_record_pages.h"

class Aps_Delivery_Pages : public Aps_Record_Pages<Aps_Delivery_Pages, Aps_Instant_Delivery_Settings> {
public:
    explicit Aps_Delivery_Pages(Aps_Instant_Delivery_Settings& record,
                                Aps_Delivery_Context context = Aps_Delivery_Context::PropertyPage);

    Aps_Delivery_Context context() const { return m_context; }
    void setContext(Aps_Delivery_Context context) { m_context = context; }

    // The "Delivery" page (the wizard's own pages come with the wizard).
    void addPages(CPropertySheet* sheet) override;
    CString getTitle() override { return "Delivery Wizard"; }
    BOOL initDialog(CWnd* host) override;
    void doDataExchange(CWnd* host, CDataExchange* dx) override;
    BOOL onCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The small dialogs, each over a copy of the fields; true on OK (the record then holds the
    // user's choices, else it is as it was).
    bool editSuccessNotification(CWnd* parent);
    bool editFailureNotification(CWnd* parent);
    bool editOtherPersonNotification(CWnd* parent);

private:
    // The check boxes' present state as the record's fields (the page's edits not yet taken).
    Aps_Instant_Delivery_Settings::Fields_Data shownFields();
    void updateEnabled();
    void onNotifyOtherChecked();

    Aps_Delivery_Context m_context;
};

