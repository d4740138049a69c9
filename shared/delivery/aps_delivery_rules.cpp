/*
 * Works out what the delivery pages and dialogs allow and show, without touching a window or
 * keeping state between calls. The deadline passes through several functions: the spin step
 * adjusts the additional time, the sum gives the moment, and its text goes into the failure label.
 */
#include "delivery/aps_delivery_rules.h"

namespace {

// Windows returns 0 when it cannot format the value, for example an impossible date; that gives an
// empty string.
CString LocaleText(const SYSTEMTIME& when, bool time) {
    char buffer[128] = {};
    const int length = time ? ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &when, nullptr, buffer, sizeof buffer)
                            : ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, buffer, sizeof buffer);
    return length > 0 ? CString(buffer) : CString();
}

}  // namespace

Aps_Delivery_Enabled Aps_DeliveryEnabled(const Aps_Instant_Delivery_Settings::Fields_Data& fields,
                                         Aps_Delivery_Context context, bool skipChecked) {
    Aps_Delivery_Enabled enabled;
    // Queueing turns the progress box off and the notice to the other person on; the notice's
    // button also needs its box checked.
    const bool queueing = fields.deliveryMode == Aps_Instant_Delivery_Settings::QueueForPickup;
    enabled.showProgress = !queueing;
    enabled.notifyOther = queueing;
    enabled.otherNotification = queueing && fields.notifyOtherPerson;
    enabled.successNotification = fields.notifyOnSuccess != 0;
    enabled.failureNotification = fields.notifyOnFailure != 0;
    // The property page has no deadline of its own.
    enabled.setDeadline = fields.notifyOnFailure != 0 && context != Aps_Delivery_Context::PropertyPage;
    // In the other two contexts the mode can be changed whatever skipChecked says.
    const bool modeEditable = context != Aps_Delivery_Context::PropertyPage || skipChecked;
    enabled.deliverNow = modeEditable;
    enabled.queueForPickup = modeEditable;
    return enabled;
}

bool Aps_MailDialogCanClose(bool mailChecked, const CString& address) { return !mailChecked || !address.IsEmpty(); }

bool Aps_OtherPersonDialogCanClose(const CString& address) { return !address.IsEmpty(); }

COleDateTime Aps_DeliveryDeadline(const COleDateTime& now, const COleDateTimeSpan& estimate,
                                  const COleDateTimeSpan& additional) {
    return now + estimate + additional;
}

bool Aps_StepAdditionalTime(COleDateTimeSpan& additional, int steps) {
    const COleDateTimeSpan changed = additional + COleDateTimeSpan(0, 0, steps, 0);
    // Spans are held as fractions of a day: compare whole minutes, not the fractions.
    const long long minutes = static_cast<long long>(changed.GetTotalMinutes() + (changed.GetTotalMinutes() < 0 ? -0.5 : 0.5));
    // From 45 minutes, a step of -15 gives 30 and passes, while -16 gives 29 and is refused.
    // Without the rounding, a sum held as 29.9999 would be cut to 29 and refused as well.
    if (minutes < kAps_MinimumAdditionalMinutes) return false;
    // Built again from whole minutes, so that small fraction errors do not add up over many steps.
    additional = COleDateTimeSpan(0, 0, static_cast<int>(minutes), 0);
    return true;
}

CString Aps_TimeAndDateText(const COleDateTime& when) {
    // The getters return error values for a null or invalid date, which must not reach the
    // SYSTEMTIME fields.
    if (when.GetStatus() != COleDateTime::valid) return CString();
    SYSTEMTIME system = {};
    system.wYear = static_cast<WORD>(when.GetYear());
    system.wMonth = static_cast<WORD>(when.GetMonth());
    system.wDay = static_cast<WORD>(when.GetDay());
    // COleDateTime counts weekdays from 1 for Sunday, SYSTEMTIME from 0.
    system.wDayOfWeek = static_cast<WORD>(when.GetDayOfWeek() - 1);
    system.wHour = static_cast<WORD>(when.GetHour());
    system.wMinute = static_cast<WORD>(when.GetMinute());
    system.wSecond = static_cast<WORD>(when.GetSecond());
    return LocaleText(system, true) + ", " + LocaleText(system, false);
}

CString Aps_FailureLabel(Aps_Delivery_Context context, const CString& deadlineText) {
    if (context == Aps_Delivery_Context::PropertyPage) return "Noti&fy me if unable to deliver";
    CString label;
    label.Format("Noti&fy me if unable to deliver by %s", static_cast<const char*>(deadlineText));
    return label;
}

CString Aps_ProposedAddress(const CString& uniqueName) {
    // Find returns 0 when the at sign comes first and -1 when there is none, hence the comparison
    // with 0.
    return uniqueName.Find('@') >= 0 ? uniqueName : CString();
}
