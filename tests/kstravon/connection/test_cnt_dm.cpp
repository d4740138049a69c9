// Answer mode's connection manager: the hand-off it packs for each kind of device, and what it
// tells the user and does when listening fails (the questions answered by the test).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/win32/transport/device/comm/cntsock.h"
#include "classes/win32/transport/device/comm/cntsockils.h"
#include "classes/win32/transport/device/tapi/cnttapi.h"
#include "connection/cnt_call_receiver.h"
#include "connection/cnt_dm.h"
#include "connection/cnt_resource_ids.h"
#include "connection/registration_fail_dlg.h"
#include "connection_test_support.h"
#include "conversation_test_support.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_table.h"
#include "support/throws_own.h"

namespace kv_test {
namespace {

// The manager is made, driven and destroyed on the pumping thread, which stands in for answer
// mode's thread. The test thread waits in Run meanwhile, so it can read plain variables that the
// work wrote once Run has returned.
class AnswerConnection : public ConversationTest {
protected:
    void TearDown() override {
        // Left to its unique_ptr, the manager would be destroyed on the test thread. For a test
        // that has already reset it, this does nothing.
        thread.Run([&] { dm.reset(); });
        ConversationTest::TearDown();
    }
    // A manager on answer mode's thread with this device.
    void Make(CntBase* device) {
        // The new manager is constructed before reset deletes the previous one, so a test that
        // calls Make in a loop without a reset has both for a moment.
        thread.Run([&] { dm.reset(new Cnt_DM(device, answerMode, receiver)); });
    }
    Pumping_Thread thread;
    Test_Answer_Mode answerMode;
    // With no window starter, a call for an entry that has no frame is refused.
    Cnt_Call_Receiver receiver{nullptr};
    // Declared last and so destroyed first, because the manager was given answerMode and receiver.
    std::unique_ptr<Cnt_DM> dm;
};

TEST_F(AnswerConnection, AnAcceptedSocketLeavesTheDeviceListeningAndGoesInTheHandOff) {
    struct Case {
        const char* what;
        bool directory;
        int kind;
    };
    const Case cases[] = {{"socket", false, Utl_HandOff::ListenSocket}, {"directory socket", true, Utl_HandOff::DirectorySocket}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Socket_Pair call;
        // The device gets an already connected socket, as if it had just accepted a call. Its
        // class alone decides the kind expected in the hand-off.
        CntSock* device = c.directory ? new CntSockIls(call.mine) : new CntSock(call.mine);
        Make(device);
        thread.Run([&] {
            const Utl_HandOff handOff = dm->ProcessHandoff();
            EXPECT_EQ(c.kind, handOff.GetKind());
            EXPECT_EQ(call.mine, handOff.GetSocket());
            EXPECT_EQ(device, dm->GetDevice());
            // The socket has moved out of the device, so a second taker finds none, while the
            // device still counts as listening.
            EXPECT_EQ(INVALID_SOCKET, device->TakeSocket(false));
            EXPECT_EQ(CntBase::kListening, device->GetStatus());
            // The manager goes here and the hand-off at the end of this block, both before the
            // peer is looked at, so a close by either of them would be seen there.
            dm.reset();
        });
        // The device kept no socket: the accepted call outlives it.
        EXPECT_FALSE(call.PeerSeesClose(300));
        ::closesocket(call.mine);
    }
}

TEST_F(AnswerConnection, AModemCallTakesItsDeviceAndAFreshOneListensInItsPlace) {
    // A question raised while the fresh device is set up gets Cancel, so that no dialog holds up
    // the thread.
    Modal_Answerer answerer([](Gui_Dialog&) { return IDCANCEL; });
    auto* modem = new CntTapi;
    Cnt_Tapi_Settings settings;
    settings.m_phoneNumber = "555-0100";
    modem->SetSettings(settings);
    Make(modem);
    thread.Run([&] {
        const Utl_HandOff handOff = dm->ProcessHandoff();
        EXPECT_EQ(Utl_HandOff::ModemCall, handOff.GetKind());
        // A modem call travels as the device object itself, its address held as an integer, not as
        // a socket.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(modem), handOff.GetObject());
        auto* fresh = dynamic_cast<CntTapi*>(dm->GetDevice());
        ASSERT_NE(nullptr, fresh);
        EXPECT_NE(modem, fresh);
        Cnt_Tapi_Settings copied;
        fresh->GetSettings(copied);
        EXPECT_EQ("555-0100", std::string(copied.m_phoneNumber));
        // The call's object is the hand-off's, no longer the manager's.
        EXPECT_EQ(nullptr, modem->GetOwner());
        // The test acts as the hand-off's receiver and frees the device. Doing so last keeps both
        // objects alive while their addresses are compared above.
        delete modem;
    });
}

TEST_F(AnswerConnection, AnyOtherDeviceCannotBeHandedOn) {
    Make(new Scripted_Device({}));
    thread.Run([&] {
        // The scripted device is neither a socket nor a modem, so there is nothing to pack. The
        // fields are compared in order: the place first, then the message.
        EXPECT_TRUE(ThrowsOwn<Exc_Bad_Data>([&] { dm->ProcessHandoff(); }, [](Exc_Bad_Data& e) {
            std::vector<std::string> fields;
            Exc_Bad_Data::Fields(e, [&](const char*, const CString& value) { fields.push_back(std::string(value)); });
            EXPECT_EQ((std::vector<std::string>{"Cnt::ProcessHandoff", "Unable to dynamically cast m_pCntBase."}), fields);
        }));
    });
}

TEST_F(AnswerConnection, AListenFailureShowsItsReasonAndRetryNowListensAgain) {
    struct Case {
        int reason;
        const char* text;  // empty: nothing shown
        INT_PTR answer;
    };
    // The first case expects no question, so its IDOK is never given and must not lead to a new
    // start.
    const Case cases[] = {
        {CntBase::kReasonNoAnswer, "", IDOK},
        {CntBase::kReasonCannotSetUp,
         "A modem or network device is in use and is not available for Kestravon to use.  Check that other "
         "communication programs are not  open and actively using a communications device.",
         IDOK},
        {CntBase::kReasonRemoteHangUp, "Kestravon has detected that your connection was lost while listening for calls.",
         IDCANCEL},
        {CntBase::kReasonDeviceError,
         "Windows has reported a modem or network device error. If you are using a modem, verify that it is plugged "
         "in an connected to your PC. If you are using a network device, verify that it is working.",
         IDOK},
    };
    Make(new Scripted_Device({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string shown;
        Modal_Answerer answerer([&](Gui_Dialog& dialog) {
            CString text;
            dialog.GetDlgItemText(IDC_LISTEN_FAIL_REASON, text);
            shown = std::string(text);
            return c.answer;
        });
        // The counters run on through all cases, so each case compares against its own starting
        // values. The second case takes stops and starts from 0 to 1; the third, cancelled, takes
        // stops to 2 and leaves starts at 1.
        const int stops = answerMode.stops, starts = answerMode.loudStarts, reports = answerMode.listenFailures;
        // This answer mode asks as soon as the failure is reported, so the whole exchange, dialog
        // included, is over when Run returns.
        thread.Run([&] { dm->OnDisconnected(c.reason); });
        EXPECT_EQ(c.text, shown);
        const bool asked = *c.text != '\0';
        // The manager hands what it asks about to answer mode, which asks.
        EXPECT_EQ(reports + (asked ? 1 : 0), answerMode.listenFailures.load());
        EXPECT_EQ(asked ? 1 : 0, answerer.shown.load());
        // Listening is stopped whatever the answer; only Retry Now starts it again, and not
        // quietly.
        EXPECT_EQ(stops + (asked ? 1 : 0), answerMode.stops.load());
        EXPECT_EQ(starts + (asked && c.answer == IDOK ? 1 : 0), answerMode.loudStarts.load());
    }
}

TEST_F(AnswerConnection, SkippingTheAddressServerForgetsItAndListensWithoutIt) {
    struct Case {
        const char* what;
        INT_PTR answer;
        const char* serverAfter;
        int starts;
    };
    // Only skipping clears the stored server. Retrying keeps it and listens again, cancelling
    // keeps it and does not.
    const Case cases[] = {
        {"retry now", IDOK, "ils.example", 1},
        {"skip", Registration_Fail_Dlg::kSkipAddressServer, "", 1},
        {"cancel", IDCANCEL, "ils.example", 0},
    };
    Make(new Scripted_Device({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written afresh for each case, since skipping changes the stored record. These values
        // make answersOnPermanentNetwork true, which the address server question depends on; the
        // next test stores no such record and gets the plain listen failure.
        Aps_Connect_Settings settings;
        settings.setCallingSide(false);  // the answering record; an entry's has the flag set
        settings.setAnswerVia(1);
        settings.setAnswerNetworkMode(2);
        settings.getSocketSettings().m_directoryServer = "ils.example";
        ASSERT_TRUE(settings.answersOnPermanentNetwork());
        {
            // The inner scope closes this table before the manager works on the record.
            Aps_Connect_Settings_Container table;
            table.SetQualifier(Aps_Connect_Settings::kAnswerSettingsQualifier);
            Aps_StoreAsFirst(table, settings);
        }
        Modal_Answerer answerer([&](Gui_Dialog&) { return c.answer; });
        const int starts = answerMode.loudStarts;
        thread.Run([&] { dm->OnDisconnected(CntBase::kReasonDirectoryFailed); });
        Aps_Connect_Settings_Container table;
        table.SetQualifier(Aps_Connect_Settings::kAnswerSettingsQualifier);
        Aps_Connect_Settings stored;
        // The record is read back through a new table. A count of one shows it was changed in
        // place, not added a second time.
        ASSERT_EQ(1, table.GetCount());
        ASSERT_TRUE(Aps_LoadFirst(table, stored));
        EXPECT_FALSE(stored.isCallingSide());
        EXPECT_EQ(c.serverAfter, std::string(stored.getSocketSettings().m_directoryServer));
        EXPECT_EQ(starts + c.starts, answerMode.loudStarts.load());
    }
}

TEST_F(AnswerConnection, ARegistrationFailureOffTheNetworkIsAListenFailure) {
    Make(new Scripted_Device({}));
    std::string shown;
    Modal_Answerer answerer([&](Gui_Dialog& dialog) {
        CString text;
        dialog.GetDlgItemText(IDC_LISTEN_FAIL_REASON, text);
        shown = std::string(text);
        return IDCANCEL;
    });
    thread.Run([&] { dm->OnDisconnected(CntBase::kReasonDirectoryFailed); });
    // Position 0 means the text begins with this sentence. Had no dialog come up, shown would be
    // empty and find would give npos.
    EXPECT_EQ(0u, shown.find("Kestravon could not register on the specified ILS."));
}

// An accepted call whose answering conversation does not start (the thread refused, or its
// start failing) is ended, not left open for the life of the process.
TEST_F(AnswerConnection, ACallWhoseAnsweringConversationDoesNotStartIsClosed) {
    struct Case {
        const char* what;
        bool throws;
    } cases[] = {{"start refused", false}, {"start failed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Socket_Pair call;
        Make(new CntSock(call.mine));
        int starts = 0;
        SOCKET offered = INVALID_SOCKET;
        // The starter takes the place of starting the conversation's thread. It reads the
        // manager's hand-off, which must therefore be packed before the start is tried.
        Cnt_DM::SetAnswerStarter([&](Cnv_Conversation&) -> bool {
            ++starts;
            offered = static_cast<SOCKET>(dm->GetHandOff().GetSocket());
            if (c.throws) EXC_THROW(new Exc_Bad_Data("test", "No thread for the answer."));
            return false;
        });
        thread.Run([&] { dm->OnConnected(); });
        // The starter is shared by all managers and holds references to this round's locals, so it
        // is taken out before they go; the next test also needs the real start.
        Cnt_DM::SetAnswerStarter(nullptr);
        EXPECT_EQ(1, starts);
        EXPECT_EQ(call.mine, offered) << "the accepted socket was the one offered";
        EXPECT_TRUE(call.PeerSeesClose());
        // The manager is destroyed only after the peer has seen the close, which shows that the
        // failed start ended the call and not this cleanup.
        thread.Run([&] { dm.reset(); });
    }
}

// Without a starter of the tests the answering conversation runs: the caller hears its banner.
TEST_F(AnswerConnection, TheAnsweringConversationOfAnAcceptedCallRuns) {
    Socket_Pair call;
    Make(new CntSock(call.mine));
    thread.Run([&] { dm->OnConnected(); });
    std::string heard;
    // Each receive waits at most a second, so 20 rounds bound the wait for the banner to about 20
    // seconds.
    const DWORD patience = 1000;
    ::setsockopt(call.peer, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&patience), sizeof patience);
    for (int round = 0; round < 20 && heard.find(kBannerMessage) == std::string::npos; ++round) {
        char buffer[256];
        const int got = ::recv(call.peer, buffer, sizeof buffer, 0);
        // The banner may come in pieces, so they are joined before the search. A timeout or a
        // closed connection adds nothing and just uses up a round.
        if (got > 0) heard.append(buffer, static_cast<size_t>(got));
    }
    EXPECT_NE(std::string::npos, heard.find(kBannerMessage)) << heard;
    // The caller goes away: the conversation ends and closes its side.
    ::shutdown(call.peer, SD_SEND);
    // Only the sending half was shut down, so this end can still receive and notice the other side
    // closing.
    EXPECT_TRUE(call.PeerSeesClose());
}

TEST_F(AnswerConnection, ACallForAnEntryWithoutAWindowIsEndedNotLeftOpen) {
    Socket_Pair call;
    Utl_HandOff handOff;
    handOff.Set(static_cast<std::uintptr_t>(call.mine), Utl_HandOff::ListenSocket);
    EXPECT_FALSE(receiver.isEntryWindowRunning("Nobody"));
    EXPECT_FALSE(receiver.acceptCall("Nobody"));
    // The call is handed over although it was refused. With no frame to post it to and no way to
    // start one, the receiver has to close the socket itself.
    receiver.takeCall("Nobody", handOff);
    EXPECT_TRUE(call.PeerSeesClose());
}

}  // namespace
}  // namespace kv_test
