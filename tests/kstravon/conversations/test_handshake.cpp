// The call handshake byte for byte, each side against a scripted peer: the banner, the
// initialisation data and the result codes; noise before the banner and a banner split over
// reads; a wrong version, a stalled and a flooding peer; new callers and hostile unique names.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "auth_wire.h"
#include "connection_ends.h"
#include "conversation_test_support.h"
#include "conversations/cnv_answer_watch.h"
#include "conversations/cnv_settings.h"
#include "conversations/cnv_timeouts.h"
#include "entries/aps_kestravon_entry_container.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_table.h"

namespace kv_test {
namespace {

bool EntryExists(const char* name) {
    Aps_Kestravon_Entry_Container phonebook;
    return phonebook.containsName(name);
}

int EntryCount() {
    Aps_Kestravon_Entry_Container phonebook;
    return phonebook.GetCount();
}

// What an entry's security record says (its stored form changes with every store: the
// password is kept encrypted under a fresh salt), to see that a call left it as it was.
std::string StoredSecurity(const char* entryName) {
    const Aps_Security security = Cnv_Settings::LoadSecurity(entryName);
    return std::to_string(security.getAuthenticationMethod()) + " " + std::string(security.getPassword()) +
           (security.refusesCalls() ? " refuses" : " accepts") + " " +
           std::to_string(security.getTheirExchangeKey().GetLength());
}

// True when the other end closed the socket (or broke it off) within the patience.
bool ClosedWithin(SOCKET socket, DWORD patienceMs) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < patienceMs) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket, &readable);
        timeval wait{0, 100 * 1000};
        if (::select(0, &readable, nullptr, nullptr, &wait) != 1) continue;
        char byte = 0;
        const int got = ::recv(socket, &byte, 1, 0);
        if (got <= 0) return true;
    }
    return false;
}

// The entry's stored mark of being on a call.
void MarkConnected(const char* entryName, bool connected) {
    try {
        Aps_Kestravon_Entry_Container phonebook;
        Aps_Kestravon_Entry entry(*phonebook.findByName(entryName));
        entry.setConnected(connected);
        phonebook.Update(&entry);
    } catch (Exc_Exception* e) {
        std::ostringstream record;
        e->WriteTo(record);
        e->Delete();
        ADD_FAILURE() << record.str();
    }
}

bool IsMarkedConnected(const char* entryName) {
    Aps_Kestravon_Entry_Container phonebook;
    return phonebook.containsName(entryName) && phonebook.findByName(entryName)->isConnected();
}

// The answering side's own unique name as the proofs carry it.
const std::string kBobName = UpperUtf16("Bob-PC");

// The caller's record and its unique-name proof, for a new caller that meets the template's
// first method (the caller's name each way).
Peer_Steps& ProveByName(Peer_Steps& steps, const std::string& caller) {
    return steps.Expect("1 ,")
        .Send("1 ,")
        .Send(SecurityRecord(0, "", "1.0"))
        .Expect(OwnSecurityRecord(0))
        .Send(WireBuffer(UpperUtf16(caller)))
        .Expect(WireBuffer(kBobName));
}

// The password-only method's token: the password's UTF-16 code units, every byte inverted.
std::string InvertedUtf16(const std::string& password) {
    std::string token = Utf16(password);
    for (char& c : token) c = static_cast<char>(~static_cast<unsigned char>(c));
    return token;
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
    // The caller's name matches the entry's in another letter case. Its proof, by the entry's
    // method, goes to answer mode.
    Peer_Steps steps;
    steps.Expect(kBannerMessage).Send(InitData("ANN-PC", "Bob-PC")).Expect("0 ,");
    Scripted_Peer peer(ProveByName(steps, "ann-pc"));
    ASSERT_TRUE(peer.Connect(listener.Port()));
    Recording_Receiver receiver;
    ASSERT_TRUE(AnswerNextCall(listener, receiver));
    EXPECT_TRUE(peer.Verdict());
    EXPECT_EQ(receiver.accepted, std::vector<std::string>{"Ann"});
    EXPECT_EQ(receiver.taken, std::vector<std::string>{"Ann"});
    EXPECT_TRUE(receiver.cancelled.empty());
    ASSERT_EQ(receiver.handOff.GetKind(), Utl_HandOff::ListenSocket);
    ASSERT_TRUE(receiver.handOff.GetProvenCaller());
    EXPECT_FALSE(receiver.handOff.GetProvenCaller()->keys.HasBothKeys());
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
    // A call for an entry on a call waits this long for that call to end before the refusal.
    Cnv_CurrentTimeouts().endingCallMs = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetAdmitNewCallers(c.admit);
        MarkConnected("Ann", c.running);
        ASSERT_EQ(IsMarkedConnected("Ann"), c.running);
        Loopback_Listener listener;
        Scripted_Peer peer(
            Peer_Steps().Expect(kBannerMessage).Send(InitData(c.caller, "Bob-PC")).Expect(c.code).ExpectClose(10000));
        ASSERT_TRUE(peer.Connect(listener.Port()));
        Recording_Receiver receiver;
        receiver.accept = c.receiverAccepts;
        if (c.running) receiver.runningEntries.push_back("Ann");
        const DWORD start = ::GetTickCount();
        ASSERT_TRUE(AnswerNextCall(listener, receiver));
        if (c.running) {
            EXPECT_GE(::GetTickCount() - start, 500u) << "the refusal came after the wait";
        }
        EXPECT_TRUE(peer.Verdict());
        EXPECT_TRUE(receiver.taken.empty());
        EXPECT_FALSE(EntryExists(c.caller.c_str()));
        // The refused call leaves the entry's mark as it found it.
        EXPECT_EQ(IsMarkedConnected("Ann"), c.running);
    }
}

// The caller of an entry whose last call is still ending (it hung up and called again before
// the answering side heard the end) waits for that end and is taken; the entry is marked
// connected again for the new call, before its thread gets it.
TEST_F(Handshake, ACallForAnEntryWhoseLastCallIsEndingWaitsForTheEndAndIsTaken) {
    Cnv_CurrentTimeouts().endingCallMs = 20000;
    MarkConnected("Ann", true);
    ASSERT_TRUE(IsMarkedConnected("Ann"));
    Loopback_Listener listener;
    Peer_Steps steps;
    steps.Expect(kBannerMessage).Send(InitData("ann-pc", "Bob-PC")).Expect("0 ,");
    Scripted_Peer peer(ProveByName(steps, "ann-pc"));
    ASSERT_TRUE(peer.Connect(listener.Port()));
    Recording_Receiver receiver;
    receiver.runningEntries.push_back("Ann");
    // The entry's thread ends its last call a moment after the new caller's data came.
    std::thread ending([] {
        ::Sleep(700);
        MarkConnected("Ann", false);
    });
    const DWORD start = ::GetTickCount();
    const bool answered = AnswerNextCall(listener, receiver);
    const DWORD took = ::GetTickCount() - start;
    ending.join();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(peer.Verdict());
    EXPECT_GE(took, 600u) << "the call waited for the end of the last one";
    EXPECT_LT(took, 10000u) << "and was taken at its end, not at the end of the wait";
    EXPECT_EQ(receiver.taken, std::vector<std::string>{"Ann"});
    EXPECT_TRUE(IsMarkedConnected("Ann"));
    receiver.handOff.Disconnect();
}

TEST_F(Handshake, ANewCallerGetsAnEntryFromTheTemplateThatFillsItselfFromTheCaller) {
    SetAdmitNewCallers(true);
    // The defaults for new entries, with a receive folder and a connect type of their own.
    {
        Aps_Kestravon_Entry defaults;
        defaults.loadNewEntryDefaults();
        defaults.getXferSettings().m_receiveFolder = "C:\\From New Callers";
        defaults.setConnectType(Aps_Connect_Settings::PermanentAddress);
        defaults.saveAsNewEntryDefaults();
    }
    Loopback_Listener listener;
    Peer_Steps steps;
    steps.Expect(kBannerMessage).Send(InitData("Zed-PC", "Bob-PC")).Expect("0 ,");
    Scripted_Peer peer(ProveByName(steps, "Zed-PC"));
    ASSERT_TRUE(peer.Connect(listener.Port()));
    Recording_Receiver receiver;
    ASSERT_TRUE(AnswerNextCall(listener, receiver));
    EXPECT_TRUE(peer.Verdict());
    // The entry's window goes on from the caller's proof, which answer mode took (no keys:
    // the template does not encrypt).
    ASSERT_TRUE(receiver.handOff.GetProvenCaller());
    EXPECT_FALSE(receiver.handOff.GetProvenCaller()->keys.HasBothKeys());
    Aps_Kestravon_Entry_Container phonebook;
    Aps_Kestravon_Entry* zed = phonebook.findByName("Zed-PC");
    ASSERT_NE(zed, nullptr);
    EXPECT_EQ(std::string(zed->getUniqueName()), "Zed-PC");
    EXPECT_TRUE(zed->getFillFromCaller());
    EXPECT_EQ(std::string(zed->getXferSettings().m_receiveFolder), "C:\\From New Callers");
    EXPECT_EQ(zed->getConnectSettings().getConnectType(), int(Aps_Connect_Settings::PermanentAddress));
    EXPECT_EQ(receiver.taken, std::vector<std::string>{"Zed-PC"});
    receiver.handOff.Disconnect();
}

// A unique name becomes an entry name, a file name and a registry key: whatever the entry rule
// refuses is answered 33695 and nothing is made.
TEST_F(Handshake, HostileUniqueNamesOfNewCallersAreRefused) {
    SetAdmitNewCallers(true);
    const std::string names[] = {"", "a/b", "back\\slash", "CON", "com1.txt", "..", " ", "tab\there",
                                 "{C3C35E60-237D-11d1-B9D6-444553540000}",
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

// Names under which the program keeps something of its own (answer mode's window
// "Kestravon_Doorman", the answering record's table "Answer Settings", hidden helper windows)
// are names like any other: each such new caller gets its entry, the answering record stays
// answer mode's, and a known caller still gets through after them.
TEST_F(Handshake, NewCallersNamedLikeWhatTheProgramKeepsGetEntriesBesideIt) {
    SetAdmitNewCallers(true);
    {
        Aps_Connect_Settings answering;
        answering.setCallingSide(false);
        answering.setAnswerVia(Aps_Connect_Settings::NetworkOnly);
        answering.setAddress("answering.example.org");
        Aps_Connect_Settings_Container table;
        table.SetQualifier(Aps_Connect_Settings::kAnswerSettingsQualifier);
        Aps_StoreAsFirst(table, answering);
    }
    const char* const names[] = {"Doorman", "Answer Settings", "Entry_Notes", "Connection_Timers"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Loopback_Listener listener;
        Peer_Steps steps;
        steps.Expect(kBannerMessage).Send(InitData(name, "Bob-PC")).Expect("0 ,");
        Scripted_Peer peer(ProveByName(steps, name));
        ASSERT_TRUE(peer.Connect(listener.Port()));
        Recording_Receiver receiver;
        ASSERT_TRUE(AnswerNextCall(listener, receiver));
        EXPECT_TRUE(peer.Verdict());
        EXPECT_EQ(receiver.taken, std::vector<std::string>{name});
        receiver.handOff.Disconnect();
        Aps_Kestravon_Entry_Container phonebook;
        const Aps_Kestravon_Entry* entry = phonebook.findByName(name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(std::string(entry->getUniqueName()), name);
    }
    EXPECT_EQ(EntryCount(), 1 + static_cast<int>(std::size(names)));
    // The answering record's table holds it with the calling-side flag clear, as it was, and
    // the new entry "Answer Settings" beside it with the flag set.
    Aps_Connect_Settings_Container table;
    table.SetQualifier(Aps_Connect_Settings::kAnswerSettingsQualifier);
    std::vector<std::string> answering, calling;
    for (int index = 0; index < table.GetCount(); ++index) {
        const Aps_Connect_Settings* record = table.GetAt(index);
        ASSERT_NE(record, nullptr);
        (record->isCallingSide() ? calling : answering)
            .push_back(std::to_string(record->getAnswerVia()) + " " + std::string(record->getAddress()));
    }
    EXPECT_EQ(answering, std::vector<std::string>{std::to_string(Aps_Connect_Settings::NetworkOnly) +
                                                  " answering.example.org"});
    EXPECT_EQ(calling.size(), 1u);
    Aps_Kestravon_Entry_Container phonebook;
    EXPECT_EQ(std::string(phonebook.findByName("Answer Settings")->getConnectSettings().getUniqueName()),
              "Answer Settings");
    // Ann still gets through.
    Loopback_Listener listener;
    Peer_Steps steps;
    steps.Expect(kBannerMessage).Send(InitData("ann-pc", "Bob-PC")).Expect("0 ,");
    Scripted_Peer peer(ProveByName(steps, "ann-pc"));
    ASSERT_TRUE(peer.Connect(listener.Port()));
    Recording_Receiver receiver;
    ASSERT_TRUE(AnswerNextCall(listener, receiver));
    EXPECT_TRUE(peer.Verdict());
    EXPECT_EQ(receiver.taken, std::vector<std::string>{"Ann"});
    receiver.handOff.Disconnect();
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

// A NUL inside a name ends the text early wherever it is used: "ann-pc\0x" would be Ann's
// unique name to a comparison of texts. Such a call gets no answer and nothing is asked or made.
TEST_F(Handshake, ANameHoldingANulIsNotAnswered) {
    SetAdmitNewCallers(true);
    const std::string nul(1, '\0');
    struct Case {
        const char* what;
        std::string caller, callee;
    } cases[] = {
        {"a known caller's name and more", "ann-pc" + nul + "x", "Bob-PC"},
        {"a new caller", "zed" + nul + "pc", "Bob-PC"},
        {"nothing but a NUL", nul, "Bob-PC"},
        {"the callee's name", "ann-pc", "Bob-PC" + nul},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loopback_Listener listener;
        Scripted_Peer peer(Peer_Steps().Expect(kBannerMessage).Send(InitData(c.caller, c.callee)).ExpectClose(10000));
        ASSERT_TRUE(peer.Connect(listener.Port()));
        Recording_Receiver receiver;
        ASSERT_TRUE(AnswerNextCall(listener, receiver));
        EXPECT_TRUE(peer.Verdict());
        EXPECT_EQ(peer.ReceivedHex(), Hex(kBannerMessage));
        EXPECT_TRUE(receiver.accepted.empty());
        EXPECT_EQ(EntryCount(), 1);  // Ann alone
    }
}

// A caller is found by its unique name only. A new caller whose unique name is the NAME of an
// entry gets an entry of its own under a free name; the entry of that name, someone else's,
// keeps its security, and its person still reaches it.
TEST_F(Handshake, ANewCallerNamedLikeAnEntryGetsAFreeNameAndChangesNothing) {
    SetAdmitNewCallers(true);
    AddEntry("Carol", "carol-pc", SecurityWith(Aps_Security::CryptoPassword, "secret"));
    AddEntry("Carol (2)", "carol-laptop", SecurityWith(Aps_Security::SimplePassword, "other"));
    const std::string carol = StoredSecurity("Carol"), carol2 = StoredSecurity("Carol (2)");
    struct Case {
        const char* caller;
        const char* entry;  // the entry the call goes to
    } cases[] = {
        {"carol", "carol (3)"},  // another case of the name: the same name to the registry
        {"Carol (2)", "Carol (2) (2)"},
        {"carol-pc", "Carol"},  // Carol's person: found by the unique name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        Loopback_Listener listener;
        Peer_Steps steps;
        steps.Expect(kBannerMessage).Send(InitData(c.caller, "Bob-PC")).Expect("0 ,");
        // A new caller's call opens authentication before its entry is stored; Carol's person
        // proves itself by Carol's method and password.
        if (std::string(c.entry) != "Carol") {
            ProveByName(steps, c.caller);
        } else {
            const std::string password = Utf16("secret");
            steps.Rc4FromMd5("k1", password).Rc4FromMd5("k2", password + Utf16("&@~^?"));
            steps.Expect("1 ,").Send("1 ,").Send(SecurityRecord(2, "", "1.0")).Expect(OwnSecurityRecord(2));
            steps.Send("(16 ,").SendRc4("k1", UpperUtf16(c.caller)).Send(")");
            steps.Expect("(12 ,").ExpectRc4("k2", kBobName).Expect(")");
        }
        Scripted_Peer peer(steps);
        ASSERT_TRUE(peer.Connect(listener.Port()));
        Recording_Receiver receiver;
        ASSERT_TRUE(AnswerNextCall(listener, receiver));
        EXPECT_TRUE(peer.Verdict());
        EXPECT_EQ(receiver.taken, std::vector<std::string>{c.entry});
        receiver.handOff.Disconnect();
        Aps_Kestravon_Entry_Container phonebook;
        ASSERT_TRUE(phonebook.containsName(c.entry));
        EXPECT_EQ(std::string(phonebook.findByName(c.entry)->getUniqueName()),
                  std::string(c.entry) == "Carol" ? "carol-pc" : c.caller);
        EXPECT_EQ(StoredSecurity("Carol"), carol);
        EXPECT_EQ(StoredSecurity("Carol (2)"), carol2);
    }
    Aps_Kestravon_Entry_Container phonebook;
    EXPECT_EQ(phonebook.findByName("Carol")->getSecurity().getAuthenticationMethod(), Aps_Security::CryptoPassword);
    EXPECT_EQ(std::string(phonebook.findByName("Carol")->getSecurity().getPassword()), "secret");
}

// A caller its entry refuses, or a new caller the template refuses, hears the refusal in
// authentication's words (it reads "not accepting calls"), and nothing is stored for it: no
// entry is made or changed, no entry window is asked to start.
TEST_F(Handshake, ARefusedCallerIsRefusedBeforeAnythingIsStored) {
    SetAdmitNewCallers(true);
    Aps_Security refusing = SecurityWith(Aps_Security::UniqueName);
    refusing.setRefusesCalls(true);
    AddEntry("Dora", "dora-pc", refusing);
    {
        Aps_Kestravon_Entry defaults;
        defaults.loadNewEntryDefaults();
        Aps_Security templateRefusing = SecurityWith(Aps_Security::CryptoPassword, "template-secret");
        templateRefusing.setRefusesCalls(true);
        defaults.getSecurity() = templateRefusing;
        defaults.saveAsNewEntryDefaults();
    }
    const std::string dora = StoredSecurity("Dora");
    struct Case {
        const char* what;
        const char* caller;
        int method;  // the refusing record's
    } cases[] = {
        {"the entry refuses calls", "dora-pc", 0},
        {"the template refuses calls", "zed-pc", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loopback_Listener listener;
        Scripted_Peer peer(Peer_Steps()
                               .Expect(kBannerMessage)
                               .Send(InitData(c.caller, "Bob-PC"))
                               .Expect("0 ,")
                               .Expect("1 ,")
                               .Send("1 ,")
                               .Send(SecurityRecord(0, "", "1.0"))
                               .Expect(SecurityRecord(c.method, "", "Unknown", false, ""))
                               .ExpectClose(10000));
        ASSERT_TRUE(peer.Connect(listener.Port()));
        Recording_Receiver receiver;
        ASSERT_TRUE(AnswerNextCall(listener, receiver));
        EXPECT_TRUE(peer.Verdict());
        EXPECT_TRUE(receiver.accepted.empty());
        EXPECT_TRUE(receiver.taken.empty());
        EXPECT_EQ(EntryCount(), 2);  // Ann and Dora
        Aps_Kestravon_Entry_Container phonebook;
        EXPECT_FALSE(phonebook.findByName("Dora")->isConnected());
        EXPECT_EQ(StoredSecurity("Dora"), dora);
    }
}

// A new caller that cannot meet the template's method reads this side's record (the methods
// differ), and one that meets it but fails the proof (another name, a wrong or empty password)
// gets the proof's failure; either call ends with nothing stored for the caller (no entry, no
// settings of its name) and no entry window asked to start. A caller that proves itself gets
// its entry, and with encryption on the keys go with the call.
TEST_F(Handshake, ANewCallerIsStoredOnlyOnceItProvesItselfByTheTemplatesMethod) {
    SetAdmitNewCallers(true);
    enum Proof { None, OwnName, OtherName, RightToken, WrongToken, EmptyToken, RightRc4, WrongRc4 };
    struct Case {
        const char* what;
        Aps_Security::Authentication_Method templateMethod;
        const char* password;
        bool encrypt;
        int callerMethod;
        Proof proof;
        bool stored;
    } cases[] = {
        {"methods differ 2/0", Aps_Security::CryptoPassword, "template-secret", false, 0, None, false},
        {"methods differ 1/2", Aps_Security::SimplePassword, "template-secret", false, 2, None, false},
        {"methods differ 0/1", Aps_Security::UniqueName, "", false, 1, None, false},
        {"another unique name", Aps_Security::UniqueName, "", false, 0, OtherName, false},
        {"a wrong password", Aps_Security::SimplePassword, "template-secret", false, 1, WrongToken, false},
        {"the template's empty password", Aps_Security::SimplePassword, "", false, 1, EmptyToken, false},
        {"a wrong password under RC4", Aps_Security::CryptoPassword, "template-secret", true, 2, WrongRc4, false},
        {"the unique name", Aps_Security::UniqueName, "", false, 0, OwnName, true},
        {"the password", Aps_Security::SimplePassword, "template-secret", false, 1, RightToken, true},
        {"the password under RC4, encrypting", Aps_Security::CryptoPassword, "template-secret", true, 2, RightRc4, true},
        {"the password under RC4", Aps_Security::CryptoPassword, "template-secret", false, 2, RightRc4, true},
    };
    int stored = 0, index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Aps_Kestravon_Entry defaults;
            defaults.loadNewEntryDefaults();
            defaults.getSecurity() = SecurityWith(c.templateMethod, c.password, c.encrypt);
            defaults.saveAsNewEntryDefaults();
        }
        const std::string caller = "zed-pc-" + std::to_string(index++);
        const std::string password = Utf16(c.password);
        Peer_Steps steps;
        steps.Expect(kBannerMessage).Send(InitData(caller, "Bob-PC")).Expect("0 ,").Expect("1 ,").Send("1 ,").Send(
            SecurityRecord(c.callerMethod, "", "1.0"));
        steps.Expect(OwnSecurityRecord(c.templateMethod));
        switch (c.proof) {
        case None: break;
        case OwnName: steps.Send(WireBuffer(UpperUtf16(caller))).Expect(WireBuffer(kBobName)); break;
        // The answerer's name goes out before the comparison.
        case OtherName: steps.Send(WireBuffer(UpperUtf16("someone-else"))).Expect(WireBuffer(kBobName)); break;
        case RightToken:
            steps.Send(WireBuffer(InvertedUtf16(c.password))).Expect(WireBuffer(InvertedUtf16(c.password)));
            break;
        case WrongToken: steps.Send(WireBuffer(InvertedUtf16("wrong"))).Expect("(0 ,)"); break;
        case EmptyToken: steps.Send("(0 ,)").Expect("(0 ,)"); break;
        case RightRc4:
            steps.Rc4FromMd5("k1", password).Rc4FromMd5("k2", password + Utf16("&@~^?"));
            steps.Send("(" + std::to_string(2 * caller.size()) + " ,").SendRc4("k1", UpperUtf16(caller)).Send(")");
            steps.Expect("(12 ,").ExpectRc4("k2", kBobName).Expect(")");
            break;
        case WrongRc4: steps.Send(WireBuffer(std::string(2 * caller.size(), 'x'))).Expect("(0 ,)"); break;
        }
        if (!c.stored) steps.ExpectClose(10000);
        Loopback_Listener listener;
        Scripted_Peer peer(steps);
        ASSERT_TRUE(peer.Connect(listener.Port()));
        Recording_Receiver receiver;
        ASSERT_TRUE(AnswerNextCall(listener, receiver));
        EXPECT_TRUE(peer.Verdict());
        EXPECT_EQ(EntryExists(caller.c_str()), c.stored);
        Aps_Security_Container table;
        table.SetQualifier(caller.c_str());
        EXPECT_EQ(table.GetCount(), c.stored ? 1 : 0) << "the security settings of the caller's name";
        if (c.stored) {
            ++stored;
            EXPECT_EQ(receiver.taken, std::vector<std::string>{caller});
            EXPECT_EQ(StoredSecurity(caller.c_str()), std::to_string(c.templateMethod) + " " + c.password + " accepts 0");
            ASSERT_TRUE(receiver.handOff.GetProvenCaller());
            EXPECT_EQ(receiver.handOff.GetProvenCaller()->keys.HasBothKeys(), c.encrypt);
            receiver.handOff.Disconnect();
        } else {
            EXPECT_TRUE(receiver.accepted.empty());
            EXPECT_TRUE(receiver.taken.empty());
        }
        EXPECT_EQ(EntryCount(), 1 + stored);
    }
}

// The keys answer mode took with a new caller's proof go with the call: the entry's window
// goes on under them, each RC4 stream from where the proof left it (the peer checks with its
// own MD5 and RC4), and the chain ends as ever.
TEST_F(Handshake, AProvenCallersWindowGoesOnUnderTheKeysAnswerModeTook) {
    SetAdmitNewCallers(true);
    {
        Aps_Kestravon_Entry defaults;
        defaults.loadNewEntryDefaults();
        defaults.getSecurity() = SecurityWith(Aps_Security::CryptoPassword, "open sesame", true);
        defaults.saveAsNewEntryDefaults();
    }
    const std::string password = Utf16("open sesame");
    Peer_Steps steps;
    steps.Rc4FromMd5("k1", password).Rc4FromMd5("k2", password + Utf16("&@~^?"));
    steps.Expect(kBannerMessage).Send(InitData("zed-pc", "Bob-PC")).Expect("0 ,").Expect("1 ,").Send("1 ,");
    steps.Send(SecurityRecord(2, "", "1.0")).Expect(OwnSecurityRecord(2));
    steps.Send("(12 ,").SendRc4("k1", UpperUtf16("zed-pc")).Send(")").Expect("(12 ,").ExpectRc4("k2", kBobName).Expect(")");
    steps.SendRc4("k1", UserInfoItem("zed-pc", "030", "5551234", "192.0.2.7"))
        .ExpectRc4("k2", UserInfoItem("Bob-PC"))
        .ExpectRc4("k2", "1 ,< 1 >(0 ,0 ,0 ,0 ,0) ,0 ,")
        .SendRc4("k1", "0 ,")
        .ExpectRc4("k2", "1 ,");
    Loopback_Listener listener;
    Scripted_Peer peer(steps);
    ASSERT_TRUE(peer.Connect(listener.Port()));
    Recording_Receiver receiver;
    ASSERT_TRUE(AnswerNextCall(listener, receiver));
    ASSERT_EQ(receiver.taken, std::vector<std::string>{"zed-pc"});
    ASSERT_TRUE(receiver.handOff.GetProvenCaller());
    Recording_Manager manager("zed-pc");
    {
        Answering_End window(receiver.handOff.GetSocket());
        ASSERT_TRUE(window.IsConnected());
        EXPECT_TRUE(window.RunAuthentication(manager, 60000, receiver.handOff.GetProvenCaller()));
    }
    EXPECT_TRUE(peer.Verdict());
    EXPECT_EQ(manager.chainFinished.load(), 1);
    EXPECT_EQ(manager.hangUps.load(), 0);
    EXPECT_TRUE(manager.HasProgressLine("    Encryption enabled"));
    // The entry filled itself from the caller's information, read under the caller's key.
    Aps_Kestravon_Entry_Container phonebook;
    ASSERT_TRUE(phonebook.containsName("zed-pc"));
    EXPECT_EQ(std::string(phonebook.findByName("zed-pc")->getConnectSettings().getAddress()), "192.0.2.7");
}

// The whole handshake has one deadline: a caller that sends a byte now and then, each well
// within the wait of a read, is cut off when the deadline passes. With a deadline beyond its
// pace the same caller is answered (what the deadline alone changes).
TEST_F(Handshake, TheWholeHandshakeHasADeadlineHoweverTheCallerSpreadsItsBytes) {
    // The program's own limits, which the cases below shorten.
    EXPECT_EQ(Cnv_Timeouts().answerHandshakeMs, 45000u);
    EXPECT_EQ(Cnv_Timeouts().answersWaitingAtOnce, 16);
    const std::string init = InitData("ann-pc", "Bob-PC");
    struct Case {
        DWORD deadlineMs;
        bool answered;
    } cases[] = {{1500, false}, {60000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deadlineMs);
        Cnv_CurrentTimeouts().conversationMs = 3000;  // each read's wait
        Cnv_CurrentTimeouts().answerHandshakeMs = c.deadlineMs;
        Peer_Steps steps;
        steps.Expect(kBannerMessage);
        for (size_t at = 0; at < init.size(); at += 8) steps.Send(init.substr(at, 8)).Idle(400);
        if (c.answered) ProveByName(steps.Expect("0 ,"), "ann-pc");
        Loopback_Listener listener;
        Scripted_Peer peer(steps);
        ASSERT_TRUE(peer.Connect(listener.Port()));
        Recording_Receiver receiver;
        const DWORD start = ::GetTickCount();
        ASSERT_TRUE(AnswerNextCall(listener, receiver));
        const DWORD took = ::GetTickCount() - start;
        // Cut off, the peer's next send fails: its script does not end well, and it got
        // nothing but the banner.
        if (c.answered) {
            EXPECT_TRUE(peer.Verdict());
        } else {
            peer.Verdict();
            EXPECT_EQ(peer.ReceivedHex(), Hex(kBannerMessage));
            EXPECT_LT(took, 3000u);
        }
        EXPECT_EQ(receiver.taken.size(), c.answered ? 1u : 0u);
        if (c.answered) receiver.handOff.Disconnect();
        Aps_Kestravon_Entry_Container phonebook;
        Aps_Kestravon_Entry ann(*phonebook.findByName("Ann"));
        ann.setConnected(false);
        phonebook.Update(&ann);
    }
    EXPECT_EQ(Cnv_Answer_Watch::Waiting(), 0);
}

// At most so many handshakes wait at once: the one beyond interrupts the oldest, so that
// stalled callers hold a bounded number of threads and connections, and the next caller gets
// through however many stall.
TEST_F(Handshake, StalledCallersBeyondTheCapMakeRoomForTheNextCaller) {
    Cnv_CurrentTimeouts().answersWaitingAtOnce = 2;
    Cnv_CurrentTimeouts().conversationMs = 30000;
    Loopback_Listener listener;
    std::vector<SOCKET> stalled;
    std::vector<std::thread> answering;
    std::vector<std::unique_ptr<Recording_Receiver>> receivers;
    for (int i = 0; i < 4; ++i) {
        stalled.push_back(ConnectLoopback(listener.Port()));
        ASSERT_NE(stalled.back(), INVALID_SOCKET);
        receivers.emplace_back(new Recording_Receiver);
        Recording_Receiver* receiver = receivers.back().get();
        answering.emplace_back([&listener, receiver] { AnswerNextCall(listener, *receiver); });
        // One at a time, so that their order is known.
        const DWORD start = ::GetTickCount();
        while (Cnv_Answer_Watch::Waiting() < std::min(i + 1, 2) && ::GetTickCount() - start < 10000) ::Sleep(20);
        if (i >= 2) {
            EXPECT_TRUE(ClosedWithin(stalled[i - 2], 5000)) << "stalled caller " << i - 2;
        }
    }
    Peer_Steps steps;
    steps.Expect(kBannerMessage).Send(InitData("ann-pc", "Bob-PC")).Expect("0 ,");
    Scripted_Peer peer(ProveByName(steps, "ann-pc"));
    ASSERT_TRUE(peer.Connect(listener.Port()));
    Recording_Receiver receiver;
    ASSERT_TRUE(AnswerNextCall(listener, receiver));
    EXPECT_TRUE(peer.Verdict());
    EXPECT_EQ(receiver.taken, std::vector<std::string>{"Ann"});
    receiver.handOff.Disconnect();
    // The fifth call took the third's place; the fourth still waits.
    EXPECT_TRUE(ClosedWithin(stalled[2], 5000));
    EXPECT_EQ(Cnv_Answer_Watch::Waiting(), 1);
    for (SOCKET socket : stalled) ::closesocket(socket);
    for (std::thread& thread : answering) thread.join();
    EXPECT_EQ(Cnv_Answer_Watch::Waiting(), 0);
    for (const auto& stalledReceiver : receivers) EXPECT_TRUE(stalledReceiver->accepted.empty());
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
