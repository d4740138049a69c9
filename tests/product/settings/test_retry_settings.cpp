// The retry rules: the defaults and their texts, the key (the reason's text, or the reason's
// number where it has no text), and the table in the registry.
#include <gtest/gtest.h>

#include "classes/base/exc_logic.h"
#include "classes/fil_test_exceptions.h"
#include "product_test_support.h"
#include "settings/cnt_retry_setting.h"
#include "support/throws_own.h"

using namespace kv_test;

namespace {

// The defaults and the texts, as the calling side knows them.
const struct {
    // Plain numbers and not the enum's names, so a renumbered reason makes the tests fail.
    int reason;
    const char* text;
    int retries, wait;
} kDefaultRules[] = {
    {1, "Busy signal", 20, 1},           {2, "No answer", 10, 10},      {3, "Lost connection", 3, 3},
    {4, "No dial tone", 1, 30},          {5, "Unable to connect", 1, 60}, {6, "Call rejected by user", 2, 60},
    {7, "Your modem already in use", 2, 30},
};

class RetrySettingsTest : public ProductRegistryTest {};

}  // namespace

TEST_F(RetrySettingsTest, DefaultsAreTheSevenRulesInReasonOrder) {
    Cnt_Retry_Settings_Container table;
    table.fillDefaults();
    ASSERT_EQ(7, table.GetCount());
    EXPECT_EQ(7, RecordCount(TablePath(Cnt_Retry_Setting::kTableName)));

    // A table that did not fill the defaults itself, so the rules are looked up in what was
    // stored.
    Cnt_Retry_Settings_Container again;
    for (const auto& rule : kDefaultRules) {
        SCOPED_TRACE(rule.text);
        // The key carries the reason alone; the numbers checked below come from the rule that Find
        // returns.
        Cnt_Retry_Setting key(rule.reason);
        const Cnt_Retry_Setting* found = again.Find(&key);
        EXPECT_EQ(rule.reason, found->getValue());
        EXPECT_EQ(rule.retries, found->getRetries());
        EXPECT_EQ(rule.wait, found->getWait());
        // The count has no column of its own in the list above: in a rule just read it equals the
        // wait, 10 for "No answer".
        EXPECT_EQ(rule.wait, found->getCount());
        EXPECT_EQ(CString(rule.text), found->getDescription());
    }
}

TEST_F(RetrySettingsTest, ARuleIsFoundByItsReasonWhateverItsNumbers) {
    Cnt_Retry_Settings_Container table;
    table.fillDefaults();
    Cnt_Retry_Setting onlyReason(Cnt_Retry_Setting::LostConnection);
    EXPECT_TRUE(table.Contains(&onlyReason));
    // The stored rule has 3 retries and a wait of 3, yet Find accepts this one with 9 and 99,
    // because the numbers are no part of the key. Update then writes the new numbers over that
    // rule, and the total stays at seven.
    Cnt_Retry_Setting changed(Cnt_Retry_Setting::LostConnection, 9, 99);
    table.Find(&changed);
    table.Update(&changed);
    Cnt_Retry_Settings_Container reread;
    const Cnt_Retry_Setting* found = reread.Find(&onlyReason);
    EXPECT_EQ(9, found->getRetries());
    EXPECT_EQ(99, found->getWait());
    EXPECT_EQ(7, reread.GetCount());
}

TEST(RetrySetting, TheTextIsTheKeyWithCaseIgnored) {
    Cnt_Retry_Setting busy(Cnt_Retry_Setting::BusySignal, 20, 1);
    // Same reason with other retries and wait, which must still compare as equal.
    Cnt_Retry_Setting other(Cnt_Retry_Setting::BusySignal, 1, 5);
    EXPECT_EQ(0, busy.Compare(other));
    Cnt_Retry_Setting noAnswer(Cnt_Retry_Setting::NoAnswer);
    // "Busy signal" sorts before "No answer".
    EXPECT_EQ(-1, busy.Compare(noAnswer));
    EXPECT_EQ(1, noAnswer.Compare(busy));
}

// If either side has no text, the reasons' numbers decide: 0 sorts before 1, and 9 after it.
// Taking a missing text as an empty one would put 9 before "Busy signal". Asking for the text
// would throw, so Compare has to find out first whether there is one.
TEST(RetrySetting, AReasonWithoutTextComparesByNumberAndNeverThrows) {
    const Cnt_Retry_Setting prototype;  // reason 0, as the table's
    const Cnt_Retry_Setting working(0, 0, 0);
    const Cnt_Retry_Setting busy(Cnt_Retry_Setting::BusySignal);
    const Cnt_Retry_Setting unknown(9);
    EXPECT_EQ(0, prototype.Compare(working));
    EXPECT_EQ(-1, prototype.Compare(busy));
    EXPECT_EQ(1, busy.Compare(prototype));
    EXPECT_EQ(1, unknown.Compare(busy));
    EXPECT_FALSE(prototype.HasDescription());
    EXPECT_TRUE(busy.HasDescription());
}

TEST_F(RetrySettingsTest, SearchingWithThePrototypeDoesNotThrow) {
    Cnt_Retry_Settings_Container table;
    table.fillDefaults();
    // Reason 0 has no text and no default rule, so the search has to compare it with stored rules
    // by number and end with "not found", which is -1 for the index.
    Cnt_Retry_Setting prototype;
    EXPECT_FALSE(table.Contains(&prototype));
    EXPECT_EQ(-1, table.IndexOf(&prototype));
}

TEST(RetrySetting, TheTextOfAReasonOutsideOneToSevenIsRefused) {
    // The values next to both ends of the valid range, and a negative one.
    for (int reason : {0, 8, -1}) {
        SCOPED_TRACE(reason);
        const Cnt_Retry_Setting rule(reason);
        // The second function checks the fields of the caught exception. Its "Method" names
        // reasonDescription, although the call made here is getDescription.
        EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { rule.getDescription(); }, [](Exc_Bad_Parameter& e) {
            EXPECT_EQ("Cnt_Retry_Setting", FieldText(e, "Class"));
            EXPECT_EQ("reasonDescription", FieldText(e, "Method"));
            EXPECT_EQ("m_reasonId", FieldText(e, "Parameter"));
            EXPECT_EQ("no string id for m_reasonId", FieldText(e, "Description"));
        }));
    }
}

TEST(RetrySetting, ReadingForgetsTheTextAndChangingTheReasonReloadsIt) {
    Cnt_Retry_Setting rule(Cnt_Retry_Setting::NoDialTone, 1, 30);
    // Asking for the text first makes the rule load it; without this call there would be nothing
    // to forget.
    EXPECT_EQ(CString("No dial tone"), rule.getDescription());
    // The text read holds reason 2, so a kept "No dial tone" would show in the next check.
    ASSERT_TRUE(ReadWith(kRegistryFlags, "< 1 >(2 ,10 ,10 ,)", rule));
    EXPECT_EQ(CString("No answer"), rule.getDescription());
    rule.setValue(Cnt_Retry_Setting::ModemInUse);
    EXPECT_EQ(CString("Your modem already in use"), rule.getDescription());
}
