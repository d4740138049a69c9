// The entry's connection manager's questions and checks: the authentication failure shown in
// its own dialog (by the connection command and after a dropped line, before the task-retry
// question), the question whether to close a dial-up connection that holds the modem (the
// dial-up state is the test's), and the modems settled before answering by modem (the
// telephony layer's lines, written into the prefix).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "classes/transport/link/request_ids.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/transport/link/request_task.h"
#include "connection/cnt_kv.h"
#include "connection/task_retry_dlg.h"
#include "connection_test_support.h"
#include "conversation_test_support.h"
#include "conversations/authenticate_error_dlg.h"
#include "conversations/cnv_authenticate_error_ids.h"
#include "conversations/utl_hand_off.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_table.h"
#include "settings/cnt_retry_setting.h"
#include "support/tapi_lines.h"
#include "support/wait.h"

namespace kv_test {
namespace {

// Work kept until it is done (a persistent task request).
class Kept_Task : public Request_Task {
public:
    // The description is fixed when the task is built, and GetDescription hands it out later. Each
    // test can therefore queue work under a text of its own choosing.
    explicit Kept_Task(const char* description) : Request_Task(true, false, true, false), m_description(description) {}
    // Returns a heap copy made by the implicit copy constructor, so whoever asks for the clone
    // owns it. Any member added here must survive plain copying.
    Request_Base* Clone(bool) const override { return new Kept_Task(*this); }
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override { return Request_Id::FilePickupNotify; }
    bool Run() override { return true; }
    void GetDescription(CString& description) const override { description = m_description; }

private:
    CString m_description;
};

// Reads at most 511 characters and cuts off anything longer. The buffer starts out empty, so a
// dialog without that control yields an empty string, not stray bytes.
std::string ControlText(HWND dialog, int id) {
    char text[512] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The texts the authentication error dialog shows, message first.
std::vector<std::string> AuthenticationValues(HWND dialog) {
    std::vector<std::string> values;
    // Walks the control ids as one unbroken range, so the ids from the message to the peer's
    // version must stay consecutive and in display order. A control id inserted between them would
    // shift the values and break the comparison with kShownFailure.
    for (int id = IDC_CNV_AUTH_MESSAGE; id <= IDC_CNV_AUTH_PEER_VERSION; ++id) values.push_back(ControlText(dialog, id));
    return values;
}

// Builds what one end reports about its security. The method goes in as a number and appears in
// the dialog as a text, so the tests cover that translation too.
Security_Info_Exchange Side(int method, const char* provider, const char* version) {
    Security_Info_Exchange side;
    side.method = method;
    side.providerName = provider;
    side.providerVersion = version;
    return side;
}

// The order is the message, then method, provider and version of the own side, then the same three
// of the peer. It belongs to Side(1, "Own Provider", "2.5") and Side(3, "Peer Provider", "9.1"):
// method 1 reads "Password only" and method 3 reads as the public/private key text.
const std::vector<std::string> kShownFailure = {
    "Unique names did not match.", "Password only", "Own Provider", "2.5", "Encryption based on public/private keys",
    "Peer Provider", "9.1"};

// A manager whose dial-up networking is the test's: a connection of that name is up until the
// manager hangs it up; the question is answered as the test says and recorded.
class Dial_Up_Cnt_KV : public Timed_Cnt_KV {
public:
    using Timed_Cnt_KV::Timed_Cnt_KV;
    // Set by the test before the call is placed and cleared by HangUpDialUp, so a connection that
    // was closed is not found again on the next attempt.
    bool dialUpUp = false;
    CString dialUpName = "Office ISP";
    // Saying no is the default, so a test that forgets to choose an answer leaves the dial-up
    // connection up.
    int answer = IDNO;
    std::vector<std::string> questions;
    int dialUpHangUps = 0;

protected:
    // The name is written only when a connection is up; otherwise the caller's string keeps its
    // former content and the false result is what counts.
    bool FindDialUpConnection(CString& name) override {
        if (dialUpUp) name = dialUpName;
        return dialUpUp;
    }
    // Clearing the flag matters as much as counting: if it stayed set, the next busy modem would
    // lead to the same question again.
    void HangUpDialUp() override {
        ++dialUpHangUps;
        dialUpUp = false;
    }
    // Answers at once without opening a window, so the entry's thread is never held up by this
    // question and the exact wording can be compared afterwards.
    int AskToCloseDialUp(const CString& question) override {
        questions.push_back(std::string(question));
        return answer;
    }
};

// The counters of Scripted_Device are static and outlive a test, so SetUp puts them back to zero;
// without that, counts from an earlier test would leak into the expectations.
class EntryConnectionQuestions : public ConversationTest {
protected:
    void SetUp() override {
        ConversationTest::SetUp();
        Scripted_Device::dials = 0;
        Scripted_Device::hangUps = 0;
        Scripted_Device::destroyed = 0;
    }
    static Cnt_KV* MakeDialUp(Test_Entry& entry) { return new Dial_Up_Cnt_KV(entry, entry.task.get()); }
    // The cast is unchecked, so it is valid only for an entry that was built with MakeDialUp as
    // its factory.
    static Dial_Up_Cnt_KV& DialUp(Cnt_KV& kv) { return static_cast<Dial_Up_Cnt_KV&>(kv); }

    Test_Answer_Mode answerMode;
};

TEST_F(EntryConnectionQuestions, TheAuthenticationCommandHidesTheProgressAndShowsTheFailureOnce) {
    std::vector<std::vector<std::string>> shown;
    std::vector<std::string> captions;
    Modal_Answerer answerer([&](Gui_Dialog& dialog) {
        // Only the authentication dialog is recorded, but any other dialog is answered as well, so
        // an unexpected one shows up in the answerer's count and does not hang the test.
        if (dynamic_cast<Authenticate_Error_Dlg*>(&dialog)) {
            shown.push_back(AuthenticationValues(dialog.m_hWnd));
            char caption[128] = "";
            ::GetWindowTextA(dialog.m_hWnd, caption, sizeof caption);
            captions.push_back(caption);
        }
        return IDOK;
    });
    Test_Entry entry("Ann", "Ann");
    // Starts as true, the failing value, so the check cannot pass unless the code on the entry's
    // thread really ran. Other locals in these tests are preset to a wrong value for the same
    // reason.
    bool progressVisible = true;
    ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) {
        kv.ShowProgressDialog(true);
        // The conversation thread records the failure; the entry's thread shows it.
        kv.GetConversationManager().SetAuthenticateError("Unique names did not match.", Side(1, "Own Provider", "2.5"),
                                                         Side(3, "Peer Provider", "9.1"));
        kv.CntCmd(Cnt_KV::kShowAuthenticationErrorCommand, 0);
        // Read after the command has returned, which is after the failure dialog was answered. The
        // progress dialog must therefore still be hidden then, not merely covered while the other
        // one was open.
        progressVisible = kv.GetProgressDialog()->IsWindowVisible() != FALSE;
        // Shown once: the next command has nothing to show.
        kv.CntCmd(Cnt_KV::kShowAuthenticationErrorCommand, 0);
    }));
    EXPECT_FALSE(progressVisible);
    EXPECT_EQ(1, answerer.shown.load());
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(kShownFailure, shown[0]);
    EXPECT_EQ((std::vector<std::string>{"Authentication Error"}), captions);
}

TEST_F(EntryConnectionQuestions, AFailedCallShowsThePendingFailureAfterTheLineDroppedThenAsksAboutTheWork) {
    std::vector<std::string> order;
    // A count of destroyed devices can never be -1, so this value remaining means that the failure
    // dialog did not appear.
    int devicesGoneAtFailure = -1;
    std::vector<std::string> failureShown;
    Modal_Answerer answerer([&](Gui_Dialog& dialog) {
        if (dynamic_cast<Authenticate_Error_Dlg*>(&dialog)) {
            order.push_back("authentication error");
            devicesGoneAtFailure = Scripted_Device::destroyed.load();
            failureShown = AuthenticationValues(dialog.m_hWnd);
        } else if (dynamic_cast<Task_Retry_Dlg*>(&dialog)) {
            order.push_back("task retry");
        } else {
            order.push_back("other");
        }
        // Cancel is given to both dialogs. For the retry question this means giving up, so the
        // queued work does not start another call and the sequence ends after two dialogs.
        return IDCANCEL;
    });
    Test_Entry entry("Ann", "Ann");
    // Without queued work there would be nothing to ask about, and the second dialog that the test
    // waits for would have no reason to appear.
    entry.task->Enqueue(Kept_Task("Send the note to Ann"));
    ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) {
        kv.ShowProgressDialog(true);
        kv.GetConversationManager().SetAuthenticateError("Unique names did not match.", Side(1, "Own Provider", "2.5"),
                                                         Side(3, "Peer Provider", "9.1"));
        ASSERT_TRUE(kv.AttachDevice(new Scripted_Device({CntBase::kReasonDeviceError})));
        // The qualified name calls the base class's Dial directly and passes by the one of Cnt_KV,
        // which goes by the entry's connect settings. The call thus uses the scripted device
        // attached just before.
        kv.Cnt::Dial();
    }));
    ASSERT_TRUE(WaitUntil([&] { return answerer.ended.load() == 2; }, 20000)) << answerer.ended.load();
    // An empty visit to the entry's thread acts as a barrier: what that thread still had to do
    // after the last dialog is finished before the recorded values are compared.
    entry.OnThread([](Cnt_KV&) {});
    EXPECT_EQ((std::vector<std::string>{"authentication error", "task retry"}), order);
    EXPECT_EQ(1, devicesGoneAtFailure) << "the line is dropped before the failure is shown";
    EXPECT_EQ(kShownFailure, failureShown);
}

// The boxes the system would show, as its call was asked for them.
struct Shown_Box {
    std::string text;
    UINT style;
    WORD language;
};
// The list is allocated once and never destroyed, so it stays usable until the process ends. It is
// shared by the whole program, which is why a test empties it before use.
std::vector<Shown_Box>& ShownBoxes() {
    static std::vector<Shown_Box>* boxes = new std::vector<Shown_Box>;
    return *boxes;
}
// Stands in for the system's message box call and must keep its exact signature and calling
// convention. It answers IDOK at once, so no window opens and nobody has to click.
int WINAPI RecordBox(HWND, LPCSTR text, LPCSTR, UINT style, WORD language) {
    ShownBoxes().push_back({text, style, language});
    return IDOK;
}

constexpr char kPeerOlder[] =
    "Your version of Kestravon+ is incompatible with the version the other person is using.  They will need to get a "
    "newer version.";

// A version the other PC does not share: the user who placed the call is warned in a box once
// the line has been dropped (before any other question); on the answering side what the caller
// sends opens no box, the progress says it.
TEST_F(EntryConnectionQuestions, AnotherVersionIsAWarningBoxForTheCallerAndAProgressLineForTheAnswerer) {
    ShownBoxes().clear();
    // The setter returns the call that was in place, and that one is put back at the end so that
    // later tests do not write into this record.
    const Gui_Message_Box::System_Call before = Gui_Message_Box::setSystemCall(&RecordBox);
    std::vector<std::string> order;
    Modal_Answerer answerer([&](Gui_Dialog&) {
        // The number of boxes recorded so far is part of the entry, which turns two separate
        // records into one order. "dialog after 1 box(es)" proves that the warning came first; a 0
        // would mean the question overtook it.
        order.push_back("dialog after " + std::to_string(ShownBoxes().size()) + " box(es)");
        return IDCANCEL;
    });
    {
        Test_Entry caller("Ann", "Ann");
        caller.task->Enqueue(Kept_Task("Send the note to Ann"));
        ASSERT_TRUE(caller.OnThread([&](Cnt_KV& kv) { kv.ShowProgressDialog(true); }));
        // Reported on the conversation thread; the line then drops.
        std::thread([&] { caller.Manager().GetConversationManager().ReportIncompatibleVersion(kPeerOlder); }).join();
        // The report alone must only store the warning. The box is due when the line drops, which
        // the failing device below brings about.
        EXPECT_TRUE(ShownBoxes().empty()) << "nothing is shown while the call is on";
        ASSERT_TRUE(caller.OnThread([&](Cnt_KV& kv) {
            ASSERT_TRUE(kv.AttachDevice(new Scripted_Device({CntBase::kReasonDeviceError})));
            kv.Cnt::Dial();
        }));
        ASSERT_TRUE(WaitUntil([&] { return answerer.ended.load() == 1; }, 20000));
        caller.OnThread([](Cnt_KV&) {});
        ASSERT_EQ(1u, ShownBoxes().size());
        EXPECT_EQ(kPeerOlder, ShownBoxes()[0].text);
        // Style and language are compared as whole numbers, so one flag more or less in the call
        // fails the test.
        EXPECT_EQ(48u, ShownBoxes()[0].style);
        EXPECT_EQ(2048, ShownBoxes()[0].language);
        EXPECT_EQ((std::vector<std::string>{"dialog after 1 box(es)"}), order) << "the box comes before the question";
        EXPECT_NE(std::string::npos, caller.ProgressText().find(kPeerOlder));
    }
    ShownBoxes().clear();
    {
        // One end of a connected socket pair plays the accepted call, so this side becomes the
        // answerer without any dialling. The pair is declared before the entry and therefore
        // outlives it.
        Socket_Pair call;
        Test_Entry answering("Ann", "Ann");
        auto* handOff = new Utl_HandOff;
        handOff->Set(static_cast<std::uintptr_t>(call.mine), Utl_HandOff::ListenSocket);
        ASSERT_TRUE(answering.OnThread([&](Cnt_KV& kv) { kv.TakeOver(handOff); }));
        // The report has to arrive while the call is on, so the test first waits until the
        // taken-over socket counts as connected.
        ASSERT_TRUE(WaitUntil([&] { return answering.Status() == CntBase::kConnected; }));
        std::thread([&] { answering.Manager().GetConversationManager().ReportIncompatibleVersion(kPeerOlder); }).join();
        ASSERT_TRUE(answering.OnThread([&](Cnt_KV& kv) { kv.HangUp(); }));
        EXPECT_TRUE(ShownBoxes().empty());
        EXPECT_NE(std::string::npos, answering.ProgressText().find(kPeerOlder));
        // Nor is it shown when this window later places a call of its own that fails (the
        // entry has no connect settings; then a line that cannot be had).
        ASSERT_TRUE(answering.OnThread([&](Cnt_KV& kv) {
            // This attempt fails before any device is used, whereas the scripted device below
            // fails during the call. Both ways of failing must leave the old report of the
            // answered call unshown.
            EXPECT_FALSE(kv.Dial());
            ASSERT_TRUE(kv.AttachDevice(new Scripted_Device({CntBase::kReasonDeviceError})));
            kv.Cnt::Dial();
        }));
        ASSERT_TRUE(WaitUntil([&] { return answering.Status() == -1; }, 20000));
        answering.OnThread([](Cnt_KV&) {});
        // The message is evaluated only when the check fails, and then the list has at least one
        // element, so front() is valid there.
        EXPECT_TRUE(ShownBoxes().empty()) << ShownBoxes().front().text;
    }
    Gui_Message_Box::setSystemCall(before);
}

TEST_F(EntryConnectionQuestions, AModemHeldByADialUpConnectionIsFreedOnlyWhenTheUserSaysYes) {
    struct Case {
        const char* what;
        bool dialUpUp;
        int answer;
        int questions;
        int dialUpHangUps;
        // The pauses between attempts in milliseconds, in the order the manager asked for them.
        std::vector<UINT> waits;
        std::vector<std::string> lines;
    };
    const std::string inUse = "    Your modem is already in use";
    // In the yes case the first attempt finds the modem busy, the question is asked and the
    // dial-up line closed, and after 1000 ms the second attempt is made. That one is busy too, but
    // no dial-up connection is left to ask about, so the retry rule applies: 3000 ms, a third
    // attempt, then the end. In the other two cases the rule applies from the first failure, which
    // makes two attempts.
    const Case cases[] = {
        {"yes: closed, called again at once without counting, then the rule", true, IDYES, 1, 1, {1000, 3000},
         {inUse, "    Closing the connection to Office ISP", inUse, "    Retry in 3 seconds, 1 retry remaining", inUse,
          "    No retries remaining", "Disconnect"}},
        {"no: the rule of a modem in use", true, IDNO, 1, 0, {3000},
         {inUse, "    Retry in 3 seconds, 1 retry remaining", inUse, "    No retries remaining", "Disconnect"}},
        {"no dial-up connection: no question", false, IDYES, 0, 0, {3000},
         {inUse, "    Retry in 3 seconds, 1 retry remaining", inUse, "    No retries remaining", "Disconnect"}},
    };
    Cnt_Retry_Settings_Container rules;
    // The last two numbers are one retry and a pause of three seconds. They reappear as "Retry in
    // 3 seconds, 1 retry remaining" and as the wait of 3000.
    Cnt_Retry_Setting modemInUse(7, 1, 3);
    rules.Insert(&modemInUse);
    // The entry calls with its own modem, not the first one free.
    Aps_Connect_Settings_Container entrySettings;
    entrySettings.SetQualifier("Ann");
    Aps_Connect_Settings calling;
    calling.setFirstAvailableModem(false);
    Aps_StoreAsFirst(entrySettings, calling);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture resets this only once per test, while the attempts are compared for each
        // case, so the count starts again here.
        Scripted_Device::dials = 0;
        Test_Entry entry("Ann", "Ann", &MakeDialUp);
        ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) {
            // The answers are set on the entry's own thread and before the call is placed, because
            // the manager may consult them as soon as the first attempt fails.
            DialUp(kv).dialUpUp = c.dialUpUp;
            DialUp(kv).answer = c.answer;
            kv.ShowProgressDialog(true);
            ASSERT_TRUE(kv.AttachDevice(new Scripted_Device({CntBase::kReasonCannotSetUp})));
            kv.Cnt::Dial();
        }));
        // A status of -1 means that the manager has given up the call, so no further attempt or
        // question can follow.
        ASSERT_TRUE(WaitUntil([&] { return entry.Status() == -1; }, 20000)) << "the manager did not end the call";
        std::vector<std::string> questions;
        std::vector<UINT> waits;
        int hangUps = -1;
        // These members are written on the entry's thread, so they are copied there and not read
        // directly from the test's thread.
        entry.OnThread([&](Cnt_KV& kv) {
            questions = DialUp(kv).questions;
            waits = DialUp(kv).waits;
            hangUps = DialUp(kv).dialUpHangUps;
        });
        ASSERT_EQ(static_cast<size_t>(c.questions), questions.size());
        if (c.questions) {
            // The line breaks as the message box shows them.
            EXPECT_EQ("A modem is needed to complete this connection. Your modem is currently being used to provide an "
                      "Internet connection to Office ISP.\r\n\r\n Do you want to close the connection to Office ISP and use "
                      "that modem to complete this call?",
                      questions[0]);
        }
        EXPECT_EQ(c.dialUpHangUps, hangUps);
        EXPECT_EQ(c.waits, waits);
        EXPECT_EQ(c.lines, entry.ProgressLines());
        // Each pause is followed by exactly one more attempt, and the first attempt has no pause
        // before it. Waits of 1000 and 3000 thus mean three dials.
        EXPECT_EQ(static_cast<int>(c.waits.size()) + 1, Scripted_Device::dials.load());
    }
}

// Closes the "No Modem Installed" box (or any dialog) the thread shows, keeping its caption.
class Dialog_Closer {
public:
    explicit Dialog_Closer(DWORD threadId)
        : m_thread([this, threadId] {
              // Polls every 20 ms from a thread of its own, because the watched thread is stuck
              // inside the modal box and cannot close it itself.
              while (!m_stop) {
                  ::EnumThreadWindows(threadId, &Close, reinterpret_cast<LPARAM>(this));
                  ::Sleep(20);
              }
          }) {}
    // The flag must be set before the join, or the loop would never end. After the join nothing
    // touches the members any more, so they can be destroyed.
    ~Dialog_Closer() {
        m_stop = true;
        m_thread.join();
    }
    std::vector<std::string> captions;

private:
    static BOOL CALLBACK Close(HWND window, LPARAM self) {
        char className[16] = "";
        ::GetClassNameA(window, className, sizeof className);
        // "#32770" is the window class Windows gives to standard dialogs. Returning TRUE for other
        // windows or hidden ones keeps the enumeration going to the next window.
        if (std::string(className) != "#32770" || !::IsWindowVisible(window)) return TRUE;
        char caption[128] = "";
        ::GetWindowTextA(window, caption, sizeof caption);
        auto* closer = reinterpret_cast<Dialog_Closer*>(self);
        // A box may still be there on the next pass, so its handle is compared with the last one
        // seen. Its caption is kept once, although the OK command is posted again on every pass
        // until the box is gone.
        if (closer->m_seen != window) closer->captions.push_back(caption);
        closer->m_seen = window;
        ::PostMessageA(window, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    std::atomic<bool> m_stop{false};
    HWND m_seen = nullptr;
    // Must stay the last member. Members are initialized in the order of their declaration, and
    // the thread starts running at once, using m_stop, m_seen and captions.
    std::thread m_thread;
};

TEST_F(EntryConnectionQuestions, ListeningByModemNeedsAModemOfTheTelephony) {
    struct Case {
        const char* what;
        int via;
        int modems;
        bool listens;
        std::vector<std::string> dialogs;
        std::vector<DWORD> storedLines;
    };
    // A missing modem stops the listening only if the modem is one of the ways to answer. Where
    // modems are used and one is present, its permanent line id 0x301 must end up in the stored
    // record; with the network alone the record stays without lines.
    const Case cases[] = {
        {"by modem, none present", Aps_Connect_Settings::ModemOnly, 0, false, {"No Modem Installed"}, {}},
        {"by modem, one present: it is stored", Aps_Connect_Settings::ModemOnly, 1, true, {}, {0x301}},
        {"both ways, one present", Aps_Connect_Settings::ModemAndNetwork, 1, true, {}, {0x301}},
        {"by network only: no modem needed", Aps_Connect_Settings::NetworkOnly, 0, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so a line added for one case is not there for the next.
        Tapi_Test_Config telephony;
        if (c.modems) {
            Tapi_Test_Line line;
            line.key = "0";
            line.name = "Alpha modem";
            line.port = "COM241";
            line.lineId = 0x301;
            telephony.AddLine(line);
        }
        Aps_Connect_Settings_Container table;
        table.SetQualifier(Aps_Connect_Settings::kAnswerSettingsQualifier);
        Aps_Connect_Settings answer;
        answer.setCallingSide(false);  // the answering record; an entry's has the flag set
        answer.setAnswerVia(c.via);
        answer.setAnswerNetworkMode(Aps_Connect_Settings::PermanentNetwork);
        Aps_StoreAsFirst(table, answer);
        // answerMode lives through all the cases and its counter keeps growing, so each case looks
        // at the difference only.
        const int startsBefore = answerMode.quietStarts.load();

        Test_Entry entry("Ann", "Ann");
        bool listens = !c.listens;
        std::vector<std::string> dialogs;
        {
            // The closer must be running before Listen is called: the "No Modem Installed" box
            // would otherwise block the entry's thread, and OnThread would not return.
            Dialog_Closer closer(entry.thread.ThreadId());
            ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) { listens = kv.Listen(); }));
            dialogs = closer.captions;
        }
        EXPECT_EQ(c.listens, listens);
        EXPECT_EQ(c.dialogs, dialogs);
        EXPECT_EQ(c.listens ? 1 : 0, answerMode.quietStarts.load() - startsBefore);
        Aps_Connect_Settings stored;
        // The modem has to be written into the existing answering record; a second record beside
        // it would also fail here.
        ASSERT_EQ(1, table.GetCount());
        ASSERT_TRUE(Aps_LoadFirst(table, stored));
        EXPECT_FALSE(stored.isCallingSide());
        std::vector<DWORD> lines;
        for (const Cnt_Tapi_Settings& device : stored.getLineDevices()) lines.push_back(device.m_permanentLineId);
        EXPECT_EQ(c.storedLines, lines);
    }
}

TEST_F(EntryConnectionQuestions, ListeningWithoutAnswerSettingsSaysWhatIsMissing) {
    Test_Entry entry("Ann", "Ann");
    bool listens = true;
    ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) {
        kv.ShowProgressDialog(true);
        listens = kv.Listen();
    }));
    EXPECT_FALSE(listens);
    // The whole progress text is compared, so the missing name must be the only complaint, with no
    // line about modems or the network after it.
    EXPECT_EQ((std::vector<std::string>{"You must define your unique name."}), entry.ProgressLines());
    EXPECT_EQ(0, answerMode.quietStarts.load());
}

}  // namespace
}  // namespace kv_test
