// The entry's delivery side on an entry thread with a real connection manager: the requests and
// the file-send task find the entry and its coordinator through its task and its sync task,
// a pickup's connection reference goes when the link ends, a received note is shown on the
// entry's thread as the display settings say and one note dialog at a time, and a finished
// delivery is told as the entry's delivery settings say.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "connection_test_support.h"
#include "conversation_test_support.h"
#include "deliveryentry/delivery_entry.h"
#include "entrywindow/entry_delivery.h"
#include "classes/base/osc_sync.h"
#include "fileexchange/request_filesend.h"
#include "settings/aps_display_settings.h"
#include "support/message_pump.h"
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
    std::string shown, shownFor;
    HWND owner = nullptr;
    Entry_Delivery::SetNoteShower([&](const CString& name, const CString& path, HWND window) {
        shown = std::string(path);
        shownFor = std::string(name);
        owner = window;
        shownOn = ::GetCurrentThreadId();
        return IDOK;
    });
    // The caller (a channel's thread here) goes on at once.
    delivery->PostShowNote("C:\\in\\Note From Bo.rtf");
    EXPECT_TRUE(WaitUntil([&] { return shownOn.load() != 0; }));
    EXPECT_EQ(entry.thread.ThreadId(), shownOn.load());
    EXPECT_EQ("C:\\in\\Note From Bo.rtf", shown);
    EXPECT_EQ("Ann", shownFor);
    EXPECT_EQ(entry.GetFrameWindow(), owner) << "the dialog belongs to the entry's window";
    entry.OnThread([&](Cnt_KV&) { delivery.reset(); });
    Entry_Delivery::SetNoteShower(nullptr);
}

TEST(EntryDeliveryNotes, EachSideShowsNotesByItsOwnDisplayChoice) {
    struct Case {
        const char* name;
        bool fromCallers, whenICall, placedTheCall, shown;
    } cases[] = {
        {"answered, shown", true, false, false, true},
        {"answered, not shown", false, true, false, false},
        {"placed, shown", false, true, true, true},
        {"placed, not shown", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aps_Display_Settings display;
        display.setShowOnCoverNotesFromCallers(c.fromCallers);
        display.setShowOnCoverNotesWhenICall(c.whenICall);
        EXPECT_EQ(c.shown, Entry_Delivery::ShowsReceivedNotes(display, c.placedTheCall));
    }
}

namespace {

// Stands in for the note dialog: while "open" it pumps its thread's messages as a dialog's own
// loop does, until the test lets it go with the result given; it counts the dialogs open at once.
class Note_Dialog_Stand_In {
public:
    Note_Dialog_Stand_In() {
        Entry_Delivery::SetNoteShower([this](const CString& name, const CString& path, HWND owner) {
            return Show(name, path, owner);
        });
    }
    ~Note_Dialog_Stand_In() { Entry_Delivery::SetNoteShower(nullptr); }

    std::vector<std::string> Shown() {
        Osc_Lock hold(m_lock);
        return m_shown;
    }
    size_t ShownCount() { return Shown().size(); }
    // Lets the open dialog go; it ends with the result.
    void Close(int result) {
        m_result = result;
        m_close = true;
    }
    std::atomic<int> open{0}, mostOpen{0};
    std::atomic<bool> ownerWasMinimised{false};

private:
    int Show(const CString& name, const CString& path, HWND owner) {
        const int nowOpen = ++open;
        if (nowOpen > mostOpen) mostOpen = nowOpen;
        if (owner && ::IsIconic(owner)) ownerWasMinimised = true;
        {
            Osc_Lock hold(m_lock);
            m_shown.push_back(std::string(name) + ": " + std::string(path));
        }
        PumpUntil([this] { return m_close.load(); });
        m_close = false;
        --open;
        return m_result.load();
    }

    Osc_CriticalSection m_lock;
    std::vector<std::string> m_shown OSC_GUARDED_BY(m_lock);
    std::atomic<bool> m_close{false};
    std::atomic<int> m_result{IDOK};
};

void StoreDisplayChoices(bool fromCallers, bool whenICall) {
    Aps_Display_Settings display;
    display.setShowOnCoverNotesFromCallers(fromCallers);
    display.setShowOnCoverNotesWhenICall(whenICall);
    Aps_Display_Settings_Container table;
    Aps_StoreAsFirst(table, display);
}

}  // namespace

TEST_F(EntryDelivery, NotesThatComeWhileANoteIsOpenWaitForIt) {
    Note_Dialog_Stand_In dialogs;
    Test_Entry ann("Ann", "Ann"), bo("Bo", "Bo");
    std::unique_ptr<Entry_Delivery> annDelivery, boDelivery;
    ann.OnThread([&](Cnt_KV& kv) { annDelivery.reset(new Entry_Delivery(ann, kv)); });
    bo.OnThread([&](Cnt_KV& kv) { boDelivery.reset(new Entry_Delivery(bo, kv)); });

    annDelivery->PostShowNote("a1");
    ASSERT_TRUE(WaitUntil([&] { return dialogs.ShownCount() == 1; }));
    // Ann's second note and Bo's first come while Ann's first is open.
    annDelivery->PostShowNote("a2");
    boDelivery->PostShowNote("b1");
    ::Sleep(600);
    EXPECT_EQ(1u, dialogs.ShownCount()) << "nothing more opens while a note is open";
    for (size_t shown = 1; shown <= 3; ++shown) {
        ASSERT_TRUE(WaitUntil([&] { return dialogs.ShownCount() == shown && dialogs.open.load() == 1; }));
        dialogs.Close(IDOK);
    }
    EXPECT_TRUE(WaitUntil([&] { return dialogs.open.load() == 0; }));
    EXPECT_EQ(1, dialogs.mostOpen.load());
    EXPECT_EQ((std::vector<std::string>{"Ann: a1", "Ann: a2", "Bo: b1"}), dialogs.Shown());

    ann.OnThread([&](Cnt_KV&) { annDelivery.reset(); });
    bo.OnThread([&](Cnt_KV&) { boDelivery.reset(); });
}

TEST_F(EntryDelivery, TheDisplaySettingsAndTheUsersAnswerDecideTheNote) {
    // The test entry's manager has answered no call: it counts as the side that places them,
    // whose choice applies.
    struct Case {
        const char* name;
        bool fromCallers, whenICall;
        int answer;
        bool shown, kept;
    } cases[] = {
        {"shown, closed with OK", false, true, IDOK, true, true},
        {"shown, let go with Cancel", false, true, IDCANCEL, true, false},
        {"not shown (the answering side's choice is on)", true, false, IDCANCEL, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreDisplayChoices(c.fromCallers, c.whenICall);
        const std::string path = ScratchRoot() + "\\Note From Bo.rtf";
        { std::ofstream(path) << "{\\rtf1 Hello}"; }
        Note_Dialog_Stand_In dialogs;
        Test_Entry entry("Ann", "Ann");
        std::unique_ptr<Entry_Delivery> delivery;
        entry.OnThread([&](Cnt_KV& kv) {
            delivery.reset(new Entry_Delivery(entry, kv));
            ::ShowWindow(entry.GetFrameWindow(), SW_MINIMIZE);
        });
        delivery->PostShowNote(path.c_str());
        if (c.shown) {
            ASSERT_TRUE(WaitUntil([&] { return dialogs.open.load() == 1; }));
            dialogs.Close(c.answer);
            EXPECT_TRUE(WaitUntil([&] { return dialogs.open.load() == 0; }));
        }
        // Whatever the entry's thread does with the note is done once it runs this.
        bool iconic = false;
        entry.OnThread([&](Cnt_KV&) { iconic = ::IsIconic(entry.GetFrameWindow()) != FALSE; });
        EXPECT_EQ(c.shown ? 1u : 0u, dialogs.ShownCount());
        EXPECT_EQ(c.kept, ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES);
        EXPECT_FALSE(dialogs.ownerWasMinimised.load()) << "the window is restored before the note shows";
        EXPECT_EQ(!c.shown, iconic);
        entry.OnThread([&](Cnt_KV&) { delivery.reset(); });
        ::DeleteFileA(path.c_str());
    }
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
