// Aps_Delivery_Pages: the window side of an entry's delivery settings (Aps_Instant_Delivery_
// Settings): the "Delivery" page of the entry's sheet, the delivery wizard's two "Kestravon
// Delivery" pages (the files waiting for the entry with their total size and estimated time;
// then the way of delivering and the notices), and the small dialogs ("Success Notification",
// "Failure Notification", "Notify Other Person to Pick Up Files", "Set Delivery Deadline").
// Each small dialog works on a copy of the record's fields and hands them over on OK only.
//
// The wizard's first page offers Next only while the entry's queue holds a file, its second
// Finish only then; files dropped on the first page's list join the queue. The wizard stays
// on top of other programs' windows while "Keep this wizard on top" is checked, from whichever
// page it opens on; the box takes effect as it is clicked and is stored with the choices.
//
// The controls' enabling, the failure box's label and the proposed addresses follow the
// delivery rules (delivery/aps_delivery_rules.h); this class only applies them to windows.
#pragma once

#include <afxwin.h>

#include <functional>
#include <utility>

#include "classes/win32/base/gfc_time_span.h"
#include "delivery/aps_delivery_rules.h"
#include "kv_scoped_handle.h"
#include "queue/aps_send_entry_container.h"
#include "settings/aps_instant_delivery_settings.h"
#include "settings_pages/aps_page_ids.h"
#include "settings_pages/aps_record_pages.h"

class Aps_Delivery_Pages : public Aps_Record_Pages<Aps_Delivery_Pages, Aps_Instant_Delivery_Settings> {
public:
    explicit Aps_Delivery_Pages(Aps_Instant_Delivery_Settings& record,
                                Aps_Delivery_Context context = Aps_Delivery_Context::PropertyPage);

    Aps_Delivery_Context context() const { return m_context; }
    void setContext(Aps_Delivery_Context context) { m_context = context; }

    // The other person's unique name (the entry's), proposed as the address of the pickup
    // notice outside the property page.
    void setOtherUniqueName(const CString& name) { m_otherUniqueName = name; }
    // The entry's icon for the wizard's files page (the caller's to make, the pages' to destroy).
    void setIconSource(std::function<HICON()> source) { m_iconSource = std::move(source); }

    // The "Delivery" page, or in the wizard its two pages.
    void addPages(CPropertySheet* sheet) override;
    CString getTitle() override { return "Delivery Wizard"; }
    BOOL initDialog(CWnd* host) override;
    void doDataExchange(CWnd* host, CDataExchange* dx) override;
    BOOL onCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL onWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void onSetActive(UINT templateId, BOOL first) override;

    // The entry's waiting files: their number and total size, and the time they are estimated
    // to take (invalid when no rate is known).
    // The files a Finish would deliver: those waiting, and those a delivery still holds
    // committed (a lost connection leaves them so, and "Try again" keeps them so); the
    // wizard's buttons go by them, or a delivery tried again could never be finished.
    int deliverableCount();
    Utl_File_Size queuedSize();
    Gfc_Time_Span estimate();

    // The small dialogs, each over a copy of the fields; true on OK (the record then holds the
    // user's choices, else it is as it was).
    bool editSuccessNotification(CWnd* parent);
    bool editFailureNotification(CWnd* parent);
    bool editOtherPersonNotification(CWnd* parent);
    // "Set Delivery Deadline": the additional time, stepped by its spin control (never below
    // 30 minutes), with the deadline it gives; taken over on OK.
    bool editDeadline(CWnd* parent);

private:
    // The check boxes' present state as the record's fields (the page's edits not yet taken).
    Aps_Instant_Delivery_Settings::Fields_Data shownFields();
    void updateEnabled();
    void onNotifyOtherChecked();
    // The wizard's pages: the files, their size and estimate, the buttons.
    void showQueue();
    void showFailureLabel();
    // The wizard's window above other programs' windows, or back among them (wizard only).
    void keepWizardOnTop(bool onTop);

    Aps_Delivery_Context m_context;
    CString m_otherUniqueName;
    std::function<HICON()> m_iconSource;
    KvScopedIcon m_icon;  // the entry's picture the files page shows
    Aps_Send_Entry_Container m_queue;
};

