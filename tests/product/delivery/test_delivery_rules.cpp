// The rules of the delivery settings' pages and dialogs: what is enabled for each choice, the
// deadline and the additional time a user may allow, the failure box's label, and the e-mail
// addresses proposed.
#include <gtest/gtest.h>

#include "delivery/aps_delivery_rules.h"

namespace {

using Fields = Aps_Instant_Delivery_Settings::Fields_Data;

// Sets the four fields the enabling rules are tried on. The others stay as default construction
// leaves them, so the rows of the table below differ in these four only.
Fields With(int mode, bool success, bool failure, bool other) {
    Fields fields;
    fields.deliveryMode = mode;
    fields.notifyOnSuccess = success;
    fields.notifyOnFailure = failure;
    fields.notifyOtherPerson = other;
    return fields;
}

}  // namespace

TEST(DeliveryRules, ANewRecordHasTheDefaultsAUserExpects) {
    const Aps_Instant_Delivery_Settings record;
    const Fields& d = record.fields();
    EXPECT_EQ(1, d.keepOnTop);
    EXPECT_EQ(0, d.skipWizard);
    EXPECT_EQ(Aps_Instant_Delivery_Settings::DeliverNow, d.deliveryMode);
    EXPECT_EQ(1, d.showProgress);
    EXPECT_EQ(1, d.successPopUp);
    EXPECT_EQ(1, d.failurePopUp);
    // A span is held as a fraction of a day in a double, and 30 minutes (1/48 day) has no exact
    // binary form, so the comparison allows for rounding in the last places.
    EXPECT_DOUBLE_EQ(30.0, d.additionalTime.GetTotalMinutes());
}

// The rows pair up to isolate one condition each. The other person's button needs both queueing
// and its check box: queued and checked gives true, queued and clear gives false, deliver now and
// checked gives false. The deadline needs the failure box and a host other than the property page.
TEST(DeliveryRules, WhatIsEnabledFollowsTheChoices) {
    const int now = Aps_Instant_Delivery_Settings::DeliverNow, queue = Aps_Instant_Delivery_Settings::QueueForPickup;
    struct Case {
        const char* what;
        Fields fields;
        Aps_Delivery_Context context;
        bool skip;
        // progress, other, other's button, success's button, failure's button, deadline, modes
        bool expected[7];
    } cases[] = {
        {"deliver now, nothing checked", With(now, false, false, false), Aps_Delivery_Context::Wizard, false,
         {true, false, false, false, false, false, true}},
        {"queued, other person checked", With(queue, false, false, true), Aps_Delivery_Context::Wizard, false,
         {false, true, true, false, false, false, true}},
        {"queued, other person clear", With(queue, false, false, false), Aps_Delivery_Context::Wizard, false,
         {false, true, false, false, false, false, true}},
        {"deliver now keeps the other person's button off", With(now, false, false, true), Aps_Delivery_Context::Wizard,
         false, {true, false, false, false, false, false, true}},
        {"success and failure checked", With(now, true, true, false), Aps_Delivery_Context::Wizard, false,
         {true, false, false, true, true, true, true}},
        {"the property page has no deadline", With(now, true, true, false), Aps_Delivery_Context::PropertyPage, true,
         {true, false, false, true, true, false, true}},
        {"the property page's modes need the skip box", With(now, false, false, false),
         Aps_Delivery_Context::PropertyPage, false, {true, false, false, false, false, false, false}},
        {"a further host", With(queue, false, true, true), Aps_Delivery_Context::OtherHost, false,
         {false, true, true, false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Aps_Delivery_Enabled e = Aps_DeliveryEnabled(c.fields, c.context, c.skip);
        // The order must match that of the expected array, since the two are compared by index.
        // The last element joins both delivery modes: true means both are enabled, while false
        // says only that at least one is off.
        const bool got[7] = {e.showProgress,        e.notifyOther,         e.otherNotification, e.successNotification,
                             e.failureNotification, e.setDeadline,         e.deliverNow && e.queueForPickup};
        // EXPECT rather than ASSERT lets a failing control be reported without hiding the ones
        // after it; the number printed is the index into the array, so 5 is the deadline.
        for (int i = 0; i < 7; ++i) EXPECT_EQ(c.expected[i], got[i]) << "control " << i;
    }
}

// The first argument tells whether the mail box is checked: an empty address blocks closing only
// then. The other person's dialog has no such argument, so an empty address blocks it regardless.
TEST(DeliveryRules, TheMailDialogsCloseOnlyWithAnAddressWhereOneIsNeeded) {
    EXPECT_FALSE(Aps_MailDialogCanClose(true, "")) << "a checked mail box with no address keeps OK off";
    EXPECT_TRUE(Aps_MailDialogCanClose(true, "ann@example.com"));
    EXPECT_TRUE(Aps_MailDialogCanClose(false, ""));
    EXPECT_FALSE(Aps_OtherPersonDialogCanClose(""));
    EXPECT_TRUE(Aps_OtherPersonDialogCanClose("cy@example.com"));
}

TEST(DeliveryRules, TheDeadlineIsNowPlusTheEstimatePlusTheAdditionalTime) {
    const COleDateTime now(2026, 12, 31, 23, 10, 0);
    // 23:10 plus 1 h 25 min is 00:35 on the next day, and 30 min more gives 01:05 on 1 January
    // 2027. The sum thus carries through hour, day, month and year at once.
    const COleDateTime deadline =
        Aps_DeliveryDeadline(now, COleDateTimeSpan(0, 1, 25, 0), COleDateTimeSpan(0, 0, 30, 0));
    EXPECT_EQ(2027, deadline.GetYear()) << "across the year's end";
    EXPECT_EQ(1, deadline.GetMonth());
    EXPECT_EQ(1, deadline.GetDay());
    EXPECT_EQ(1, deadline.GetHour());
    EXPECT_EQ(5, deadline.GetMinute());
    COleDateTimeSpan none;
    // A default-constructed span is a valid zero, which would read "0 min". The null status has to
    // be set explicitly to stand for an unknown estimate, and that gives an empty text.
    none.SetStatus(COleDateTimeSpan::null);
    EXPECT_EQ(CString(""), Aps_SpanText(none)) << "no throughput known: no estimate shown";
}

// A span reads as hours and minutes spelt out, never as a clock's "06:20".
TEST(DeliveryRules, ASpanShowsItsHoursAndMinutesSpeltOut) {
    struct Case {
        COleDateTimeSpan span;
        const char* shown;
    };
    const Case cases[] = {
        {COleDateTimeSpan(0, 6, 20, 0), "6 h 20 min"},
        {COleDateTimeSpan(0, 1, 25, 0), "1 h 25 min"},
        {COleDateTimeSpan(0, 1, 0, 0), "1 h 0 min"},
        {COleDateTimeSpan(0, 0, 30, 0), "30 min"},
        {COleDateTimeSpan(0, 0, 0, 20), "1 min"},    // a part of a minute counts whole
        {COleDateTimeSpan(0, 0, 59, 1), "1 h 0 min"},
        {COleDateTimeSpan(0, 0, 0, 0), "0 min"},
        {COleDateTimeSpan(1, 2, 5, 0), "26 h 5 min"},  // a day's hours are counted too
        {COleDateTimeSpan(0, 0, 0, 300 * 60 + 7), "5 h 1 min"},
    };
    // Rounding up to a whole minute comes before the split into hours: 59 min 1 s becomes 60
    // minutes and so "1 h 0 min", and 18007 s is 5 h 0 min 7 s and so "5 h 1 min".
    for (const Case& c : cases) EXPECT_EQ(CString(c.shown), Aps_SpanText(c.span)) << c.shown;
}

// A step that would end below 30 is refused whole, not cut to fit: 45 - 20 = 25 leaves 45 and
// returns false, while 45 - 15 = 30 lands on the limit and is accepted.
TEST(DeliveryRules, TheAdditionalTimeNeverGoesBelowThirtyMinutes) {
    struct Case {
        int startMinutes;
        int steps;
        bool accepted;
        int endMinutes;
    } cases[] = {
        {30, 1, true, 31},  {31, -1, true, 30}, {30, -1, false, 30}, {45, -20, false, 45},
        {45, -15, true, 30}, {30, 100, true, 130}, {600, -570, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startMinutes) + " " + std::to_string(c.steps));
        // The constructor takes more than 59 minutes, so 600 is simply ten hours. The span is then
        // changed in place by the call, which is why each case builds its own.
        COleDateTimeSpan additional(0, 0, c.startMinutes, 0);
        EXPECT_EQ(c.accepted, Aps_StepAdditionalTime(additional, c.steps));
        // Adding 0.5 before the cast rounds to the nearest minute; a plain cast would turn a total
        // held as slightly less than 31 into 30.
        EXPECT_EQ(c.endMinutes, static_cast<int>(additional.GetTotalMinutes() + 0.5));
    }
}

TEST(DeliveryRules, TheFailureLabelNamesTheDeadlineOutsideThePropertyPage) {
    EXPECT_EQ(CString("Noti&fy me if unable to deliver by 10:05 AM, 1/2/2027"),
              Aps_FailureLabel(Aps_Delivery_Context::Wizard, "10:05 AM, 1/2/2027"));
    // The deadline text "x" must not show up in the label: the property page drops whatever text
    // it is given.
    EXPECT_EQ(CString("Noti&fy me if unable to deliver"), Aps_FailureLabel(Aps_Delivery_Context::PropertyPage, "x"));
    const CString text = Aps_TimeAndDateText(COleDateTime(2027, 1, 2, 10, 5, 0));
    // Only the separator and the year are checked, which leaves the exact form of the time and the
    // date open. Find returns -1 when the text is absent.
    EXPECT_NE(-1, text.Find(", ")) << text;
    EXPECT_NE(-1, text.Find("2027")) << text;
}

// An empty string means that nothing is proposed, and it is the result both for an ordinary
// computer name and for an empty one.
TEST(DeliveryRules, OnlyAUniqueNameThatIsAnAddressIsProposed) {
    EXPECT_EQ(CString("ann@example.com"), Aps_ProposedAddress("ann@example.com"));
    EXPECT_EQ(CString(""), Aps_ProposedAddress("Ann's PC"));
    EXPECT_EQ(CString(""), Aps_ProposedAddress(""));
}
