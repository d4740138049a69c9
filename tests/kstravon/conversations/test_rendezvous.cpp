// The rendezvous on the calling side against a scripted peer (what the caller decides from the
// answerer's offer, the call and its own queue), and a whole agreed rendezvous between two
// copies of this program over a modem call of the simulator: authentication by unique name,
// the offer, the agreement, and the caller's last wait, which ends when the answerer drops the
// line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "auth_wire.h"
#include "classes/win32/base/utl_interval.h"
#include "classes/win32/transport/device/tapi/cnttapi.h"
#include "cnttapi_test_support.h"
#include "connection_ends.h"
#include "conversation_test_support.h"
#include "conversations/cnv_authenticate.h"
#include "conversations/cnv_rendezvous.h"
#include "conversations/cnv_timeouts.h"
#include "entries/aps_kestravon_entry_container.h"
#include "settings/aps_queued_file_settings.h"
#include "settings/aps_table.h"
#include "support/comm_transfer.h"
#include "support/message_pump.h"
#include "support/modem_simulator.h"
#include "support/peer_process.h"
#include "support/tapi_lines.h"

namespace kv_test {
namespace {

// The answerer's offer: whether it can take a Skiffline call, its queue's estimated sending
// time in minutes, and whether it allows a pickup.
std::string Offer(bool canTake, int minutes, bool pickupAllowed) {
    return std::string(canTake ? "1" : "0") + " ,< 1 >(0 ,0 ," + std::to_string(minutes) + " ,0 ,0) ," +
           (pickupAllowed ? "1" : "0") + " ,";
}

// The entry calls by Skiffline first (or not), and may have asked for a pickup.
void SetCallingEntry(const char* entryName, bool skiffline, bool pickupRequested) {
    Aps_Kestravon_Entry_Container phonebook;
    Aps_Kestravon_Entry entry(*phonebook.findByName(entryName));
    entry.getConnectSettings().setConnectType(skiffline ? Aps_Connect_Settings::Skiffline : 1);
    phonebook.Update(&entry);
    Aps_Queued_File_Settings queued;
    queued.setPickupRequested(pickupRequested);
    Aps_Queued_File_Settings_Container table;
    table.SetQualifier(entryName);
    Aps_StoreAsFirst(table, queued);
}

class Rendezvous : public ConversationTest {};

TEST_F(Rendezvous, TheCallerWantsOneOnlyForALongModemTransferBySkiffline) {
    struct Case {
        const char* what;
        bool modemCall;
        bool skiffline;
        bool canTake;
        int theirMinutes;
        int ownMinutes;
        bool staysConnected;
        bool pickupRequested;
        bool pickupAllowed;
        bool wanted;
    } cases[] = {
        {"long queue on a modem call", true, true, true, 10, 0, false, false, false, true},
        {"our long queue", true, true, true, 0, 10, false, false, false, true},
        {"both at the threshold", true, true, true, 3, 3, false, false, false, false},
        {"short queues but staying connected", true, true, true, 0, 0, true, false, false, true},
        {"a TCP/IP connection", false, true, true, 10, 10, false, false, false, false},
        {"the entry does not use Skiffline", true, false, true, 10, 10, false, false, false, false},
        {"the answerer cannot take it", true, true, false, 10, 10, false, false, false, false},
        {"a pickup the answerer does not allow", true, true, true, 10, 10, false, true, false, false},
        {"a pickup the answerer allows", true, true, true, 10, 10, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteTestBaseKey();
        SetLocalUser("Bob-PC");
        AddEntry("Ann", "ann-pc", SecurityWith(Aps_Security::UniqueName));
        SetCallingEntry("Ann", c.skiffline, c.pickupRequested);
        Peer_Steps steps;
        steps.Send(Offer(c.canTake, c.theirMinutes, c.pickupAllowed))
            .Expect(c.wanted ? "1 ," : "0 ,")
            .Send("1 ,");
        // Agreed, the answerer drops the line; that ends the caller's last wait.
        if (c.wanted) steps.Close();
        Scripted_Peer peer(steps);
        const int port = peer.Listen();
        ASSERT_NE(port, 0);
        Recording_Manager manager("Ann");
        manager.modemCall = c.modemCall;
        manager.staysConnected = c.staysConnected;
        manager.queueTime = COleDateTimeSpan(0, 0, c.ownMinutes, 0);
        {
            Calling_End caller(port);
            ASSERT_TRUE(caller.IsConnected());
            Cnv_Rendezvous rendezvous(&manager, &caller.stream, Cnv_Rendezvous::kOriginateState, false);
            rendezvous.execute();
            ASSERT_TRUE(manager.WaitForEnd());
        }
        EXPECT_TRUE(peer.Verdict());
        EXPECT_EQ(manager.chainFinished.load(), 1);
        EXPECT_EQ(manager.rendezvousAgreed.load(), c.wanted);
        EXPECT_EQ(manager.suppressedDisconnect.load(), c.wanted);
        if (c.wanted) {
            EXPECT_EQ(manager.ProgressLines(),
                      (std::vector<std::string>{"    Rendezvous confirmed", "    Waiting for acknowledgement..."}));
        } else {
            EXPECT_EQ(manager.ProgressLines(), std::vector<std::string>{});
        }
    }
}

// The answerer drops the line after its acknowledgement, but on a modem the caller's read does
// not end with the carrier: its connection hears the drop, and that ends the wait at once, not
// after the conversation's time.
TEST_F(Rendezvous, TheCallersLastWaitEndsWhenItsConnectionHearsTheAgreedDrop) {
    SetLocalUser("Bob-PC");
    AddEntry("Ann", "ann-pc", SecurityWith(Aps_Security::UniqueName));
    SetCallingEntry("Ann", true, false);
    // The line stays open, silent, for half the conversation's time (8 s).
    Peer_Steps steps;
    steps.Send(Offer(true, 10, false)).Expect("1 ,").Send("1 ,").Quiet(4000);
    Scripted_Peer peer(steps);
    const int port = peer.Listen();
    ASSERT_NE(port, 0);
    Recording_Manager manager("Ann");
    manager.modemCall = true;
    Calling_End caller(port);
    ASSERT_TRUE(caller.IsConnected());
    Cnv_Rendezvous rendezvous(&manager, &caller.stream, Cnv_Rendezvous::kOriginateState, true);
    rendezvous.execute();
    const Utl_Interval waiting;
    while (!manager.HasProgressLine("    Waiting for acknowledgement...") && waiting.Elapsed() < 5000) ::Sleep(10);
    ASSERT_TRUE(manager.HasProgressLine("    Waiting for acknowledgement..."));
    EXPECT_FALSE(manager.WaitForEnd(300)) << "the wait goes on while the line is up";
    manager.agreedDropHeard = true;
    EXPECT_TRUE(manager.WaitForEnd(2000)) << "the heard drop ends the wait";
    EXPECT_EQ(manager.chainFinished.load(), 1);
    EXPECT_TRUE(manager.rendezvousAgreed.load());
    EXPECT_EQ(manager.hangUps.load(), 0);
    EXPECT_TRUE(peer.Verdict());
}

// ---- Two copies on a modem call ------------------------------------------------------------------

constexpr const char kAnswerer[] = "Ann-PC";
constexpr const char kCaller[] = "Bob-PC";
// Far longer than the test waits for the caller: only the dropped line can end its last read
// in time.
constexpr DWORD kLongConversationMs = 300000;

// Authentication and the rendezvous after it on the call, on a conversation thread of their
// own while this thread pumps the call's events, as an entry's window does; true once the
// manager heard the end.
bool RunOnTheCall(Recording_Cnt& call, Cnv_Authenticate::Side side, Recording_Manager& manager) {
    Comm comm;
    comm.SetPacketTiming(TwoProcessPacketTimes());
    if (!comm.Attach(&call)) return false;
    Stm_Communicator stream;
    stream.Open(&comm);
    Cnv_Authenticate authenticate(&manager, &stream, Cnv_Authenticate::kInitialState, side, true);
    const bool ended = authenticate.execute() && PumpUntil([&] { return manager.WaitForEnd(0); }, 90000);
    stream.Close();
    comm.Detach();
    return ended;
}

class RendezvousProcesses : public ConversationTest {};

TEST_F(RendezvousProcesses, AnAgreedRendezvousEndsTheModemCallOnBothSides) {
    Modem_Simulator simulator;
    ASSERT_TRUE(simulator.Ready()) << simulator.Failure();
    Tapi_Test_Config config;
    config.AddSimulatorLines(simulator);
    Cnv_CurrentTimeouts().conversationMs = kLongConversationMs;
    SetLocalUser(kAnswerer);
    AddEntry("Bob", kCaller, SecurityWith(Aps_Security::UniqueName));

    Tapi_Side answering(Tapi_Test_Config::kLineIds[1]);
    answering.manager.hangUpOnDisconnect = false;
    ASSERT_TRUE(answering.manager.Listen());
    ASSERT_TRUE(PumpUntilCall(answering.manager, "listening"));
    PeerProcess peer("RendezvousProcessesPeer.DISABLED_CallingCopy", {});
    ASSERT_TRUE(peer.Started());
    ASSERT_TRUE(PumpUntilCall(answering.manager, "connected", 60000)) << simulator.Log() << peer.Output();

    Recording_Manager manager("Bob");
    manager.modemCall = true;
    manager.queueTime = COleDateTimeSpan(0, 0, 10, 0);
    ASSERT_TRUE(RunOnTheCall(answering.manager, Cnv_Authenticate::Answering, manager)) << peer.Output();
    EXPECT_EQ(manager.chainFinished.load(), 1) << peer.Output();
    EXPECT_TRUE(manager.rendezvousAgreed.load());
    EXPECT_TRUE(manager.HasProgressLine("    Rendezvous exchange initiated"));
    // What the entry's connection does once the rendezvous is agreed: the call is dropped.
    EXPECT_TRUE(answering.manager.HangUp());
    EXPECT_EQ(peer.Wait(120000), 0) << peer.Output() << simulator.Log();
}

TEST(RendezvousProcessesPeer, DISABLED_CallingCopy) {
    Calling_Copy_Environment environment;
    ASSERT_TRUE(environment.overridden);
    Cnv_CurrentTimeouts().conversationMs = kLongConversationMs;
    SetLocalUser(kCaller);
    AddEntry("Ann", kAnswerer, SecurityWith(Aps_Security::UniqueName));
    SetCallingEntry("Ann", true, false);

    Tapi_Side calling(Tapi_Test_Config::kLineIds[0], Modem_Simulator::Number(1));
    // The far end's hang-up hangs this side up too, as the entry's connection does: that ends
    // the rendezvous' last wait.
    calling.manager.hangUpOnDisconnect = true;
    ASSERT_TRUE(calling.manager.Dial());
    ASSERT_TRUE(PumpUntilCall(calling.manager, "connected", 60000));
    Recording_Manager manager("Ann");
    manager.modemCall = true;
    ASSERT_TRUE(RunOnTheCall(calling.manager, Cnv_Authenticate::Originating, manager));
    EXPECT_EQ(manager.chainFinished.load(), 1);
    EXPECT_TRUE(manager.rendezvousAgreed.load());
    EXPECT_TRUE(manager.suppressedDisconnect.load());
    EXPECT_TRUE(manager.HasProgressLine("    Waiting for acknowledgement..."));
    EXPECT_TRUE(calling.manager.Has("disconnected 5"));
}

}  // namespace
}  // namespace kv_test
