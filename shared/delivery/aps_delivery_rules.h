// The rules of the delivery settings' faces (the "Delivery" page of an entry, the delivery
// wizard's two pages and the small dialogs): which controls are enabled, the deadline by which
// a failed delivery is reported, the additional time the user allows, the failure check box's
// label, and the e-mail addresses proposed when a mail box is checked. The windows call these;
// the rules stay testable without them.
#pragma once

#include <afx.h>
#include <afxdisp.h>

#include "queue/aps_span_text.h"
#include "settings/aps_instant_delivery_settings.h"

// Where the record's pages are shown: the delivery wizard; the "Delivery" page without a queue
// of its own (the properties for new entries); the "Delivery" page of one entry's properties.
enum class Aps_Delivery_Context { Wizard = 1, PropertyPage = 2, OtherHost = 3 };

// ---- Enabling ------------------------------------------------------------------------------

struct Aps_Delivery_Enabled {
    bool showProgress = false;       // "Sho&w Kestravon+ connecting and sending files"
    bool notifyOther = false;        // "Notify &other person of files to pick up"
    bool otherNotification = false;  // its "Not&ification..." button
    bool successNotification = false;  // "No&tification..."
    bool failureNotification = false;  // "Notific&ation..."
    bool setDeadline = false;          // "Set &Deadline..."
    bool deliverNow = true;            // the two radio buttons
    bool queueForPickup = true;
};
// skipChecked: the page's "S&kip the Delivery Wizard..." box as it stands (the property page
// enables the mode only with it).
Aps_Delivery_Enabled Aps_DeliveryEnabled(const Aps_Instant_Delivery_Settings::Fields_Data& fields,
                                         Aps_Delivery_Context context, bool skipChecked);

// The success and failure dialogs: the address field only with its mail box; OK when the box
// is clear or an address is given. The other-person dialog: OK only with an address.
inline bool Aps_MailAddressEnabled(bool mailChecked) { return mailChecked; }
bool Aps_MailDialogCanClose(bool mailChecked, const CString& address);
bool Aps_OtherPersonDialogCanClose(const CString& address);

// ---- Deadline ------------------------------------------------------------------------------

// The least additional time a user may allow.
constexpr int kAps_MinimumAdditionalMinutes = 30;

// now + the estimated sending time + the additional time.
COleDateTime Aps_DeliveryDeadline(const COleDateTime& now, const COleDateTimeSpan& estimate,
                                  const COleDateTimeSpan& additional);
// One step of the additional time's spin control: steps minutes more (or fewer, negative). A
// change that would bring it below 30 minutes is ignored: false, additional unchanged.
bool Aps_StepAdditionalTime(COleDateTimeSpan& additional, int steps);
// The time and date in the user's locale: "<time>, <date>".
CString Aps_TimeAndDateText(const COleDateTime& when);
// The failure box's label: with the deadline text outside the property page, without it there.
CString Aps_FailureLabel(Aps_Delivery_Context context, const CString& deadlineText);

// ---- Proposed addresses ----------------------------------------------------------------------

// The address proposed for a mail box checked while its address is empty: the unique name when
// it is an e-mail address (holds an at sign), else nothing.
CString Aps_ProposedAddress(const CString& uniqueName);
