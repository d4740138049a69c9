// The pickup notice: its stored form, the address it is queued with, the mail it sends, and what
// each kind of mail failure leads to.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "classes/base/exc_application.h"
#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/stm_flags.h"
#include "classes/scoped_stream_mode.h"
#include "delivery_test_entry.h"
#include "pickup/req_file_pickup_notify.h"
#include "queue/aps_send_entry_container.h"
#include "registration/kv_registration.h"
#include "settings/aps_instant_delivery_settings.h"
#include "support/message_box_recorder.h"
#include "support/mutation_fuzz.h"

using namespace kv_test;

namespace {

// Follows a pickup notice from its stored text to the mail it sends, with the mail system and the
// message boxes replaced. The fixture installs a sender that either throws the failure a test has
// prepared or records the mail in sent. A notice has to be prepared before it runs, and Prepare
// needs the other person's address in the entry's settings, so tests store that first. What is
// then checked is the mails, the boxes shown and whether the task lost the request.
constexpr Stm_Flags kStoreFlags = Stm_Flag_Versioned | Stm_Flag_Delimiters;
constexpr const char* kNoticeEntry = "Ann Notice";

std::string StoredForm(const Request_Base& request) {
    std::ostringstream os;
    ScopedStreamMode mode(os, kStoreFlags);
    request.Write(os);
    return os.str();
}

bool ReadInto(const std::string& text, Req_File_Pickup_Notify& request) {
    std::istringstream is(text);
    ScopedStreamMode mode(is, kStoreFlags);
    request.Read(is);
    return !is.fail();
}

struct Mail {
    std::string to, subject, text;
};

// The installed sender captures this fixture, so it must not outlive it; TearDown takes it out
// again before the object is destroyed.
class PickupNotice : public ::testing::Test {
protected:
    void SetUp() override {
        Kv_RegisterProgramPrototypes();
        DeleteDeliveryTestKey();
        InstallMessageBoxRecorder();
        Req_File_Pickup_Notify::SetMailSender([this](const CString& to, const CString& subject, const CString& text) {
            if (failure) {
                // The failure is copied and cleared before it is called, because the call throws
                // and nothing after it would run. It therefore strikes once, and a later send
                // would go through.
                std::function<void()> fail = failure;
                failure = nullptr;
                fail();
            }
            // Reached only when nothing was thrown, so sent holds no mail that failed.
            sent.push_back({std::string(to), std::string(subject), std::string(text)});
        });
    }
    void TearDown() override {
        Req_File_Pickup_Notify::SetMailSender(nullptr);
        DeleteDeliveryTestKey();
    }
    // Stores the address as the entry's first row, under the qualifier for kNoticeEntry. A notice
    // prepared before this call finds no address.
    static void SetOtherAddress(const char* address) {
        Aps_Instant_Delivery_Settings settings(kNoticeEntry);
        settings.fields().otherPersonAddress = address;
        Aps_Instant_Delivery_Container table;
        table.SetQualifier(kNoticeEntry);
        Aps_StoreAsFirst(table, settings);
    }
    std::vector<Mail> sent;
    // Throws as the mail system would (null: the mail goes).
    std::function<void()> failure;
};

}  // namespace

TEST_F(PickupNotice, ItsFormFlagsAndTheAddressItIsQueuedWith) {
    const Req_File_Pickup_Notify notice("Ann \"Notice\"");
    const std::string written = StoredForm(notice);
    // The 12 is the length of the name with its quotes: 4 for "Ann" and the space, 8 for the
    // quoted word. The quotes are written as they are, without escaping. 300000 is the interval in
    // milliseconds, five minutes.
    EXPECT_EQ("< 1 >(12 ,0 ,Ann \"Notice\") ,300000 ,< 1 >(0 ,0 ,1 ,0)" + std::to_string(notice.GetId()) + ")", written);
    EXPECT_EQ(3, notice.GetFactoryId());
    EXPECT_FALSE(notice.RequiresConnection());
    EXPECT_FALSE(notice.ConnectsNow());
    EXPECT_TRUE(notice.IsPersistent());
    EXPECT_EQ(300000, notice.GetIntervalMs());
    Req_File_Pickup_Notify read;
    ASSERT_TRUE(ReadInto(written, read));
    EXPECT_EQ(CString("Ann \"Notice\""), read.GetEntryName());
    EXPECT_EQ(notice.GetId(), read.GetId());

    // SetUp has deleted the key, so no address exists yet. This part has to stay ahead of
    // SetOtherAddress below.
    Req_File_Pickup_Notify unknown(kNoticeEntry);
    try {
        unknown.Prepare();
        ADD_FAILURE() << "queued without an address";
    } catch (Exc_Application* e) {
        char message[512] = {};
        e->GetErrorMessage(message, sizeof message);
        // Compares the beginning of the message only; what follows the name is left open.
        EXPECT_EQ(0, std::string(message).find("The EMail address for Ann Notice is not valid")) << message;
        // The exception is caught by pointer, as MFC throws it, and has to be freed with Delete by
        // whoever catches it.
        e->Delete();
    }
    SetOtherAddress("cy@example.com");
    Req_File_Pickup_Notify known(kNoticeEntry);
    EXPECT_TRUE(known.Prepare());
    // Prepare itself fetched the address from the settings; the constructor was given just the
    // entry's name.
    EXPECT_EQ(CString("cy@example.com"), known.GetAddress());

    std::vector<std::string> corpus = {written, StoredForm(Req_File_Pickup_Notify(kNoticeEntry))};
    EXPECT_TRUE(SurvivesMutations(corpus, [](const std::string& mutant) -> ::testing::AssertionResult {
        // The name serves as a marker: after a failed read it must still be there, which shows
        // that the reader changes nothing until the text is accepted.
        Req_File_Pickup_Notify request("untouched");
        if (!ReadInto(mutant, request)) {
            if (request.GetEntryName() != "untouched") return ::testing::AssertionFailure() << "a failed read changed it";
            return ::testing::AssertionSuccess();
        }
        Req_File_Pickup_Notify again;
        if (!ReadInto(StoredForm(request), again) || again.GetEntryName() != request.GetEntryName())
            return ::testing::AssertionFailure() << "does not read back the same";
        return ::testing::AssertionSuccess();
    }));
}

TEST_F(PickupNotice, TheTextShowsTheTimeWithoutLeadingZerosOnATwelveHourClock) {
    // The rows sit on the edges of the twelve-hour clock: hour 0 is shown as 12 AM, hour 12 as 12
    // PM and hour 23 as 11 PM. Month, day and hour lose their leading zero but the minutes keep
    // it, as in 9:07, and the year is cut to two digits.
    struct Case {
        COleDateTime when;
        const char* time;
    } cases[] = {
        {COleDateTime(2027, 3, 5, 9, 7, 0), "3/5/27 9:07 AM"},
        {COleDateTime(2026, 12, 31, 0, 30, 0), "12/31/26 12:30 AM"},
        {COleDateTime(2027, 1, 9, 12, 0, 0), "1/9/27 12:00 PM"},
        {COleDateTime(2027, 7, 4, 23, 59, 0), "7/4/27 11:59 PM"},
    };
    for (const Case& c : cases) {
        // The expected text ends with a space after the sender's name, which is part of the
        // comparison.
        EXPECT_EQ(std::string("I have 2 file(s) for you to pick up with a total size of 3 KB. It is now ") + c.time +
                      ", and I am waiting for you to call.\n\nRegards,\n\nAnn ",
                  std::string(Req_File_Pickup_Notify::MessageText(2, "3 KB", c.when, "Ann")));
    }
}

TEST_F(PickupNotice, MailFailuresAreReportedAndRetriedOnlyWhenTheUserSaysSo) {
    SetOtherAddress("cy@example.com");
    // The answer is what the recorder returns for a message box. It matters in the last two rows,
    // where Yes keeps the request for another try and No takes it off. Codes 14 and 25 show one
    // box as well, but the request is removed without a choice.
    struct Case {
        const char* what;
        std::function<void()> failure;
        int answer;
        bool pendingAgain;
        bool removed;
        size_t mails;
        size_t boxes;
    };
    std::vector<Case> cases = {
        {"sent", nullptr, IDOK, false, true, 1, 0},
        {"unknown recipient", [] { EXC_THROW(new Exc_Bad_Mapi_Call(14)); }, IDOK, false, true, 0, 1},
        {"invalid recipients", [] { EXC_THROW(new Exc_Bad_Mapi_Call(25)); }, IDOK, false, true, 0, 1},
        {"other failure, try later", [] { EXC_THROW(new Exc_Bad_Mapi_Call(2)); }, IDYES, true, false, 0, 1},
        {"other failure, give up", [] { EXC_THROW(new Exc_Bad_Mapi_Call(2)); }, IDNO, false, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        // Copies the row's failure. The sender clears the fixture's copy when it fires and leaves
        // the table as it was.
        failure = c.failure;
        SetMessageBoxAnswer(c.answer);
        // Throws away boxes recorded earlier, so that the count below belongs to this case alone.
        TakeRecordedBoxes();
        Test_Task task;
        Req_File_Pickup_Notify notice(kNoticeEntry);
        notice.SetTarget(&task);
        ASSERT_TRUE(notice.Prepare());
        try {
            // A mail failure is dealt with inside Run, which still returns true. An exception that
            // gets out is turned into a test failure, and the remaining cases go on.
            EXPECT_TRUE(notice.Run());
        } catch (CException* e) {
            char message[512] = {};
            e->GetErrorMessage(message, sizeof message);
            e->Delete();
            ADD_FAILURE() << "the run failed: " << message;
        }
        EXPECT_EQ(c.mails, sent.size());
        EXPECT_EQ(c.boxes, TakeRecordedBoxes().size());
        EXPECT_EQ(c.removed, !task.removed.empty());
        // The pending state counts only where the request stays on the task. Trying later means
        // that it is still there and pending again.
        EXPECT_EQ(c.pendingAgain, notice.IsPending() && !c.removed);
        if (c.mails == 1) {
            EXPECT_EQ("cy@example.com", sent[0].to);
            EXPECT_EQ("Kestravon Files ready for pickup", sent[0].subject);
            // No files were queued for this entry, so the mail counts 0 of them.
            EXPECT_EQ(0u, sent[0].text.find("I have 0 file(s) for you to pick up")) << sent[0].text;
        }
    }
    // No usable mail system: the failure leaves the run as the no-mail message.
    failure = [] { EXC_THROW(new Exc_Bad_System_Call(0, 0)); };
    Test_Task task;
    Req_File_Pickup_Notify notice(kNoticeEntry);
    notice.SetTarget(&task);
    ASSERT_TRUE(notice.Prepare());
    try {
        // Unlike the failures in the table, this one is not settled by a message box and a retry.
        // It has to leave Run as an Exc_Application naming the entry, so coming back normally is
        // the error.
        notice.Run();
        ADD_FAILURE() << "no failure left the run";
    } catch (Exc_Application* e) {
        char message[512] = {};
        e->GetErrorMessage(message, sizeof message);
        EXPECT_EQ(0, std::string(message).find("Kestravon is unable to send e-mail to Ann Notice.")) << message;
        e->Delete();
    }
}
