// The call handshake byte for byte, each side against a scripted peer: the banner, the
// initialisation data and the result codes; noise before the banner and a banner split over
// reads; a wrong version, a stalled and a flooding peer; new callers and hostile unique names.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "connection_ends.h"
#include "conversation_test_support.h"
#include "entries/aps_kestravon_entry_container.h"

namespace kv_test {
namespace {

bool EntryExists(const char* name) {
    Aps_Kestravon_Entry_Container phonebook;
    return phonebook.containsName(name);
}

class Handshake : public ConversationTest {
protected:
    void SetUp() override {
        ConversationTest::SetUp();
        SetLocalUser("Bob-PC");
        SetAdmitNewCallers(false);
        AddEntry("Ann", "ann-pc", SecurityWith(Aps_Security::UniqueName));
    }
};

// ---- The answering side ------------------------------------------------------------------------

TEST_F(Handshake, AnswerSendsTheBannerAndHandsAKnownCallerToItsEntry) {
    Loopback_Listener listener;
    // The caller's name matches the entry's in another letter case.
    Scripted_Peer peer(Peer_Steps().Expect(kBannerMessage).Send(InitData("ANN-PC", "Bob-PC")).Expect("0 ,"));
    ASSERT_TRUE(peer.Connect(listener.Port()));
    Recording_Receiver receiver;
    ASSERT_TRUE(AnswerNextCall(listener, receiver));
    EXPECT_TRUE(peer.Verdict());
    EXPECT_EQ(receiver.accepted, std::vector<std::string>{"Ann"});
    EXPECT_EQ(receiver.taken, std::vector<std::string>{"Ann"});
    ASSERT_EQ(receiver.handOff.GetKind(), Utl_HandOff::ListenSocket);
    Aps_Kestravon_Entry_Container phonebook;
    ASSERT_NE(phonebook.findByName("Ann"), nullptr);
    EXPECT_TRUE(phonebook.findByName("Ann")->isConnected());
    // The connection now belongs to the receiver alone: it is still open.
    char probe = 0;
    EXPECT_EQ(::send(receiver.handOff.GetSocket(), &probe, 0, 0), 0);
    receiver.handOff.Disconnect();
}

// Every refusal is answered with its code, then the call ends: the socket nobody took is closed.
TEST_F(Handshake, AnswerRefusesWithTheResultCodeAndClosesTheCall) {
    struct Case {
        const char* what;
        std::string caller;
        bool admit;
        bool running;
        bool receiverAccepts;
        const char* code;
    } cases[] = {
        {"unknown caller, new callers not admitted", "zed-pc", false, false, true, "33693 ,"},
        {"entry connected and its window running", "ann-pc", false, true, true, "33696 ,"},
        {"the entry's thread does not take the call", "ann-pc", false, false, false, "33695 ,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetAdmitNewCallers(c.admit);
        if (c.running) {
            try {
                Aps_Kestravon_Entry_Container phonebook;
                Aps_Kestravon_Entry ann(*phonebook.findByName("Ann"));
                ann.setConnected(true);
                phonebook.Update(&ann);
            } catch (Exc_Exception* e) {
                std::ostringstream record;
                e->WriteTo(record);
                e->Delete();
                FAIL() << record.str();
            }
        }
        Loopback_Listener listener;
        Scripted_Peer peer(
            Peer_Steps().Expect(kBannerMessage).Send(InitData(c.caller, "Bob-PC")).Expect(c.code).ExpectClose(10000));
        ASSERT_TRUE(peer.Connect(listener.Port()));
        Recording_Receiver receiver;
        receiver.accept = c.receiverAccepts;
        if (c.running) receiver.runningEntries.push_back("Ann");
        ASSERT_TRUE(AnswerNextCall(listener, receiver));
        EXPECT_TRUE(peer.Verdict());
        EXPECT_TRUE(receiver.taken.empty());
        EXPECT_FALSE(EntryExists(c.caller.c_str()));
    }
}

TEST_F(Handshake, ANewCallerGetsAnEntryFromTheTemplateThatFillsItselfFromTheCaller) {
    SetAdmitNewCallers(true);
    Loopback_Listener listener;
    Scripted_Peer peer(Peer_Steps().Expect(kBannerMessage).Send(InitData("Zed-PC", "Bob-PC")).Expect("0 ,"));
    ASSERT_TRUE(peer.Connect(listener.Port()));
    Recording_Receiver receiver;
    ASSERT_TRUE(AnswerNextCall(listener, receiver));
    EXPECT_TRUE(peer.Verdict());
    Aps_Kestravon_Entry_Container phonebook;
    Aps_Kestravon_Entry* zed = phonebook.findByName("Zed-PC");
    ASSERT_NE(zed, nullptr);
    EXPECT_EQ(std::string(zed->getUniqueName()), "Zed-PC");
    EXPECT_TRUE(zed->getFillFromCaller());
    EXPECT_EQ(receiver.taken, std::vector<std::string>{"Zed-PC"});
    receiver.handOff.Disconnect();
}

// A unique name becomes an entry name, a file name and a registry key: whatever the entry rule
// refuses is answered 33695 and nothing is made.
TEST_F(Handshake, HostileUniqueNamesOfNewCallersAreRefused) {
    SetAdmitNewCallers(true);
    const std::string names[] = {"", "a/b", "back\\slash", "CON", "com1.txt", "..", " ", "tab\there",
                                 "Doorman", "{C3C35E60-237D-11d1-B9D6-444553540000}",
                                 "twenty-six characters long", std::string(10000, 'x')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 40));
        Loopback_Listener listener;
        Scripted_Peer peer(
            Peer_Steps().Expect(kBannerMessage).Send(InitData(name, "Bob-PC")).Expect("33695 ,").ExpectClose(10000));
        ASSERT_TRUE(peer.Connect(listener.Port()));
        Recording_Receiver receiver;
        ASSERT_TRUE(AnswerNextCall(listener, receiver));
        EXPECT_TRUE(peer.Verdict());
        EXPECT_TRUE(receiver.accepted.empty());
        Aps_Kestravon_Entry_Container phonebook;
        EXPECT_EQ(phonebook.GetCount(), 1);  // Ann alone
    }
}

TEST_F(Handshake, AWrongVersionIsNotAnswered) {
    Loopback_Listener listener;
    Scripted_Peer peer(Peer_Steps().Expect(kBannerMessage).Send(InitData("ann-pc", "Bob-PC", "2")).ExpectClose(10000));
    ASSERT_TRUE(peer.Connect(listener.Port()));
    Recording_Receiver receiver;
    ASSERT_TRUE(AnswerNextCall(listener, receiver));
    EXPECT_TRUE(peer.Verdict());
    EXPECT_EQ(peer.ReceivedHex(), Hex(kBannerMessage));
    EXPECT_TRUE(receiver.accepted.empty());
}

TEST_F(Handshake, AnAnswerToAStalledCallerEndsWithTheWait) {
    Loopback_Listener listener;
    Scripted_Peer peer(Peer_Steps().Expect(kBannerMessage).ExpectClose(20000));
    ASSERT_TRUE(peer.Connect(listener.Port()));
    Recording_Receiver receiver;
    ASSERT_TRUE(AnswerNextCall(listener, receiver));
    EXPECT_TRUE(peer.Verdict());
    EXPECT_TRUE(receiver.accepted.empty());
}

// ---- The calling side --------------------------------------------------------------------------

TEST_F(Handshake, CallFindsTheBannerBehindNoiseAndSplitAcrossReads) {
    const std::string noise = "CONNECT 9600\r\nlogin: ";
    Scripted_Peer peer(Peer_Steps()
                           .Send(noise)
                           .Idle(300)
                           .Send("(18 ,###Doorman")
                           .Idle(300)
                           .Send("Ready###) ,1 ,")
                           .Expect(InitData("Bob-PC", "ann-pc"))
                           .Send("0 ,")
                           .Close());
    const int port = peer.Listen();
    ASSERT_NE(port, 0);
    Recording_Manager manager("Ann");
    {
        Calling_End caller(port);
        ASSERT_TRUE(caller.IsConnected());
        ASSERT_TRUE(caller.RunChain(manager));
    }
    EXPECT_TRUE(peer.Verdict());
    EXPECT_EQ(manager.TerminalText().substr(0, noise.size()), noise);
    EXPECT_EQ(manager.terminalEnds.load(), 1);
    EXPECT_TRUE(manager.HasProgressLine("    Initialization complete"));
    // Authentication began and failed when the peer closed.
    EXPECT_TRUE(manager.HasProgressLine("    Authenticating"));
    EXPECT_EQ(manager.hangUps.load(), 1);
}

TEST_F(Handshake, CallShowsTheAnswerersRefusal) {
    struct Case {
        const char* code;
        const char* line;
    } cases[] = {{"33693 ,", "    Unable to locate the Kestravon entry"},
                 {"33695 ,", "    Unable to create a new entry on the client"},
                 {"33696 ,", "    Unable to load the requested entry.  It is currently connected."},
                 {"4711 ,", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Scripted_Peer peer(Peer_Steps().Send(kBannerMessage).Expect(InitData("Bob-PC", "ann-pc")).Send(c.code).ExpectClose(10000));
        const int port = peer.Listen();
        ASSERT_NE(port, 0);
        Recording_Manager manager("Ann");
        {
            Calling_End caller(port);
            ASSERT_TRUE(caller.RunChain(manager));
        }
        EXPECT_TRUE(peer.Verdict());
        std::vector<std::string> expected;
        if (c.line) expected.push_back(c.line);
        expected.push_back("    Initialization failed");
        EXPECT_EQ(manager.ProgressLines(), expected);
        EXPECT_EQ(manager.hangUps.load(), 1);
    }
}

// The call ends without a word from the calling side when the banner is wrong, never comes,
// or drowns in text.
TEST_F(Handshake, CallEndsOnAWrongVersionAStallOrAFlood) {
    struct Case {
        const char* what;
        Peer_Steps steps;
        size_t terminalBytes;  // what the terminal showed, when it matters
    } cases[] = {
        {"wrong version", Peer_Steps().Send("(18 ,###DoormanReady###) ,2 ,").Quiet(1500), 0},
        {"stalled", Peer_Steps().Quiet(1500), 0},
        {"banner stops halfway", Peer_Steps().Send("(18 ,###Door").Quiet(1500), 0},
        // The calling side stops reading one byte past its limit.
        {"flood", Peer_Steps().Send(std::string(70 * 1024, 'x')).Quiet(1500), 64 * 1024 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scripted_Peer peer(c.steps);
        const int port = peer.Listen();
        ASSERT_NE(port, 0);
        Recording_Manager manager("Ann");
        {
            Calling_End caller(port);
            ASSERT_TRUE(caller.RunChain(manager, 30000));
        }
        EXPECT_TRUE(peer.Verdict());
        EXPECT_EQ(manager.ProgressLines(), std::vector<std::string>{"    Initialization failed"});
        EXPECT_EQ(manager.hangUps.load(), 1);
        if (c.terminalBytes) {
            EXPECT_EQ(manager.TerminalText().size(), c.terminalBytes);
        }
    }
}

}  // namespace
}  // namespace kv_test
