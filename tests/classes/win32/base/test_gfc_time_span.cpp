/*
 * Checks a time span that also keeps the texts last formatted from it. A format call returns its
 * text and stores it for the getters, and formatting the message fills in the time text as well,
 * so the getters are read after such a call. Copying, assigning and streaming carry the span value
 * alone. Comparisons cast to COleDateTimeSpan so that they look at that value and leave the texts
 * out.
 */
#include <gtest/gtest.h>

#include "classes/base/gfc_span_stream.h"
#include "classes/scoped_stream_mode.h"
#include "classes/win32/base/gfc_time_span.h"
#include "test_gfc_time_strings.h"

TEST(GfcTimeSpan, FormatSpanAsTimeShowsTheTimeOfDayIn24Hours) {
    Gfc_Time_Span span(COleDateTimeSpan(2, 13, 2, 3));
    const CString text = span.FormatSpanAsTime();
    // The locale decides the separators and padding; the hour is never turned into 1 PM, and
    // the two whole days do not show.
    EXPECT_NE(-1, text.Find("13:02:03")) << static_cast<LPCTSTR>(text);
    // Find is case-sensitive and gives -1 when nothing matches, so an AM or PM marker would fail
    // here.
    EXPECT_EQ(-1, text.Find("M"));
    EXPECT_EQ(text, span.GetTimeText());
}

TEST(GfcTimeSpan, SpansWithoutATimeOfDayGiveEmptyText) {
    Gfc_Time_Span negative(COleDateTimeSpan(0, -1, 0, 0));
    EXPECT_TRUE(negative.FormatSpanAsTime().IsEmpty());
    Gfc_Time_Span invalid;
    // A default span is zero and valid; the status has to be set to make it invalid.
    invalid.SetStatus(COleDateTimeSpan::invalid);
    EXPECT_TRUE(invalid.FormatSpanAsTime().IsEmpty());
}

TEST(GfcTimeSpan, FormatSpanMessageInsertsTheTime) {
    Gfc_Time_Span span(COleDateTimeSpan(0, 13, 2, 3));
    const CString message = span.FormatSpanMessage(IDS_TEST_TIME_LEFT);
    // The time text is read after the message was formatted, with no separate call to
    // FormatSpanAsTime, so this also checks that the message call stored it.
    EXPECT_EQ("Time left: " + span.GetTimeText() + ".", message);
    EXPECT_EQ(message, span.GetMessageText());
}

TEST(GfcTimeSpan, CopiesTakeTheSpanButNotItsTexts) {
    Gfc_Time_Span span(COleDateTimeSpan(0, 13, 2, 3));
    span.FormatSpanMessage(IDS_TEST_TIME_LEFT);
    const Gfc_Time_Span copy(span);
    EXPECT_EQ(static_cast<const COleDateTimeSpan&>(span), static_cast<const COleDateTimeSpan&>(copy));
    EXPECT_TRUE(copy.GetTimeText().IsEmpty());
    EXPECT_TRUE(copy.GetMessageText().IsEmpty());
    Gfc_Time_Span assigned;
    // Formatting before the assignment lets the last check cover a text the target held itself,
    // besides one taken over from the source.
    assigned.FormatSpanAsTime();
    assigned = span;
    EXPECT_EQ(static_cast<const COleDateTimeSpan&>(span), static_cast<const COleDateTimeSpan&>(assigned));
    EXPECT_TRUE(assigned.GetTimeText().IsEmpty());
}

TEST(GfcTimeSpan, StreamsAsItsSpan) {
    Gfc_Time_Span span(COleDateTimeSpan(1, 2, 3, 4));
    std::ostringstream os;
    kv_test::ScopedStreamMode mode(os, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    os << span;
    // The first four numbers in the brackets are the days, hours, minutes and seconds given above.
    EXPECT_EQ("< 1 >(1 ,2 ,3 ,4 ,0)", os.str());
    std::istringstream is(os.str());
    // Flags belong to one stream, so the reading stream needs the same ones set again to match the
    // written form.
    kv_test::ScopedStreamMode inMode(is, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    Gfc_Time_Span read;
    // Reaching the end of the data after the last character does not make this false; a failed
    // read does.
    EXPECT_TRUE(static_cast<bool>(is >> read));
    EXPECT_EQ(static_cast<const COleDateTimeSpan&>(span), static_cast<const COleDateTimeSpan&>(read));
}
