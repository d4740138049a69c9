// The result of a delivery counted by outcome, its stored form, and how it tells the user:
// the pop-up and the mail as the entry's choices say, and a mail that cannot be sent.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/base/stm_flags.h"
#include "classes/scoped_stream_mode.h"
#include "notification/aps_fileexchange_notification.h"
#include "notification/aps_notification_ids.h"
#include "support/mutation_fuzz.h"

using namespace kv_test;

namespace {

// Builds delivery records through AddScheduled, AddResult and AddUnsent, then checks them along
// three routes: the text that Write makes and Read takes back, the wording of the mail, and what
// Notify does. Written and ReadInto put the same flags on their streams, so the text of one can be
// fed to the other. Notify runs with the outlets of a Notice_Recorder in place of the real pop-up,
// mail and message box, and the tests compare the recorder's list with the expected actions in
// order. The last test leaves the mail outlet empty, so that the real mail is tried.
constexpr Stm_Flags kNotificationFlags = Stm_Flag_Versioned | Stm_Flag_Delimiters;

// Serves also as the way to compare two records: the tests compare their texts. The scheduled
// count is not part of that text, so two records that differ in nothing else look equal here.
std::string Written(const Aps_FileExchange_Notification& record) {
    std::ostringstream os;
    ScopedStreamMode mode(os, kNotificationFlags);
    record.Write(os);
    return os.str();
}

// Success is judged by the stream's fail state alone, so characters left over after the record do
// not count as a failure. The record is the caller's, so a test can see what a refused text left
// in it.
bool ReadInto(const std::string& text, Aps_FileExchange_Notification& record) {
    std::istringstream is(text);
    ScopedStreamMode mode(is, kNotificationFlags);
    record.Read(is);
    return !is.fail();
}

// A delivery of four files: two delivered, one refused, one left unsent by a lost line.
Aps_FileExchange_Notification Mixed() {
    Aps_FileExchange_Notification record;
    // The groups get different sizes (10,000 scheduled, 6,000 delivered, 4,000 refused, 7 unsent),
    // so a size that ends up in the wrong group shows.
    record.AddScheduled(4, 10000);
    record.AddResult(3, 5000);
    record.AddResult(3, 1000);
    record.AddResult(11, 4000);
    record.AddUnsent(1, 7);
    // This 7 is the reason, while the 7 passed to AddUnsent is a size in bytes. With this reason
    // the mail's last line reads "Unsent (lost connection)".
    record.SetUnsentReason(7);
    return record;
}

// What Notify did, in order: "popup <entry>", "mail <to>|<subject>", "message <text>".
struct Notice_Recorder {
    // Filled in the order the outlets are called, so comparing the whole list checks the order and
    // also that no other outlet was called.
    std::vector<std::string> done;
    std::string mailText;
    std::function<void()> mailFailure;  // throws as the mail system would
    // The callbacks hold a pointer to this recorder: it must outlive the outlets and stay where it
    // is, and a copy of it would not receive the calls.
    Aps_FxNotice_Outlets Outlets() {
        Aps_FxNotice_Outlets outlets;
        outlets.showPopup = [this](const Aps_FileExchange_Notification&, const CString& entry) {
            done.push_back("popup " + std::string(entry));
        };
        outlets.sendMail = [this](const CString& to, const CString& subject, const CString& text) {
            // Runs before the mail is recorded, so a failure that throws leaves no "mail" entry in
            // the list.
            if (mailFailure) mailFailure();
            done.push_back("mail " + std::string(to) + "|" + std::string(subject));
            mailText = text;
        };
        outlets.showMessage = [this](const CString& text) { done.push_back("message " + std::string(text)); };
        return outlets;
    }
};

}  // namespace

// Each code gets a fresh record, so an expected count is 0 or 1 and the expected size is that
// count times 5,000,000,000. Cut to 32 bits the size would be 705,032,704 and the comparison would
// fail.
TEST(FxNotification, EachOutcomeCountsInItsGroupWithTheFilesSizeAbove4GB) {
    const unsigned long long big = 5000000000ull;  // above what 32 bits hold
    // Code 3 is delivered, 11 and 12 are refused, 8, 9, 10 and 13 are errors. Rows with three
    // zeros are codes that must change no group, among them -1 and 14 at the two ends.
    struct Case {
        int code;
        int delivered, refused, errors;
    } cases[] = {
        {3, 1, 0, 0}, {11, 0, 1, 0}, {12, 0, 1, 0}, {8, 0, 0, 1}, {9, 0, 0, 1}, {10, 0, 0, 1}, {13, 0, 0, 1},
        {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {4, 0, 0, 0}, {5, 0, 0, 0}, {6, 0, 0, 0}, {7, 0, 0, 0},
        {14, 0, 0, 0}, {-1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Aps_FileExchange_Notification record;
        record.AddResult(c.code, big);
        EXPECT_EQ(c.delivered, record.GetDeliveredCount());
        EXPECT_EQ(c.refused, record.GetRefusedCount());
        EXPECT_EQ(c.errors, record.GetErrorCount());
        // The int count is converted to the 64-bit type of big before the multiplication, so the
        // expected value itself cannot overflow.
        EXPECT_EQ(c.delivered * big, record.GetDeliveredSize().GetSize().GetValue());
        EXPECT_EQ(c.refused * big, record.GetRefusedSize().GetSize().GetValue());
        EXPECT_EQ(c.errors * big, record.GetErrorSize().GetSize().GetValue());
    }
}

TEST(FxNotification, TheStoredFormLeavesOutTheScheduledCountAndReadsBackTheRest) {
    Aps_FileExchange_Notification record;
    record.AddScheduled(4, 10000);
    record.AddResult(3, 5000);
    record.AddResult(3, 1000);
    record.AddResult(11, 4000);
    record.AddUnsent(1, 7);
    record.SetUnsentReason(7);
    // Each size is framed around its 64-bit form (high and low words).
    const std::string text = "< 1 >2 ,1 ,0 ,1 ,((0 ,10000)) ,((0 ,6000)) ,((0 ,4000)) ,((0 ,0)) ,((0 ,7)) ,7 ,)";
    // After the version come the four counts, then the sizes: scheduled 10,000, delivered 5,000 +
    // 1,000, refused 4,000, errors 0, unsent 7. The last 7 is the unsent reason.
    EXPECT_EQ(text, Written(record));
    EXPECT_EQ(Aps_FileExchange_Notification::kFullDialog, record.GetDialogTemplate());

    Aps_FileExchange_Notification read;
    ASSERT_TRUE(ReadInto(text, read));
    EXPECT_EQ(0, read.GetScheduledCount()) << "not stored";
    EXPECT_EQ(2, read.GetDeliveredCount());
    EXPECT_EQ(1, read.GetRefusedCount());
    EXPECT_EQ(1, read.GetUnsentCount());
    EXPECT_EQ(6000u, read.GetDeliveredSize().GetSize().GetValue());
    EXPECT_EQ(7u, read.GetUnsentSize().GetSize().GetValue());
    EXPECT_EQ(7, read.GetUnsentReason());
    // Writing the read record again also covers what the checks above leave out, such as the
    // scheduled size and the error group.
    EXPECT_EQ(text, Written(read));

    // Every scheduled file delivered: the short form.
    Aps_FileExchange_Notification all;
    all.AddScheduled(2, 10);
    all.AddResult(3, 4);
    all.AddResult(3, 6);
    // Two files scheduled and two delivered, against two of four above, which gave the full form.
    EXPECT_EQ(Aps_FileExchange_Notification::kShortDialog, all.GetDialogTemplate());
}

TEST(FxNotification, AnotherVersionOrADamagedTextLeavesTheRecordAsItWas) {
    Aps_FileExchange_Notification record;
    // The record starts with one delivered file of 5 bytes, so a refused text that stored even its
    // first count, 2, would change what Written returns.
    record.AddResult(3, 5);
    const std::string before = Written(record);
    // In turn: another version, a letter in place of the fourth count, a text that stops after the
    // third size, and an empty one. The third has four good counts before it breaks off, so Read
    // may not store fields into the record as it goes.
    for (const std::string& text : {std::string("< 2 >2 ,1 ,0 ,1 ,(1) ,(2) ,(3) ,(4) ,(5) ,7 ,)"),
                                    std::string("< 1 >2 ,1 ,0 ,x ,(1) ,(2) ,(3) ,(4) ,(5) ,7 ,)"),
                                    std::string("< 1 >2 ,1 ,0 ,1 ,(1) ,(2) ,(3)"), std::string()}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadInto(text, record));
        EXPECT_EQ(before, Written(record));
    }
}

// A mutated text passes in one of two ways: it is refused and the record stays as it was, or it is
// accepted and the record survives one more write and read unchanged.
TEST(FxNotification, AStoredFormDamagedAnyWayIsRefusedWholeOrReadsBackTheSame) {
    Aps_FileExchange_Notification big = Mixed();
    // Code 13 adds to the error group, and 5,000,000,000 bytes need a high word of 1 beside the
    // low word 705,032,704, so the mutations also meet a high word other than zero.
    big.AddResult(13, 5000000000ull);
    const std::vector<std::string> corpus = {Written(Mixed()), Written(big), Written(Aps_FileExchange_Notification())};
    EXPECT_TRUE(SurvivesMutations(corpus, [](const std::string& mutant) -> ::testing::AssertionResult {
        // Starts filled, not empty, so that a refused text which cleared the record would be
        // noticed too.
        Aps_FileExchange_Notification read = Mixed();
        const std::string before = Written(read);
        if (!ReadInto(mutant, read)) {
            if (Written(read) != before) return ::testing::AssertionFailure() << "a refused text changed the record";
            return ::testing::AssertionSuccess();
        }
        Aps_FileExchange_Notification again;
        // The comparison is with the text written from the accepted record, not with the mutant,
        // because a mutation can give a different record that is still valid.
        if (!ReadInto(Written(read), again) || Written(again) != Written(read))
            return ::testing::AssertionFailure() << "does not read back the same";
        return ::testing::AssertionSuccess();
    }));
}

// Nothing is shown or sent unless notify on success is set; then the pop-up and the mail
// each as chosen, the mail to the entry's address with its subject (a delivery where some
// files did not arrive does not say it has completed).
TEST(FxNotification, TheEntrysChoicesDecideBetweenThePopUpAndTheMail) {
    // The first row has both the pop-up and the mail chosen and still expects nothing, since
    // notify on success comes before them. The last row fixes the order: pop-up first, then mail.
    struct Case {
        bool notify, popup, mail;
        std::vector<std::string> done;
    } cases[] = {
        {false, true, true, {}},
        {true, false, false, {}},
        {true, true, false, {"popup Ann Peer"}},
        {true, false, true, {"mail ann@example.test|Kestravon+ was unable to deliver one or more files."}},
        {true, true, true, {"popup Ann Peer", "mail ann@example.test|Kestravon+ was unable to deliver one or more files."}},
    };
    for (const Case& c : cases) {
        // The trace is three digits, so "101" means notify and mail without the pop-up.
        SCOPED_TRACE(std::to_string(c.notify) + std::to_string(c.popup) + std::to_string(c.mail));
        Aps_FxNotice_Choices choices;
        choices.notifyOnSuccess = c.notify;
        choices.popup = c.popup;
        choices.mail = c.mail;
        choices.mailAddress = "ann@example.test";
        Notice_Recorder recorder;
        Mixed().Notify("Ann Peer", choices, recorder.Outlets());
        EXPECT_EQ(c.done, recorder.done);
    }
}

// The subject says the delivery has completed only when every scheduled file was delivered.
TEST(FxNotification, TheMailSubjectSaysCompletedOnlyWhenEveryFileArrived) {
    // Each row after the first misses a delivered file in its own way: refused, failed, unsent
    // beside a delivered one, or unsent with nothing delivered.
    struct Case {
        const char* name;
        int scheduled;
        std::vector<int> results;
        int unsent;
        const char* subject;
    } cases[] = {
        {"all delivered", 2, {3, 3}, 0, "Kestravon+ delivery to Ann Peer has completed."},
        {"one refused", 2, {3, 11}, 0, "Kestravon+ was unable to deliver one or more files."},
        {"one failed", 2, {3, 8}, 0, "Kestravon+ was unable to deliver one or more files."},
        {"one unsent", 2, {3}, 1, "Kestravon+ was unable to deliver one or more files."},
        {"none delivered", 1, {}, 1, "Kestravon+ was unable to deliver one or more files."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aps_FileExchange_Notification notice;
        // The count decides, not the size: the first row delivers 2 × 10 = 20 of 100 scheduled
        // bytes and still has to say completed.
        notice.AddScheduled(c.scheduled, 100);
        for (int code : c.results) notice.AddResult(code, 10);
        if (c.unsent) notice.AddUnsent(c.unsent, 10);
        Aps_FxNotice_Choices choices;
        choices.notifyOnSuccess = true;
        // The pop-up choice stays at its default, and the expected list with the mail alone relies
        // on that default being off.
        choices.mail = true;
        choices.mailAddress = "ann@example.test";
        Notice_Recorder recorder;
        notice.Notify("Ann Peer", choices, recorder.Outlets());
        EXPECT_EQ(std::vector<std::string>{"mail ann@example.test|" + std::string(c.subject)}, recorder.done);
    }
}

TEST(FxNotification, TheMailGivesTheTwoFirstLinesWhenAllArrivedAndEveryGroupOtherwise) {
    const COleDateTime ended(2001, 3, 5, 10, 11, 12);
    // The date's default format follows the regional settings, so the expected text is built from
    // the same call instead of being spelt out.
    const std::string when(ended.Format());
    Aps_FileExchange_Notification all;
    // 3,000,000 / 1,048,576 is 2.861, shown as 2.86MB.
    all.AddScheduled(2, 3000000);
    all.AddResult(3, 1000000);
    all.AddResult(3, 2000000);
    EXPECT_EQ("A Kestravon+ delivery to Ann Peer completed at " + when +
                  ". Here are the results.\r\n\r\nScheduled for delivery: 2 files totaling 2.86MB\r\n"
                  "Successfully delivered: 2 files totaling 2.86MB\r\n",
              std::string(all.MailText("Ann Peer", ended)));
    // Sizes are cut, not rounded: 10,000 / 1,024 = 9.766 gives 9.76KB and 6,000 / 1,024 = 5.859
    // gives 5.85KB. The 4,000 stays in bytes although it is more than 1,024.
    EXPECT_EQ("A Kestravon+ delivery to Ann Peer completed at " + when +
                  ". Here are the results.\r\n\r\nScheduled for delivery: 4 files totaling 9.76KB\r\n"
                  "Successfully delivered: 2 files totaling 5.85KB\r\n"
                  "Refused because files already existed: 1 files totaling 4,000\r\n"
                  "Not sent because of file errors: 0 files totaling 0\r\n"
                  "Unsent (lost connection): 1 files totaling 7\r\n",
              std::string(Mixed().MailText("Ann Peer", ended)));
}

// A mail that cannot be sent is told in a message box naming the entry, and the notice ends
// normally; any other failure ends the notice quietly (logged), skipping the mail.
TEST(FxNotification, AMailThatCannotBeSentIsToldAndAnyOtherFailureEndsTheNoticeQuietly) {
    // The expected messages come from the same string resources and the same fill function, so the
    // table below checks which message is chosen. Wording is checked for the first one alone, by
    // its beginning.
    CString noMail, badAddress, failed;
    ASSERT_TRUE(noMail.LoadString(IDS_APS_FX_NO_MAIL));
    ASSERT_TRUE(badAddress.LoadString(IDS_APS_FX_BAD_MAIL_ADDRESS));
    ASSERT_TRUE(failed.LoadString(IDS_APS_FX_MAIL_FAILED));
    noMail = Aps_FxNotice_Fill(noMail, "Ann Peer");
    badAddress = Aps_FxNotice_Fill(badAddress, "Ann Peer");
    failed = Aps_FxNotice_Fill(failed, "Ann Peer");
    EXPECT_EQ(0, std::string(noMail).find("Kestravon is unable to send e-mail to Ann Peer.\n\nInternet Mail"));
    // A failed system call means no mail is set up, the mail codes 14 and 25 share the message
    // about the address, and code 2 gets the general one.
    struct Case {
        const char* what;
        std::function<void()> failure;
        std::string message;
    } cases[] = {
        {"no mail set up", [] { EXC_THROW(new Exc_Bad_System_Call(0, 0)); }, std::string(noMail)},
        {"unknown recipient", [] { EXC_THROW(new Exc_Bad_Mapi_Call(14)); }, std::string(badAddress)},
        {"invalid recipients", [] { EXC_THROW(new Exc_Bad_Mapi_Call(25)); }, std::string(badAddress)},
        {"another mail failure", [] { EXC_THROW(new Exc_Bad_Mapi_Call(2)); }, std::string(failed)},
    };
    Aps_FxNotice_Choices choices;
    choices.notifyOnSuccess = choices.popup = choices.mail = true;
    choices.mailAddress = "ann@example.test";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Notice_Recorder recorder;
        recorder.mailFailure = c.failure;
        EXPECT_NO_THROW(Mixed().Notify("Ann Peer", choices, recorder.Outlets()));
        // The pop-up was shown before the mail failed, and the message takes the place of the mail
        // entry.
        EXPECT_EQ((std::vector<std::string>{"popup Ann Peer", "message " + c.message}), recorder.done);
    }
    // The pop-up fails: nothing after it.
    Notice_Recorder recorder;
    Aps_FxNotice_Outlets outlets = recorder.Outlets();
    // Only the pop-up is replaced. Mail and message still write to the recorder, so an empty list
    // shows that neither was reached.
    outlets.showPopup = [](const Aps_FileExchange_Notification&, const CString&) {
        EXC_THROW(new Exc_Bad_Data("popup", "no window"));
    };
    EXPECT_NO_THROW(Mixed().Notify("Ann Peer", choices, outlets));
    EXPECT_EQ(std::vector<std::string>{}, recorder.done);
}

// Without a mail service set up on this system, the real mail fails as not installed.
TEST(FxNotification, WithoutAMailServiceTheRealMailIsToldAsNotInstalled) {
    Aps_FxNotice_Choices choices;
    choices.notifyOnSuccess = choices.mail = true;
    choices.mailAddress = "ann@example.test";
    Notice_Recorder recorder;
    Aps_FxNotice_Outlets outlets = recorder.Outlets();
    // An empty outlet makes Notify use the real mail, so the result depends on the machine: the
    // test expects one without a mail service.
    outlets.sendMail = nullptr;
    Mixed().Notify("Ann Peer", choices, outlets);
    CString noMail;
    noMail.LoadString(IDS_APS_FX_NO_MAIL);
    noMail = Aps_FxNotice_Fill(noMail, "Ann Peer");
    EXPECT_EQ((std::vector<std::string>{"message " + std::string(noMail)}), recorder.done);
}
