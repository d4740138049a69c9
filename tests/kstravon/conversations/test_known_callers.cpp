// A known caller over a socket, answered without waiting for its entry's window: answer mode
// answers success, runs authentication up to the proof from the entry's own settings while the
// window starts, and hands the window the call with the proof only once the window is up. A
// caller that fails the proof changes nothing and leaves no window; a window that does not
// start ends the call. The bytes each way are authentication's, as a peer written from the
// wire form expects them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "auth_wire.h"
#include "connection_ends.h"
#include "conversation_test_support.h"
#include "conversations/cnv_settings.h"
#include "conversations/cnv_window_start.h"
#include "entries/aps_kestravon_entry_container.h"

namespace kv_test {
namespace {

const std::string kAnswererProofName = UpperUtf16("Bob-PC");
const std::string kCallerProofName = UpperUtf16("ann-pc");

// The password-only method's token: the password's UTF-16 code units, every byte inverted.
std::string InvertedToken(const std::string& password) {
    std::string token = Utf16(password);
    for (char& c : token) c = static_cast<char>(~static_cast<unsigned char>(c));
    return token;
}

// What an entry's stored settings and marks say, to see that a call left them as they were
// (the stored form of a password changes with every store: it is compared as read back).
std::string StoredEntryState(const char* entryName) {
    const Aps_Security security = Cnv_Settings::LoadSecurity(entryName);
    Aps_Kestravon_Entry_Container phonebook;
    const bool connected = phonebook.containsName(entryName) && phonebook.findByName(entryName)->isConnected();
    return std::to_string(security.getAuthenticationMethod()) + " " + std::string(security.getPassword()) +
           (security.refusesCalls() ? " refuses" : " accepts") + " key " +
           std::to_string(security.getTheirExchangeKey().GetLength()) + (connected ? " connected" : " free") +
           " entries " + std::to_string(phonebook.GetCount());
}

// The handshake of a known caller up to authentication's records: success, the versions, the
// caller's record (its method), then this side's record by the entry's method.
Peer_Steps KnownCallerOpening(int callerMethod, int entryMethod, bool accepting = true) {
    Peer_Steps steps;
    steps.Expect(kBannerMessage).Send(InitData("ann-pc", "Bob-PC")).Expect("0 ,").Expect("1 ,").Send("1 ,");
    steps.Send(SecurityRecord(callerMethod, "", "1.0")).Expect(OwnSecurityRecord(entryMethod, "", accepting));
    return steps;
}

class KnownCallers : public ConversationTest {
protected:
    void SetUp() override {
        ConversationTest::SetUp();
        SetLocalUser("Bob-PC");
        SetAdmitNewCallers(false);
        AddEntry("Ann", "ann-pc", SecurityWith(Aps_Security::UniqueName));
    }
    // Ann's security, and Ann free of any call.
    static void UseSecurity(const Aps_Security& security) {
        Cnv_Settings::StoreSecurity("Ann", security);
        Aps_Kestravon_Entry_Container phonebook;
        Aps_Kestravon_Entry ann(*phonebook.findByName("Ann"));
        ann.setConnected(false);
        phonebook.Update(&ann);
    }
};

// Answer mode has the caller's whole proof (the peer's script ends with it) before it asks
// whether the entry's window is up, and the window then gets the call with the proof: with
// encryption on, the keys the proof took (the window goes on under them as for a new caller).
TEST_F(KnownCallers, AnswerModeProvesAKnownCallerBeforeItsWindowIsUp) {
    const std::string password = Utf16("open sesame");
    struct Case {
        const char* what;
        Aps_Security security;
        bool keys;
    } cases[] = {
        {"unique names", SecurityWith(Aps_Security::UniqueName), false},
        {"password", SecurityWith(Aps_Security::SimplePassword, "open sesame"), false},
        {"password under RC4, encrypting", SecurityWith(Aps_Security::CryptoPassword, "open sesame", true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseSecurity(c.security);
        const int method = c.security.getAuthenticationMethod();
        Peer_Steps steps = KnownCallerOpening(method, method);
        switch (method) {
        case Aps_Security::UniqueName:
            steps.Send(WireBuffer(kCallerProofName)).Expect(WireBuffer(kAnswererProofName));
            break;
        case Aps_Security::SimplePassword:
            steps.Send(WireBuffer(InvertedToken("open sesame"))).Expect(WireBuffer(InvertedToken("open sesame")));
            break;
        default:
            steps.Rc4FromMd5("k1", password).Rc4FromMd5("k2", password + Utf16("&@~^?"));
            steps.Send("(12 ,").SendRc4("k1", kCallerProofName).Send(")");
            steps.Expect("(12 ,").ExpectRc4("k2", kAnswererProofName).Expect(")");
            break;
        }
        Loopback_Listener listener;
        Scripted_Peer peer(steps);
        ASSERT_TRUE(peer.Connect(listener.Port()));
        Recording_Receiver receiver;
        // The peer's script ends with this side's proof: it has ended when the window is first
        // asked about.
        std::string proofWhenAsked = "not asked";
        receiver.whenWindowAsked = [&] {
            if (receiver.windowsAsked > 1) return;
            const ::testing::AssertionResult verdict = peer.Verdict(10000);
            proofWhenAsked = verdict ? "proven" : verdict.message();
        };
        ASSERT_TRUE(AnswerNextCall(listener, receiver));
        EXPECT_EQ(receiver.begun, std::vector<std::string>{"Ann"}) << "the window's start was not waited for";
        EXPECT_EQ(receiver.windowsAsked, 1);
        EXPECT_EQ(proofWhenAsked, "proven");
        EXPECT_TRUE(peer.Verdict());
        ASSERT_EQ(receiver.taken, std::vector<std::string>{"Ann"});
        EXPECT_TRUE(receiver.cancelled.empty());
        ASSERT_TRUE(receiver.handOff.GetProvenCaller());
        EXPECT_EQ(receiver.handOff.GetProvenCaller()->keys.HasBothKeys(), c.keys);
        Aps_Kestravon_Entry_Container phonebook;
        EXPECT_TRUE(phonebook.findByName("Ann")->isConnected()) << "marked before its thread gets the call";
        receiver.handOff.Disconnect();
    }
}

// A known caller that fails authentication in answer mode (a wrong password, one the entry
// cannot read or has not, another name, another method, an entry that now refuses) reads the
// failure as the window would have sent it, and the call ends: the entry's settings and mark
// stay as they were, the window started for the call is asked about once its start is over and
// told that the call ended (so that it closes), and nothing is handed over.
TEST_F(KnownCallers, AKnownCallerThatFailsItsProofIsRefusedAndChangesNothing) {
    enum Setting { Plain, Unreadable };
    struct Case {
        const char* what;
        Aps_Security security;
        Setting setting;
        int callerMethod;
        std::string proof;     // the caller's proof item ("": none)
        std::string answered;  // this side's answer to it
    } cases[] = {
        {"a wrong password", SecurityWith(Aps_Security::SimplePassword, "open sesame"), Plain, 1,
         WireBuffer(InvertedToken("wrong")), "(0 ,)"},
        {"the entry has no password", SecurityWith(Aps_Security::SimplePassword, ""), Plain, 1, "(0 ,)", "(0 ,)"},
        {"the entry's password is unreadable", SecurityWith(Aps_Security::SimplePassword, "open sesame"), Unreadable, 1,
         WireBuffer(InvertedToken("open sesame")), "(0 ,)"},
        {"a wrong password under RC4", SecurityWith(Aps_Security::CryptoPassword, "open sesame"), Plain, 2,
         WireBuffer(std::string(12, 'x')), "(0 ,)"},
        {"another unique name", SecurityWith(Aps_Security::UniqueName), Plain, 0, WireBuffer(UpperUtf16("eve-pc")),
         WireBuffer(kAnswererProofName)},
        {"another method", SecurityWith(Aps_Security::SimplePassword, "open sesame"), Plain, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseSecurity(c.security);
        if (c.setting == Unreadable) {
            ASSERT_NO_FATAL_FAILURE(MakeStoredPasswordUnreadable("Ann"));
        }
        const std::string before = StoredEntryState("Ann");
        const int method = c.security.getAuthenticationMethod();
        Peer_Steps steps = KnownCallerOpening(c.callerMethod, method);
        if (!c.proof.empty()) steps.Send(c.proof).Expect(c.answered);
        steps.ExpectClose(10000);
        Loopback_Listener listener;
        Scripted_Peer peer(steps);
        ASSERT_TRUE(peer.Connect(listener.Port()));
        Recording_Receiver receiver;
        std::vector<std::string> cancelledWhenAsked{"not asked"};
        receiver.whenWindowAsked = [&] { cancelledWhenAsked = receiver.cancelled; };
        ASSERT_TRUE(AnswerNextCall(listener, receiver));
        EXPECT_TRUE(peer.Verdict());
        EXPECT_TRUE(receiver.taken.empty());
        EXPECT_EQ(receiver.windowsAsked, 1);
        EXPECT_TRUE(cancelledWhenAsked.empty()) << "the window's start was over before the call was let go";
        EXPECT_EQ(receiver.cancelled, std::vector<std::string>{"Ann"});
        EXPECT_EQ(StoredEntryState("Ann"), before);
    }
    // An entry that refuses calls by the time answer mode reads its security for the proof
    // (stored as the window's start begins, after the look-up) has the caller read the refusal.
    struct Refusing_Late : Recording_Receiver {
        std::unique_ptr<Cnv_Window_Start> beginCall(const CString& entryName) override {
            Aps_Security refusing = SecurityWith(Aps_Security::UniqueName);
            refusing.setRefusesCalls(true);
            Cnv_Settings::StoreSecurity(entryName, refusing);
            return Recording_Receiver::beginCall(entryName);
        }
    } receiver;
    UseSecurity(SecurityWith(Aps_Security::UniqueName));
    Loopback_Listener listener;
    Scripted_Peer peer(KnownCallerOpening(0, 0, false).ExpectClose(10000));
    ASSERT_TRUE(peer.Connect(listener.Port()));
    ASSERT_TRUE(AnswerNextCall(listener, receiver));
    EXPECT_TRUE(peer.Verdict());
    EXPECT_EQ(receiver.begun, std::vector<std::string>{"Ann"});
    EXPECT_TRUE(receiver.taken.empty());
    EXPECT_EQ(receiver.cancelled, std::vector<std::string>{"Ann"});
    Aps_Kestravon_Entry_Container phonebook;
    EXPECT_FALSE(phonebook.findByName("Ann")->isConnected());
}

// A window that does not start ends the call: the caller proved itself and was answered, but
// nothing is handed over, the call is let go and the connection closes; the entry is free.
TEST_F(KnownCallers, AWindowThatDoesNotStartEndsTheCall) {
    UseSecurity(SecurityWith(Aps_Security::UniqueName));
    Peer_Steps steps = KnownCallerOpening(0, 0);
    steps.Send(WireBuffer(kCallerProofName)).Expect(WireBuffer(kAnswererProofName)).ExpectClose(10000);
    Loopback_Listener listener;
    Scripted_Peer peer(steps);
    ASSERT_TRUE(peer.Connect(listener.Port()));
    Recording_Receiver receiver;
    receiver.windowStarts = false;
    ASSERT_TRUE(AnswerNextCall(listener, receiver));
    EXPECT_TRUE(peer.Verdict());
    EXPECT_EQ(receiver.windowsAsked, 1);
    EXPECT_TRUE(receiver.taken.empty());
    EXPECT_EQ(receiver.cancelled, std::vector<std::string>{"Ann"});
    Aps_Kestravon_Entry_Container phonebook;
    EXPECT_FALSE(phonebook.findByName("Ann")->isConnected());
}

}  // namespace
}  // namespace kv_test
