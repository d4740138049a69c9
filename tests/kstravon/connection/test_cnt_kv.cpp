// The entry's connection manager on a test entry thread: the retry rules with scripted devices
// (attempts, waits and progress lines), the answering side's time limits through the manager's
// clock, a hand-off refused while on a call, the thread rule and an unknown command.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/transport/link/request_ids.h"
#include "classes/transport/link/request_task.h"
#include "connection/cnt_kv.h"
#include "connection/cnt_resource_ids.h"
#include "connection/task_retry_dlg.h"
#include "connection_test_support.h"
#include "fileexchange/fileexchange_display_base.h"
#include "fileexchange/fileexchange_program_opener.h"
#include "conversation_test_support.h"
#include "conversations/utl_hand_off.h"
#include "settings/aps_answer_security.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_table.h"
#include "settings/cnt_retry_setting.h"
#include "syncchannel/deploy_sync.h"
#include "support/throws_own.h"
#include "support/wait.h"

namespace kv_test {
namespace {

// Work that must be done and is kept until it is (a persistent task request).
class Persistent_Task : public Request_Task {
public:
    // The flags given to Request_Task make the work persistent, which is what brings up the
    // question after a failed call. The description is the text by which the tests recognise the
    // task in that question.
    explicit Persistent_Task(const char* description)
        : Request_Task(true, false, true, false), m_description(description) {}
    // The implicit copy constructor carries m_description along, so a clone is listed under the
    // same text as its original.
    Request_Base* Clone(bool) const override { return new Persistent_Task(*this); }
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override { return Request_Id::FilePickupNotify; }
    bool Run() override { return true; }
    void GetDescription(CString& description) const override { description = m_description; }

private:
    CString m_description;
};

// The fields of one of the system's exceptions, in order.
template <class E>
std::vector<std::string> Fields(E& e) {
    // Only the values are kept and the field names are dropped, so a test that compares the result
    // depends on the order in which E::Fields visits them.
    std::vector<std::string> fields;
    E::Fields(e, [&](const char*, const CString& value) { fields.push_back(std::string(value)); });
    return fields;
}

// Each test body runs on the test's own thread, while the manager belongs to the entry's thread.
// The tests therefore reach the manager through OnThread, wait for its later steps with WaitUntil,
// and call it directly only where crossing threads is the point or the call is made that way on
// purpose.
class EntryConnection : public ConversationTest {
protected:
    // The device counters are static and so shared by all tests in the process. Without this reset
    // a count such as "four dials" would include those of the test before.
    void SetUp() override {
        ConversationTest::SetUp();
        Scripted_Device::dials = 0;
        Scripted_Device::hangUps = 0;
        Scripted_Device::destroyed = 0;
    }
    // The loop takes each rule by value because the vector is const and Insert is handed a pointer
    // to a modifiable record.
    static void StoreRetryRules(const std::vector<Cnt_Retry_Setting>& rules) {
        Cnt_Retry_Settings_Container table;
        for (Cnt_Retry_Setting rule : rules) table.Insert(&rule);
    }
    static Cnt_KV* MakeTimed(Test_Entry& entry) { return new Timed_Cnt_KV(entry, entry.task.get()); }
    // The cast is unchecked: it is valid only for an entry constructed with &MakeTimed. A
    // Test_Entry made with two arguments must not be passed through here.
    static Timed_Cnt_KV& Timed(Cnt_KV& kv) { return static_cast<Timed_Cnt_KV&>(kv); }

    // As a fixture member it is constructed before SetUp and outlives every Test_Entry in a test
    // body, so a manager that is still closing down can report to it.
    Test_Answer_Mode answerMode;
};

// Each case scripts one failure reason and names the waits, in milliseconds, that the stored rules
// should give. A reason with no rule ends the call after its first attempt.
TEST_F(EntryConnection, AFailedCallIsRetriedByTheRuleOfItsReason) {
    struct Case {
        const char* what;
        int reason;
        std::vector<UINT> waits;
    };
    const Case cases[] = {
        {"busy: rule 1", CntBase::kReasonBusy, {2000}},
        {"no dial tone: rule 4", CntBase::kReasonNoDialTone, {6000}},
        {"no answer: rule 2", CntBase::kReasonNoAnswer, {4000, 4000}},
        {"lost before the link: no retry", CntBase::kReasonRemoteHangUp, {}},
        {"device error: no retry", CntBase::kReasonDeviceError, {}},
    };
    // The arguments are the rule's number, its retries and the wait in seconds. Rule 2 with 2
    // retries and 4 seconds gives the waits {4000, 4000} of the "no answer" case. No case here
    // leads to rule 3, so its single 1-second wait would show up as a wrong match.
    StoreRetryRules({Cnt_Retry_Setting(1, 1, 2), Cnt_Retry_Setting(2, 2, 4), Cnt_Retry_Setting(3, 3, 1),
                     Cnt_Retry_Setting(4, 1, 6)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scripted_Device::dials = 0;
        Test_Entry entry("Ann", "Ann", &MakeTimed);
        ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) {
            kv.ShowProgressDialog(true);
            ASSERT_TRUE(kv.AttachDevice(new Scripted_Device({c.reason})));
            // The qualified name calls the base class's Dial, which uses the device just attached.
            // Cnt_KV's own Dial would look for the entry's connect settings first, and this entry
            // has none.
            kv.Cnt::Dial();
        }));
        // A status of -1 means no call is left. The retries run on the entry's thread after Dial
        // has returned, so the test has to poll for the end.
        ASSERT_TRUE(WaitUntil([&] { return entry.Status() == -1; }, 20000)) << "the manager did not end the call";
        std::vector<UINT> waits;
        // The list belongs to the manager's thread, so it is copied there and compared here.
        entry.OnThread([&](Cnt_KV& kv) { waits = Timed(kv).waits; });
        EXPECT_EQ(c.waits, waits);
        // The first attempt has no wait before it, so there is one dial more than there are waits:
        // two waits of 4000 go with three dials.
        EXPECT_EQ(static_cast<int>(c.waits.size()) + 1, Scripted_Device::dials.load());
        EXPECT_TRUE(entry.ProgressText().find("Disconnect\r\n") != std::string::npos) << entry.ProgressText();
    }
}

TEST_F(EntryConnection, EachRetryShowsItsWaitAndTheRetriesLeftThenNoneRemain) {
    // Three retries of 7 seconds mean four dials: the first attempt, then one after each of the
    // lines that count 3, 2 and 1 down.
    StoreRetryRules({Cnt_Retry_Setting(1, 3, 7)});
    Test_Entry entry("Ann", "Ann", &MakeTimed);
    ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) {
        kv.ShowProgressDialog(true);
        ASSERT_TRUE(kv.AttachDevice(new Scripted_Device({CntBase::kReasonBusy})));
        kv.Cnt::Dial();
    }));
    // Three real waits of 7 seconds would take 21, longer than the 20 allowed here, so the test
    // relies on the manager that MakeTimed creates.
    ASSERT_TRUE(WaitUntil([&] { return entry.Status() == -1; }, 20000));
    const std::vector<std::string> expected = {
        "    Retry in 7 seconds, 3 retries remaining", "    Retry in 7 seconds, 2 retries remaining",
        "    Retry in 7 seconds, 1 retry remaining",   "    No retries remaining",
        "Disconnect",
    };
    // The whole list is compared, so an extra line, a changed order or "1 retries" in place of "1
    // retry" fails as well.
    EXPECT_EQ(expected, entry.ProgressLines());
    EXPECT_EQ(4, Scripted_Device::dials.load());
    // One device served all four dials and was destroyed at the end. AttachDevice hands it over to
    // the manager, so the test must not delete it.
    EXPECT_EQ(1, Scripted_Device::destroyed.load());
    int attempts = -1;
    entry.OnThread([&](Cnt_KV& kv) { attempts = kv.GetRetryAttempts(); });
    // The count of attempts goes back to zero when the call is over, so the next call starts with
    // its full number of retries.
    EXPECT_EQ(0, attempts);
    // Idle: no timer dials again.
    Sleep(300);
    EXPECT_EQ(4, Scripted_Device::dials.load());
    EXPECT_GE(answerMode.idleDialUpChecks.load(), 1);
}

TEST_F(EntryConnection, AFailedCallWithPersistentWorkAsksAndTryAgainDialsAgain) {
    struct Case {
        const char* what;
        INT_PTR answer;
        bool dialsAgain;
    };
    const Case cases[] = {{"try again", IDOK, true}, {"give up", IDCANCEL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> listed;
        // The lambda runs while the dialog is open, the only time its task list can be read. Any
        // other dialog would get the same answer but add nothing to the list.
        Modal_Answerer answerer([&](Gui_Dialog& dialog) {
            if (auto* question = dynamic_cast<Task_Retry_Dlg*>(&dialog))
                for (const CString& task : question->getListedTasks()) listed.push_back(std::string(task));
            return c.answer;
        });
        Test_Entry entry("Ann", "Ann");
        entry.task->Enqueue(Persistent_Task("Send the note to Ann"));
        entry.task->Enqueue(Persistent_Task("Pick up the files from Ann"));
        int queued = -1;
        bool hungUp = false;
        ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) {
            kv.ShowProgressDialog(true);
            // No retry rules are stored in this test and a device error is not retried, so the
            // question follows directly on the first failed dial.
            ASSERT_TRUE(kv.AttachDevice(new Scripted_Device({CntBase::kReasonDeviceError})));
            kv.Cnt::Dial();
        }));
        // Waiting for the question to end also makes sure that the listed tasks have been
        // collected before they are compared below.
        ASSERT_TRUE(WaitUntil([&] { return answerer.ended.load() == 1; }, 20000));
        entry.OnThread([&](Cnt_KV& kv) {
            hungUp = !kv.IsAttached();
            queued = entry.task->GetQueuedCount();
        });
        EXPECT_TRUE(hungUp);
        // Given up, the work goes; tried again, it stays for the new call (which, without
        // connect settings, fails at once and lets it go in its turn).
        if (!c.dialsAgain) {
            // Only the "give up" case has a fixed count. After "try again" the new attempt soon
            // lets the work go too, so the number found would depend on timing.
            EXPECT_EQ(0, queued);
        }
        // The order counts: the pick-up is expected first although the note was queued before it.
        EXPECT_EQ((std::vector<std::string>{"Pick up the files from Ann", "Send the note to Ann"}), listed);
        // This line comes from Cnt_KV's own Dial when the entry has no connect settings. The first
        // call went through the base class's Dial, so the text can only come from a new attempt.
        const std::string newAttempt = "You must define their address and phone";
        if (c.dialsAgain) {
            EXPECT_TRUE(WaitUntil([&] { return entry.ProgressText().find(newAttempt) != std::string::npos; }));
        } else {
            // Absence cannot be waited for, so a wrongly started dial is given some time to show
            // its line first.
            Sleep(300);
            EXPECT_EQ(std::string::npos, entry.ProgressText().find(newAttempt)) << entry.ProgressText();
        }
    }
}

// A call tried again after its hang-up is the same call: its window hears once that it ended,
// when the new attempt's dial fails before it gets a line as when the dial goes out and the
// call then ends. The new attempt's device is the test's.
TEST_F(EntryConnection, ACallTriedAgainTellsItsWindowOnceThatItEnded) {
    // It counts the attempt and fails at once, before any line is obtained. The list of reasons is
    // empty because Scripted_Device's own Dial is never reached.
    class Failing_Dial : public Scripted_Device {
    public:
        Failing_Dial() : Scripted_Device({}) {}
        bool Dial() override {
            ++dials;
            return false;
        }
    };
    SetLocalUser("Bob-PC");
    {
        // The new attempt goes through Cnt_KV's own Dial, which needs complete settings before it
        // asks for a device. The address is from a range reserved for documentation.
        Aps_Connect_Settings settings;
        settings.setUniqueName("ann-pc");
        settings.setConnectType(Aps_Connect_Settings::PermanentAddress);
        settings.setAddress("192.0.2.1");
        Aps_Connect_Settings_Container table;
        // The qualifier selects whose settings the table holds, so it is set before the record is
        // stored.
        table.SetQualifier("Ann");
        Aps_StoreAsFirst(table, settings);
    }
    const struct {
        const char* what;
        bool dialGoesOut;
    } cases[] = {{"the new attempt's dial fails", false}, {"the new attempt's dial goes out", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> made{0};
        // The return type is spelled out because the two branches return pointers to different
        // classes, from which the lambda could not deduce one type. The first device is attached
        // by the test, so "made" counts new attempts only.
        Cnt_KV::SetDialDeviceMaker([&](int, const Aps_Connect_Settings&) -> CntBase* {
            ++made;
            if (c.dialGoesOut) return new Scripted_Device({CntBase::kReasonDeviceError});
            return new Failing_Dial;
        });
        // Try again once, then give up.
        std::atomic<int> asked{0};
        Modal_Answerer answerer([&](Gui_Dialog& dialog) {
            if (!dynamic_cast<Task_Retry_Dlg*>(&dialog)) return static_cast<INT_PTR>(IDCANCEL);
            // The first question gets IDOK and later ones IDCANCEL. Without that change of answer,
            // the case in which the new attempt dials out and fails would go on asking and
            // dialling.
            return static_cast<INT_PTR>(asked++ == 0 ? IDOK : IDCANCEL);
        });
        Test_Entry entry("Ann", "Ann");
        entry.task->Enqueue(Persistent_Task("Send the note to Ann"));
        ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) {
            kv.ShowProgressDialog(true);
            ASSERT_TRUE(kv.AttachDevice(new Scripted_Device({CntBase::kReasonDeviceError})));
            kv.Cnt::Dial();
        }));
        ASSERT_TRUE(WaitUntil([&] { return made.load() == 1; }, 20000));
        EXPECT_TRUE(WaitUntil([&] { return entry.callEnds.load() == 1; }));
        // A second notice might come late, so the count is read again after a pause.
        Sleep(300);
        EXPECT_EQ(1, entry.callEnds.load());
        ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) { kv.HangUp(); }));
        EXPECT_EQ(1, entry.callEnds.load()) << "a hang-up after the end tells nothing more";
        // The maker is static and captures locals of this loop by reference, so it is removed
        // before they go out of scope.
        Cnt_KV::SetDialDeviceMaker(nullptr);
    }
}

// The question after the call says what ended it: the other PC hanging up is a lost
// connection, a failure of this side's device is not.
TEST_F(EntryConnection, TheRetryQuestionSaysTheConnectionWasLostWhenTheOtherPcHungUp) {
    struct Case {
        const char* what;
        int reason;
        bool lost;
    };
    const Case cases[] = {{"the other PC hung up", CntBase::kReasonRemoteHangUp, true},
                          {"this side's device failed", CntBase::kReasonDeviceError, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        Modal_Answerer answerer([&](Gui_Dialog& dialog) {
            if (dynamic_cast<Task_Retry_Dlg*>(&dialog)) {
                CString text;
                dialog.GetDlgItemText(IDC_TASK_RETRY_WHY, text);
                why = static_cast<const char*>(text);
            }
            // Cancelling ends the matter with this one question, so "ended" stays at 1 and "why"
            // holds the text of the call under test.
            return static_cast<INT_PTR>(IDCANCEL);
        });
        Test_Entry entry("Ann", "Ann");
        entry.task->Enqueue(Persistent_Task("Send the note to Ann"));
        ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) {
            ASSERT_TRUE(kv.AttachDevice(new Scripted_Device({c.reason})));
            kv.Cnt::Dial();
        }));
        ASSERT_TRUE(WaitUntil([&] { return answerer.ended.load() == 1; }, 20000));
        // The two wordings exclude each other: each case checks that its own is there and that the
        // other is not.
        EXPECT_EQ(c.lost, why.find("the connection to the other PC was lost") != std::string::npos) << why;
        EXPECT_EQ(!c.lost, why.find("exhausted its call attempts") != std::string::npos) << why;
    }
}

TEST_F(EntryConnection, TheAnsweringSideEndsACallByItsLengthOrItsInactivity) {
    struct Case {
        const char* what;
        bool limitLength;
        bool limitInactivity;
        DWORD sinceTakeOverMs;
        DWORD idleMs;
        int reason;
    };
    const DWORD minute = 60000;
    // Only the switches are set below, so the limits are the defaults of Aps_Answer_Security: 30
    // minutes of length and 15 of inactivity. Both are inclusive: 30 * 60000 = 1800000 ms ends the
    // call and 1799999 does not. Reason 1 is length, 2 is inactivity and 0 leaves the call up. A
    // limit that is switched off is ignored however long the time, as with the 100 idle minutes of
    // the second case.
    const Case cases[] = {
        {"length reached", true, true, 30 * minute, 0, 1},
        {"length not reached", true, false, 30 * minute - 1, 100 * minute, 0},
        {"inactive long enough", false, true, 100 * minute, 15 * minute, 2},
        {"inactive not long enough", false, true, 0, 15 * minute - 1, 0},
        {"no limits", false, false, 1000 * minute, 1000 * minute, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Aps_Answer_Security limits;
        limits.setLimitsConnectionLength(c.limitLength);
        limits.setDisconnectsWhenInactive(c.limitInactivity);
        Aps_Answer_Security_Container table;
        Aps_StoreAsFirst(table, limits);

        Socket_Pair call;
        Test_Entry entry("Ann", "Ann", &MakeTimed);
        auto* handOff = new Utl_HandOff;
        handOff->Set(static_cast<std::uintptr_t>(call.mine), Utl_HandOff::ListenSocket);
        // The tick is read before TakeOver, because from then on the hand-off is the manager's and
        // may no longer exist.
        const DWORD tick = handOff->GetCreationTick();
        ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) { kv.TakeOver(handOff); }));
        ASSERT_TRUE(WaitUntil([&] { return entry.Status() == CntBase::kConnected; }));
        int reason = -1;
        entry.OnThread([&](Cnt_KV& kv) {
            // The times are set and the check is made in one visit to the entry's thread, so no
            // other work of that thread comes in between.
            Timed(kv).sinceTakeOverMs = c.sinceTakeOverMs;
            Timed(kv).idleMs = c.idleMs;
            reason = kv.CheckAnswerTimeLimits();
        });
        EXPECT_EQ(c.reason, reason);
        if (c.reason) {
            EXPECT_EQ(-1, entry.Status());
            EXPECT_TRUE(call.PeerSeesClose());
            // Answering is restarted with the creation tick of the hand-off that brought this
            // call, which ties the restart to the right call.
            EXPECT_EQ(tick, answerMode.lastRestartTick.load());
        } else {
            EXPECT_EQ(CntBase::kConnected, entry.Status());
        }
    }
}

// Ann's window takes a call on the first pair, then is offered the second while it is up.
void TakeACallThenOfferASecond(Test_Entry& entry, Socket_Pair& first, Socket_Pair& second) {
    auto* offer1 = new Utl_HandOff;
    offer1->Set(static_cast<std::uintptr_t>(first.mine), Utl_HandOff::ListenSocket);
    // A failed ASSERT leaves only this helper, or only the lambda it stands in. That is why the
    // callers wrap the helper in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) { kv.TakeOver(offer1); }));
    // The second offer must wait for the first call to be connected, or it would not test a
    // refusal during a call.
    ASSERT_TRUE(WaitUntil([&] { return entry.Status() == CntBase::kConnected; }));
    auto* offer2 = new Utl_HandOff;
    offer2->Set(static_cast<std::uintptr_t>(second.mine), Utl_HandOff::ListenSocket);
    ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) { kv.TakeOver(offer2); }));
}

TEST_F(EntryConnection, AHandOffOfferedWhileOnACallIsRefusedAndItsSocketClosed) {
    Socket_Pair first, second;
    Test_Entry entry("Ann", "Ann");
    ASSERT_NO_FATAL_FAILURE(TakeACallThenOfferASecond(entry, first, second));
    EXPECT_TRUE(second.PeerSeesClose());
    EXPECT_EQ(CntBase::kConnected, entry.Status());
    // No close is expected here, so the full 300 ms pass before the check succeeds.
    EXPECT_FALSE(first.PeerSeesClose(300));
}

// The window hears of the end of a call once the manager is done with it (a window opened for
// the call may go then); an offer refused while a call is up ends nothing.
TEST_F(EntryConnection, TheEndOfAnAnsweredCallIsToldToTheWindowOnce) {
    Socket_Pair first, second;
    Test_Entry entry("Ann", "Ann");
    ASSERT_NO_FATAL_FAILURE(TakeACallThenOfferASecond(entry, first, second));
    EXPECT_TRUE(second.PeerSeesClose());
    EXPECT_EQ(0, entry.callEnds.load()) << "the call is still up";
    ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) { kv.HangUp(); }));
    EXPECT_TRUE(first.PeerSeesClose());
    // The count is read without waiting: the window has been told by the time HangUp returns.
    EXPECT_EQ(1, entry.callEnds.load());
    // A hand-off that cannot be taken on (its kind names no device) is a call that ended.
    auto* empty = new Utl_HandOff;
    empty->Set(0, Utl_HandOff::ModemCall);
    ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) { kv.TakeOver(empty); }));
    EXPECT_EQ(2, entry.callEnds.load());
}

// An answered call whose line is dropped to go on over the Internet has ended on this side:
// the window hears it then, and a hang-up that follows tells it nothing more.
TEST_F(EntryConnection, AnAnsweredCallLeftForARendezvousIsToldToTheWindowOnce) {
    Socket_Pair line;
    Test_Entry entry("Ann", "Ann");
    auto* offer = new Utl_HandOff;
    offer->Set(static_cast<std::uintptr_t>(line.mine), Utl_HandOff::ListenSocket);
    ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) { kv.TakeOver(offer); }));
    ASSERT_TRUE(WaitUntil([&] { return entry.Status() == CntBase::kConnected; }));
    ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) { kv.ChainFinished(true); }));
    EXPECT_TRUE(line.PeerSeesClose());
    EXPECT_EQ(1, entry.callEnds.load());
    ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) { kv.HangUp(); }));
    EXPECT_EQ(1, entry.callEnds.load());
}

TEST_F(EntryConnection, DialFromAnotherThreadPostsTheDialAndReturnsAtOnce) {
    Test_Entry entry("Ann", "Ann");
    // The entry has no connect settings: the dial on the entry's thread says so.
    EXPECT_TRUE(entry.Manager().Dial());
    EXPECT_TRUE(WaitUntil([&] { return entry.ProgressText() == "You must define their address and phone\r\n"; }))
        << entry.ProgressText();
}

TEST_F(EntryConnection, TheProgressDialogIsTheEntryThreadsOnly) {
    Test_Entry entry("Ann", "Ann");
    // The manager is called directly, not through OnThread, so the call arrives on the test's
    // thread and is turned away.
    EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>([&] { entry.Manager().ShowProgressDialog(true); },
                                             [](Exc_Invalid_State& e) {
                                                 EXPECT_EQ((std::vector<std::string>{"Cnt_KV::ShowProgressDialog",
                                                                                     "Not KV Thread"}),
                                                           Fields(e));
                                             }));
}

TEST_F(EntryConnection, AnUnknownCommandIsANaughtyCommand) {
    Test_Entry entry("Ann", "Ann");
    entry.OnThread([&](Cnt_KV& kv) {
        // The exception is caught and checked inside the lambda, so it never leaves the entry
        // thread's function.
        EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { kv.CntCmd(7, 0); }, [](Exc_Bad_Parameter& e) {
            EXPECT_EQ((std::vector<std::string>{"CntKV", "CntCmd", "uCmdId", "Naughty command"}), Fields(e));
        }));
    });
}

// A receive opened on an entry's "SyncChannel" takes that entry's transfer settings and the
// display the entry makes: the opener finds the entry through the sync task's manager.
TEST_F(EntryConnection, AReceiveOnTheEntrysConnectionTakesTheEntrysSettingsAndDisplay) {
    Aps_Xfer_Settings stored("Ann");
    stored.m_receiveFolder = "C:\\Ann's deliveries";
    Aps_Xfer_Settings_Container table;
    table.SetQualifier("Ann");
    Aps_StoreAsFirst(table, stored);

    Test_Entry entry("Ann", "Ann");
    int displaysMade = 0;
    // The pass without a display comes first because the maker, once set, stays with the entry's
    // manager.
    for (bool withDisplay : {false, true}) {
        SCOPED_TRACE(withDisplay);
        if (withDisplay)
            entry.Manager().SetReceiveDisplayMaker([&] {
                ++displaysMade;
                return new FileExchange_Display_Base;
            });
        Deploy_Sync sync(&entry.Manager());
        Aps_Xfer_Settings settings;
        FileExchange_Display_Base* display = nullptr;
        ASSERT_TRUE(FileExchange_ProgramReceiveSetup(sync, "Xfr-1", settings, display));
        EXPECT_EQ(CString("Ann"), settings.getName());
        EXPECT_EQ(CString("C:\\Ann's deliveries"), settings.m_receiveFolder);
        EXPECT_EQ(withDisplay, display != nullptr);
        // The display belongs to the caller. In the first pass it is null, and deleting null does
        // nothing.
        delete display;
    }
    EXPECT_EQ(1, displaysMade);
}

}  // namespace
}  // namespace kv_test
