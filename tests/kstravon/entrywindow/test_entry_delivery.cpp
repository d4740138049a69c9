// The entry's delivery side on an entry thread with a real connection manager: the requests and
// the file-send task find the entry and its coordinator through its task and its sync task,
// a pickup's connection reference goes when the link ends, a received note is shown on the
// entry's thread, and a finished delivery is told as the entry's delivery settings say.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "connection_test_support.h"
#include "conversation_test_support.h"
#include "deliveryentry/delivery_entry.h"
#include "entrywindow/entry_delivery.h"
#include "fileexchange/request_filesend.h"
#include "syncchannel/deploy_sync.h"
#include "support/wait.h"

namespace kv_test {
namespace {

Aps_Send_Outcome::Group GroupOf(int count, unsigned long long bytes) {
    Aps_Send_Outcome::Group group;
    group.Add(count, bytes);
    return group;
}

class EntryDelivery : public ConversationTest {};

TEST_F(EntryDelivery, TheEntrysTaskAndSyncTaskLeadToItWhileItExists) {
    Test_Entry entry("Ann", "Ann");
    std::unique_ptr<Entry_Delivery> delivery;
    entry.OnThread([&](Cnt_KV& kv) { delivery.reset(new Entry_Delivery(entry, kv)); });
    Deploy_Task& task = *entry.task;
    EXPECT_EQ(delivery.get(), Delivery_FindEntryFor(&task));
    EXPECT_EQ(delivery->GetSendCoordinator(), FileSend_GetCoordinatorForTask(&task));
    // No link: nothing to post on and no link to send over.
    EXPECT_EQ(nullptr, delivery->GetLink());
    EXPECT_FALSE(delivery->RequestReceiveChannel("Xfr-1"));

    entry.OnThread([&](Cnt_KV&) { delivery.reset(); });
    EXPECT_EQ(nullptr, Delivery_FindEntryFor(&task));
    EXPECT_EQ(nullptr, FileSend_GetCoordinatorForTask(&task));
}

// The sync task leads to the entry from before it opens (the peer's first request on it may
// come before the link is given to the window) until the link ends.
TEST_F(EntryDelivery, TheSyncTaskLeadsToTheEntryFromBeforeItOpensUntilTheLinkEnds) {
    Test_Entry entry("Ann", "Ann");
    std::unique_ptr<Entry_Delivery> delivery;
    Deploy_Sync sync(nullptr), later(nullptr);
    entry.OnThread([&](Cnt_KV& kv) {
        delivery.reset(new Entry_Delivery(entry, kv));
        EXPECT_EQ(nullptr, Delivery_FindEntryFor(&sync));
        delivery->SyncTaskOpening(sync);
        EXPECT_EQ(delivery.get(), Delivery_FindEntryFor(&sync)) << "before the link is up";
        delivery->LinkEnded();
        EXPECT_EQ(nullptr, Delivery_FindEntryFor(&sync));
        // Another task of a later link takes the place of the first.
        delivery->SyncTaskOpening(sync);
        delivery->SyncTaskOpening(later);
        EXPECT_EQ(nullptr, Delivery_FindEntryFor(&sync));
        EXPECT_EQ(delivery.get(), Delivery_FindEntryFor(&later));
        delivery.reset();
        EXPECT_EQ(nullptr, Delivery_FindEntryFor(&later));
    });
}

TEST_F(EntryDelivery, APickupsConnectionReferenceGoesOnceWhenTheLinkEnds) {
    Test_Entry entry("Ann", "Ann");
    std::unique_ptr<Entry_Delivery> delivery;
    int before = -1, held = -1, afterEnd = -1, afterSecondEnd = -1;
    entry.OnThread([&](Cnt_KV& kv) {
        delivery.reset(new Entry_Delivery(entry, kv));
        before = kv.GetConnectRefCount();
        Pickup_Reference& pickup = delivery->GetPickupReference();
        pickup.Asked(41);
        ASSERT_TRUE(pickup.Ran(41, true, *delivery));
        held = kv.GetConnectRefCount();
        delivery->LinkEnded();
        afterEnd = kv.GetConnectRefCount();
        delivery->LinkEnded();
        afterSecondEnd = kv.GetConnectRefCount();
        EXPECT_FALSE(pickup.IsHeld());
        delivery.reset();
    });
    EXPECT_EQ(before + 1, held);
    EXPECT_EQ(before, afterEnd);
    EXPECT_EQ(before, afterSecondEnd);
}

TEST_F(EntryDelivery, AReceivedNoteIsShownOnTheEntrysThreadNotTheChannels) {
    Test_Entry entry("Ann", "Ann");
    std::unique_ptr<Entry_Delivery> delivery;
    entry.OnThread([&](Cnt_KV& kv) { delivery.reset(new Entry_Delivery(entry, kv)); });
    std::atomic<DWORD> shownOn{0};
    std::string shown;
    Entry_Delivery::SetNoteShower([&](const CString& path) {
        shown = std::string(path);
        shownOn = ::GetCurrentThreadId();
    });
    // The caller (a channel's thread here) goes on at once.
    delivery->PostShowNote("C:\\in\\Note From Bo.rtf");
    EXPECT_TRUE(WaitUntil([&] { return shownOn.load() != 0; }));
    EXPECT_EQ(entry.thread.ThreadId(), shownOn.load());
    EXPECT_EQ("C:\\in\\Note From Bo.rtf", shown);
    entry.OnThread([&](Cnt_KV&) { delivery.reset(); });
    Entry_Delivery::SetNoteShower(nullptr);
}

TEST(EntryDeliveryNotice, TheNoticeCountsEachGroupWithItsBytes) {
    Aps_Send_Outcome outcome;
    outcome.scheduled = GroupOf(7, 7000000000ull);
    outcome.delivered = GroupOf(3, 5000000000ull);
    outcome.refused = GroupOf(1, 1000);
    outcome.failed = GroupOf(2, 1999998000ull);
    outcome.unsent = GroupOf(1, 1000);
    outcome.finalStatus = 5;
    const Aps_FileExchange_Notification notice = Entry_Delivery::NoticeOf(outcome);
    EXPECT_EQ(7, notice.GetScheduledCount());
    EXPECT_EQ(3, notice.GetDeliveredCount());
    EXPECT_EQ(1, notice.GetRefusedCount());
    EXPECT_EQ(2, notice.GetErrorCount());
    EXPECT_EQ(1, notice.GetUnsentCount());
    EXPECT_EQ(7000000000ull, notice.GetScheduledSize().GetSize().GetValue());
    EXPECT_EQ(5000000000ull, notice.GetDeliveredSize().GetSize().GetValue());
    EXPECT_EQ(1000ull, notice.GetRefusedSize().GetSize().GetValue());
    EXPECT_EQ(1999998000ull, notice.GetErrorSize().GetSize().GetValue());
    EXPECT_EQ(1000ull, notice.GetUnsentSize().GetSize().GetValue());
    EXPECT_EQ(5, notice.GetUnsentReason());
    // A delivery without files left unsent has no reason for them.
    outcome.unsent = Aps_Send_Outcome::Group();
    EXPECT_EQ(0, Entry_Delivery::NoticeOf(outcome).GetUnsentReason());
}

TEST(EntryDeliveryNotice, SuccessAndFailureTakeTheirOwnChoices) {
    Aps_Instant_Delivery_Settings settings("Ann");
    auto& fields = settings.fields();
    fields.notifyOnSuccess = 1;
    fields.successPopUp = 1;
    fields.successMail = 0;
    fields.successAddress = "ann@example.org";
    fields.notifyOnFailure = 0;
    fields.failurePopUp = 0;
    fields.failureMail = 1;
    fields.failureAddress = "help@example.org";
    struct Case {
        const char* name;
        int scheduled, delivered;
        bool notify, popup, mail;
        const char* address;
    } cases[] = {
        {"all delivered", 2, 2, true, true, false, "ann@example.org"},
        {"one failed", 2, 1, false, false, true, "help@example.org"},
        {"none delivered", 1, 0, false, false, true, "help@example.org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aps_Send_Outcome outcome;
        outcome.scheduled = GroupOf(c.scheduled, 100);
        outcome.delivered = GroupOf(c.delivered, 50);
        const Aps_FxNotice_Choices choices = Entry_Delivery::ChoicesFor(settings, outcome);
        EXPECT_EQ(c.notify, choices.notifyOnSuccess);
        EXPECT_EQ(c.popup, choices.popup);
        EXPECT_EQ(c.mail, choices.mail);
        EXPECT_EQ(CString(c.address), choices.mailAddress);
    }
}

}  // namespace
}  // namespace kv_test
