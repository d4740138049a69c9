// Authentication against a scripted peer, byte for byte, on both sides: the version and record
// exchange, the proofs of methods 0 to 3 with their failure reasons, the answering side's own
// refusal, RC4 after methods 2 and 3 (decrypted by the peer with its own RSA, MD5 and RC4), and
// the information exchange that fills an entry made for a new caller.
#include <gtest/gtest.h>

#include <string>

#include "auth_wire.h"
#include "connection_ends.h"
#include "conversation_test_support.h"
#include "classes/base/exc_logic.h"
#include "conversations/cnv_authenticate.h"
#include "entries/aps_kestravon_entry_container.h"
#include "classes/base/gfcbuffr.h"

namespace kv_test {
namespace {

std::string Token(const std::string& password) {
    std::string token = Utf16(password);
    for (char& c : token) c = static_cast<char>(~static_cast<unsigned char>(c));
    return token;
}

const std::string kBobName = UpperUtf16("Bob-PC");
const std::string kAnnName = UpperUtf16("ann-pc");

class Authentication : public ConversationTest {
protected:
    void SetUp() override {
        ConversationTest::SetUp();
        SetLocalUser("Bob-PC", "089", "5550002", "192.0.2.2");
    }
    void UseSecurity(const Aps_Security& security) { AddEntry("Ann", "ann-pc", security); }

    // Our side calls: the peer listens and plays the answerer. Fails with the step that did
    // not happen, or with the peer's verdict.
    [[nodiscard]] ::testing::AssertionResult RunOurCaller(const Peer_Steps& steps, Recording_Manager& manager) {
        Scripted_Peer peer(steps);
        const int port = peer.Listen();
        if (port == 0) return ::testing::AssertionFailure() << "the peer does not listen";
        {
            Calling_End caller(port);
            if (!caller.IsConnected()) return ::testing::AssertionFailure() << "our side did not reach the peer";
            const ::testing::AssertionResult authenticated = RunCallerAuthentication(caller, manager);
            if (!authenticated) return authenticated;
        }
        return peer.Verdict();
    }
    // Our side answers: the peer dials and plays the caller; fails as RunOurCaller does.
    [[nodiscard]] ::testing::AssertionResult RunOurAnswerer(const Peer_Steps& steps, Recording_Manager& manager) {
        Loopback_Listener listener;
        Scripted_Peer peer(steps);
        const ::testing::AssertionResult connected = peer.Connect(listener.Port());
        if (!connected) return connected;
        {
            Answering_End answerer(listener.Accept());
            if (!answerer.IsConnected()) return ::testing::AssertionFailure() << "the peer's call was not taken";
            const ::testing::AssertionResult authenticated = answerer.RunAuthentication(manager);
            if (!authenticated) return authenticated;
        }
        return peer.Verdict();
    }
};

TEST_F(Authentication, UniqueNamesAsTheCallerToTheEndOfTheChain) {
    UseSecurity(SecurityWith(Aps_Security::UniqueName));
    Recording_Manager manager("Ann");
    EXPECT_TRUE(RunOurCaller(Peer_Steps()
                                 .Send("1 ,")
                                 .Expect("1 ,")
                                 .Expect(OwnSecurityRecord(0))
                                 .Send(SecurityRecord(0, "Peer Provider", "9.9"))
                                 .Expect(WireBuffer(kBobName))
                                 .Send(WireBuffer(kAnnName))
                                 .Expect(UserInfoItem("Bob-PC", "089", "5550002", "192.0.2.2"))
                                 .Send(UserInfoItem("ann-pc"))
                                 .Send(kRendezvousOffer)
                                 .Expect("0 ,")
                                 .Send("1 ,"),
                             manager));
    EXPECT_EQ(manager.chainFinished.load(), 1);
    EXPECT_FALSE(manager.rendezvousAgreed.load());
    EXPECT_EQ(manager.hangUps.load(), 0);
    EXPECT_EQ(manager.ProgressLines(),
              (std::vector<std::string>{"    Authenticating", "    Exchanging setup information"}));
}

// The answering side reads first at every step, and an entry made for a new caller takes the
// caller's area code, phone number and address (its connection type follows from them).
TEST_F(Authentication, UniqueNamesAsTheAnswererFillTheNewCallersEntry) {
    UseSecurity(SecurityWith(Aps_Security::UniqueName));
    {
        Aps_Kestravon_Entry_Container phonebook;
        Aps_Kestravon_Entry ann(*phonebook.findByName("Ann"));
        ann.setFillFromCaller(true);
        phonebook.Update(&ann);
    }
    Recording_Manager manager("Ann");
    EXPECT_TRUE(RunOurAnswerer(Peer_Steps()
                                   .Expect("1 ,")
                                   .Send("1 ,")
                                   .Send(SecurityRecord(0, "", "1.0"))
                                   .Expect(OwnSecurityRecord(0))
                                   .Send(WireBuffer(kAnnName))
                                   .Expect(WireBuffer(kBobName))
                                   .Send(UserInfoItem("ann-pc", "030", "5551234", "192.0.2.7"))
                                   .Expect(UserInfoItem("Bob-PC", "089", "5550002", "192.0.2.2"))
                                   // The default answer settings take calls by rendezvous.
                                   .Expect("1 ,< 1 >(0 ,0 ,0 ,0 ,0) ,0 ,")
                                   .Send("0 ,")
                                   .Expect("1 ,"),
                               manager));
    EXPECT_EQ(manager.chainFinished.load(), 1);
    Aps_Kestravon_Entry_Container phonebook;
    Aps_Kestravon_Entry* ann = phonebook.findByName("Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_FALSE(ann->getFillFromCaller());
    EXPECT_EQ(std::string(ann->getConnectSettings().getAreaCode()), "030");
    EXPECT_EQ(std::string(ann->getConnectSettings().getPhoneNumber()), "5551234");
    EXPECT_EQ(std::string(ann->getConnectSettings().getAddress()), "192.0.2.7");
}

// A new caller that proved itself to answer mode comes with its proof: the answering side's
// first bytes are the information exchange's, and the chain goes on as ever.
TEST_F(Authentication, TheAnswererGivenAProvenCallerGoesOnWithTheUserInformation) {
    UseSecurity(SecurityWith(Aps_Security::UniqueName));
    Recording_Manager manager("Ann");
    Loopback_Listener listener;
    Scripted_Peer peer(Peer_Steps()
                           .Send(UserInfoItem("ann-pc"))
                           .Expect(UserInfoItem("Bob-PC", "089", "5550002", "192.0.2.2"))
                           .Expect("1 ,< 1 >(0 ,0 ,0 ,0 ,0) ,0 ,")
                           .Send("0 ,")
                           .Expect("1 ,"));
    ASSERT_TRUE(peer.Connect(listener.Port()));
    {
        Answering_End answerer(listener.Accept());
        ASSERT_TRUE(answerer.IsConnected());
        EXPECT_TRUE(answerer.RunAuthentication(manager, 60000, std::make_shared<Cnv_Proven_Caller>()));
    }
    EXPECT_TRUE(peer.Verdict());
    EXPECT_EQ(manager.chainFinished.load(), 1);
    EXPECT_EQ(manager.hangUps.load(), 0);
    EXPECT_FALSE(manager.HasProgressLine("    Encryption enabled"));
}

// Each failure reason on the calling side: the progress lines, the error dialog's text, and the
// line hung up without another byte sent.
TEST_F(Authentication, TheCallerFailsWithTheReasonOfEachMismatch) {
    struct Case {
        const char* what;
        Aps_Security::Authentication_Method method;
        std::string peerRecord;
        std::string ourProof;    // what we send before we find the mismatch
        std::string peerProof;
        const char* text;
    } cases[] = {
        {"peer refuses", Aps_Security::UniqueName, SecurityRecord(0, "", "1.0", false), "", "",
         "The other PC is not accepting calls at this time."},
        {"methods differ", Aps_Security::UniqueName, SecurityRecord(1, "", "1.0"), "", "",
         "Authentication methods did not match."},
        {"unique names differ", Aps_Security::UniqueName, SecurityRecord(0, "", "1.0"), WireBuffer(kBobName),
         WireBuffer(UpperUtf16("eve-pc")), "Unique names did not match."},
        {"passwords differ", Aps_Security::SimplePassword, SecurityRecord(1, "", "1.0"), WireBuffer(Token("secret")),
         WireBuffer(Token("Secret")), "Passwords did not match."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteTestBaseKey();
        SetLocalUser("Bob-PC", "089", "5550002", "192.0.2.2");
        UseSecurity(SecurityWith(c.method, "secret"));
        Peer_Steps steps;
        steps.Send("1 ,").Expect("1 ,").Expect(OwnSecurityRecord(c.method)).Send(c.peerRecord);
        if (!c.ourProof.empty()) steps.Expect(c.ourProof).Send(c.peerProof);
        steps.ExpectClose(10000);
        Recording_Manager manager("Ann");
        EXPECT_TRUE(RunOurCaller(steps, manager));
        EXPECT_EQ(manager.ProgressLines(),
                  (std::vector<std::string>{"    Authenticating", "    Authentication failed"}));
        EXPECT_EQ(manager.AuthenticateError(), c.text);
        EXPECT_EQ(manager.errorOwn.method, static_cast<int>(c.method));
        EXPECT_EQ(manager.hangUps.load(), 1);
        EXPECT_EQ(manager.chainFinished.load(), 0);
    }
}

// A peer that goes away in the middle fails the step with reason 5, which the error dialog does
// not show.
TEST_F(Authentication, APeerThatGoesAwayFailsWithTheUnknownReason) {
    UseSecurity(SecurityWith(Aps_Security::UniqueName));
    Recording_Manager manager("Ann");
    EXPECT_TRUE(RunOurCaller(Peer_Steps().Send("1 ,").Expect("1 ,").Expect(OwnSecurityRecord(0)).Close(), manager));
    EXPECT_EQ(manager.ProgressLines(), (std::vector<std::string>{"    Authenticating", "    Authentication failed"}));
    EXPECT_EQ(manager.AuthenticateError(), "");
    EXPECT_EQ(manager.hangUps.load(), 1);
}

TEST(AuthenticationReasons, EachReasonHasItsTextAndNoOtherReasonIsOne) {
    const char* texts[] = {"The other PC is not accepting calls at this time.", "Authentication methods did not match.",
                           "Unique names did not match.", "Passwords did not match.",
                           "Encryption keys did not match.", "Unknown error"};
    for (int reason = 0; reason < 6; ++reason) {
        SCOPED_TRACE(reason);
        EXPECT_EQ(std::string(Cnv_Authenticate_Security::ReasonText(reason)), texts[reason]);
    }
    for (int reason : {-1, 6}) {
        SCOPED_TRACE(reason);
        try {
            Cnv_Authenticate_Security::ReasonText(reason);
            ADD_FAILURE() << "a reason nobody defined has a text";
        } catch (Exc_Logic_Error* e) {
            e->Delete();
        }
    }
}

// The answering side enforces its own refusal: a caller that ignores the refusal in the record
// is refused all the same.
TEST_F(Authentication, TheAnswererRefusesWhenItsSettingsRefuseTheCaller) {
    Aps_Security refusing = SecurityWith(Aps_Security::UniqueName);
    refusing.setRefusesCalls(true);
    UseSecurity(refusing);
    Recording_Manager manager("Ann");
    EXPECT_TRUE(RunOurAnswerer(Peer_Steps()
                                   .Expect("1 ,")
                                   .Send("1 ,")
                                   .Send(SecurityRecord(0, "", "1.0"))
                                   .Expect(OwnSecurityRecord(0, "", false))
                                   .Send(WireBuffer(kAnnName))
                                   .ExpectClose(10000),
                               manager));
    EXPECT_EQ(manager.ProgressLines(), (std::vector<std::string>{"    Authenticating", "    Authentication failed"}));
    // The dialog is the calling side's.
    EXPECT_EQ(manager.AuthenticateError(), "");
    EXPECT_EQ(manager.hangUps.load(), 1);
}

// Refusing Ann's calls is about answering her: a call this side places to her goes ahead (its
// record still says it refuses her calls), and only her own refusal stops it.
TEST_F(Authentication, RefusingAPersonsCallsStillCallsThatPerson) {
    struct Case {
        const char* what;
        bool weRefuse;
        bool sheRefuses;
        bool goesAhead;
    } cases[] = {
        {"we refuse her calls", true, false, true},
        {"she refuses ours", false, true, false},
        {"both refuse", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteTestBaseKey();
        SetLocalUser("Bob-PC", "089", "5550002", "192.0.2.2");
        Aps_Security security = SecurityWith(Aps_Security::UniqueName);
        security.setRefusesCalls(c.weRefuse);
        UseSecurity(security);
        Peer_Steps steps;
        steps.Send("1 ,").Expect("1 ,").Expect(OwnSecurityRecord(0, "", !c.weRefuse)).Send(
            SecurityRecord(0, "Peer Provider", "9.9", !c.sheRefuses));
        if (c.goesAhead) {
            steps.Expect(WireBuffer(kBobName))
                .Send(WireBuffer(kAnnName))
                .Expect(UserInfoItem("Bob-PC", "089", "5550002", "192.0.2.2"))
                .Send(UserInfoItem("ann-pc"))
                .Send(kRendezvousOffer)
                .Expect("0 ,")
                .Send("1 ,");
        } else {
            steps.ExpectClose(10000);
        }
        Recording_Manager manager("Ann");
        EXPECT_TRUE(RunOurCaller(steps, manager));
        EXPECT_EQ(c.goesAhead ? 1 : 0, manager.chainFinished.load());
        EXPECT_EQ(c.goesAhead ? 0 : 1, manager.hangUps.load());
        EXPECT_EQ(c.goesAhead ? "" : "The other PC is not accepting calls at this time.", manager.AuthenticateError());
    }
}

// A mismatch found by the answering side is answered with an empty buffer, so the caller fails
// at once instead of waiting.
TEST_F(Authentication, TheAnswererSendsAnEmptyBufferOnAPasswordMismatch) {
    struct Case {
        Aps_Security::Authentication_Method method;
        std::string callersProof;
    } cases[] = {
        {Aps_Security::SimplePassword, WireBuffer(Token("wrong"))},
        // Under a key from another password the name decrypts to something else.
        {Aps_Security::CryptoPassword, WireBuffer(std::string(12, 'x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        DeleteTestBaseKey();
        SetLocalUser("Bob-PC");
        Aps_Security security = SecurityWith(c.method, "secret");
        security.setKeyString(kEnhancedProvider);
        UseSecurity(security);
        Recording_Manager manager("Ann");
        EXPECT_TRUE(RunOurAnswerer(Peer_Steps()
                                       .Expect("1 ,")
                                       .Send("1 ,")
                                       .Send(SecurityRecord(c.method, kEnhancedProvider, "2.0"))
                                       .Expect(OwnSecurityRecord(c.method, kEnhancedProvider))
                                       .Send(c.callersProof)
                                       .Expect("(0 ,)")
                                       .ExpectClose(10000),
                                   manager));
        EXPECT_TRUE(manager.HasProgressLine("    Authentication failed"));
        EXPECT_EQ(manager.hangUps.load(), 1);
    }
}

// An empty password, or one this PC cannot read (which reads as empty), proves nothing: on
// either side, with either password method, the exchange runs as the other side expects but
// never authenticates, even against a peer that sends the same empty proof, and the user is
// told which entry has no usable password.
TEST_F(Authentication, AnEmptyOrUnreadablePasswordNeverAuthenticates) {
    const std::string empty = "    The entry \"Ann\" has no password. Enter its password in the entry's Security properties.";
    const std::string lost =
        "    The password of the entry \"Ann\" was saved on another computer or by another user and cannot be read "
        "here. Enter the password again in the entry's Security properties.";
    struct Case {
        const char* what;
        bool calling;
        Aps_Security::Authentication_Method method;
        bool unreadable;
        const std::string& told;
    } cases[] = {
        {"caller, password", true, Aps_Security::SimplePassword, false, empty},
        {"answerer, password", false, Aps_Security::SimplePassword, false, empty},
        {"answerer, password through the CryptoAPI", false, Aps_Security::CryptoPassword, false, empty},
        {"caller, unreadable password", true, Aps_Security::SimplePassword, true, lost},
        {"answerer, unreadable password", false, Aps_Security::SimplePassword, true, lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteTestBaseKey();
        SetLocalUser("Bob-PC", "089", "5550002", "192.0.2.2");
        Aps_Security security = SecurityWith(c.method, c.unreadable ? "secret" : "");
        security.setKeyString(kEnhancedProvider);
        UseSecurity(security);
        if (c.unreadable) MakeStoredPasswordUnreadable("Ann");
        Recording_Manager manager("Ann");
        Peer_Steps steps;
        if (c.calling) {
            steps.Send("1 ,").Expect("1 ,").Expect(OwnSecurityRecord(c.method, kEnhancedProvider));
            steps.Send(SecurityRecord(c.method, kEnhancedProvider, "2.0")).Expect("(0 ,)").Send("(0 ,)");
            steps.ExpectClose(10000);
            EXPECT_TRUE(RunOurCaller(steps, manager));
            EXPECT_EQ(manager.AuthenticateError(), "Passwords did not match.");
        } else {
            steps.Expect("1 ,").Send("1 ,").Send(SecurityRecord(c.method, kEnhancedProvider, "2.0"));
            steps.Expect(OwnSecurityRecord(c.method, kEnhancedProvider));
            // The empty token, or the caller's name under the key of the empty password.
            if (c.method == Aps_Security::SimplePassword) {
                steps.Send("(0 ,)");
            } else {
                const std::string password;  // the empty password's key
                steps.Rc4FromMd5("k1", password).Send("(12 ,").SendRc4("k1", kAnnName).Send(")");
            }
            steps.Expect("(0 ,)").ExpectClose(10000);
            EXPECT_TRUE(RunOurAnswerer(steps, manager));
        }
        EXPECT_EQ(manager.chainFinished.load(), 0);
        EXPECT_EQ(manager.hangUps.load(), 1);
        EXPECT_TRUE(manager.HasProgressLine(c.told));
        EXPECT_TRUE(manager.HasProgressLine("    Authentication failed"));
    }
}

// After method 2 with encryption every byte is RC4: the caller sends under MD5(password) and
// receives under MD5(password + "&@~^?"), each stream going on from the proof. The peer checks
// with its own MD5 and RC4.
TEST_F(Authentication, PasswordEncryptionSwitchesTheConnectionToRc4UnderTheDerivedKeys) {
    Aps_Security security = SecurityWith(Aps_Security::CryptoPassword, "open sesame", true);
    security.setKeyString(kEnhancedProvider);
    UseSecurity(security);
    const std::string password = Utf16("open sesame");
    Recording_Manager manager("Ann");
    EXPECT_TRUE(RunOurCaller(Peer_Steps()
                                 .Rc4FromMd5("k1", password)
                                 .Rc4FromMd5("k2", password + Utf16("&@~^?"))
                                 .Send("1 ,")
                                 .Expect("1 ,")
                                 .Expect(OwnSecurityRecord(2, kEnhancedProvider))
                                 .Send(SecurityRecord(2, kEnhancedProvider, "2.0"))
                                 .Expect("(12 ,")
                                 .ExpectRc4("k1", kBobName)
                                 .Expect(")")
                                 .Send("(12 ,")
                                 .SendRc4("k2", kAnnName)
                                 .Send(")")
                                 .ExpectRc4("k1", UserInfoItem("Bob-PC", "089", "5550002", "192.0.2.2"))
                                 .SendRc4("k2", UserInfoItem("ann-pc"))
                                 .SendRc4("k2", kRendezvousOffer)
                                 .ExpectRc4("k1", "0 ,")
                                 .SendRc4("k2", "1 ,"),
                             manager));
    EXPECT_EQ(manager.chainFinished.load(), 1);
    EXPECT_TRUE(manager.HasProgressLine("    Encryption enabled"));
}

// Public/private keys against a peer with a key pair of its own: each side's fresh RC4 key
// travels under the other's public key, the MD5 proofs cover both keys and both names, and
// with encryption on every later byte is RC4 under those keys (the caller sends under its own
// key A, the answerer under B). The peer opens, proves and decrypts with its own RSA, MD5 and
// RC4 (scripted-peer.py).
class PublicKeyAuthentication : public Authentication {
protected:
    static constexpr int kPeerSeed = 41;
    void SetUp() override {
        Authentication::SetUp();
        ownKey = MakeKeyContainer(kContainer);
        peerKey = Scripted_Peer::PublicKeyOf(kPeerSeed);
    }
    void TearDown() override {
        DeleteKeyContainer(kContainer);
        Authentication::TearDown();
    }
    Aps_Security KeySecurity(const std::string& storedPeerKey) {
        Aps_Security security = SecurityWith(Aps_Security::PublicKey, "", true);
        security.setKeyString(kEnhancedProvider);
        security.setKeyName(kContainer);
        if (!storedPeerKey.empty())
            security.importTheirKeys(Gfc_Buffer(storedPeerKey.data(), static_cast<int>(storedPeerKey.size())),
                                     Gfc_Buffer());
        return security;
    }
    std::string StoredPeerKey() {
        Aps_Kestravon_Entry_Container phonebook;
        const Gfc_Buffer& key = phonebook.findByName("Ann")->getSecurity().getTheirExchangeKey();
        return std::string(reinterpret_cast<const char*>(key.GetData()), static_cast<size_t>(key.GetLength()));
    }
    std::string OwnRecord() const {
        return SecurityRecord(3, kEnhancedProvider, ProviderVersion(kEnhancedProvider), true, ownKey);
    }

    static constexpr const char* kContainer = "kv-conversation-test-scripted";
    std::string ownKey, peerKey;
};

// A key is pinned only by the proof that the peer holds its private half: the key a
// unique-name caller's record carries is never stored, so a later switch of the entry to keys
// trusts none (and the first key proof pins the key that passed it).
TEST_F(PublicKeyAuthentication, AKeyCarriedUnderAnotherMethodIsNeverPinned) {
    ASSERT_FALSE(peerKey.empty());
    UseSecurity(SecurityWith(Aps_Security::UniqueName));
    Recording_Manager manager("Ann");
    EXPECT_TRUE(RunOurAnswerer(Peer_Steps()
                                   .Expect("1 ,")
                                   .Send("1 ,")
                                   .Send(SecurityRecord(0, kEnhancedProvider, "2.0", true, peerKey))
                                   .Expect(OwnSecurityRecord(0))
                                   .Send(WireBuffer(kAnnName))
                                   .Expect(WireBuffer(kBobName))
                                   .Send(UserInfoItem("ann-pc"))
                                   .Expect(UserInfoItem("Bob-PC", "089", "5550002", "192.0.2.2"))
                                   .Expect("1 ,< 1 >(0 ,0 ,0 ,0 ,0) ,0 ,")
                                   .Send("0 ,")
                                   .Expect("1 ,"),
                               manager));
    EXPECT_EQ(manager.chainFinished.load(), 1);
    EXPECT_EQ(StoredPeerKey(), "");
}

// First contact: the caller has no key of the peer stored; it takes the one the peer's record
// carries, and stores it once the proof succeeded.
TEST_F(PublicKeyAuthentication, AsTheCallerTheBytesAfterTheProofAreRc4UnderBothSessionKeys) {
    ASSERT_FALSE(ownKey.empty());
    ASSERT_FALSE(peerKey.empty());
    UseSecurity(KeySecurity(""));
    using P = Peer_Steps;
    Scripted_Peer peer(Peer_Steps()
                           .RsaSeed(kPeerSeed)
                           .Send("1 ,")
                           .Expect("1 ,")
                           .Expect(OwnRecord())
                           .Send(SecurityRecord(3, kEnhancedProvider, "2.0", true, peerKey))
                           .ExpectKey("A")
                           .SessionKey("B")
                           .SendKey("B", ownKey)
                           .SendProof({P::ProofKey("A"), P::ProofBytes(kAnnName), P::ProofKey("B"),
                                       P::ProofBytes(kBobName), P::ProofBytes("phase 2")})
                           .ExpectProof({P::ProofKey("B"), P::ProofBytes(kBobName), P::ProofBytes(kAnnName),
                                         P::ProofBytes("phase 3")})
                           .Rc4FromSessionKey("a", "A")
                           .Rc4FromSessionKey("b", "B")
                           .ExpectRc4("a", UserInfoItem("Bob-PC", "089", "5550002", "192.0.2.2"))
                           .SendRc4("b", UserInfoItem("ann-pc"))
                           .SendRc4("b", kRendezvousOffer)
                           .ExpectRc4("a", "0 ,")
                           .SendRc4("b", "1 ,"));
    const int port = peer.Listen();
    ASSERT_NE(port, 0);
    Recording_Manager manager("Ann");
    {
        Calling_End caller(port);
        ASSERT_TRUE(caller.IsConnected());
        ASSERT_TRUE(RunCallerAuthentication(caller, manager));
    }
    EXPECT_TRUE(peer.Verdict());
    EXPECT_EQ(manager.chainFinished.load(), 1) << manager.AuthenticateError();
    EXPECT_TRUE(manager.HasProgressLine("    Encryption enabled"));
    EXPECT_EQ(StoredPeerKey(), peerKey);
}

// The answerer imports the caller's stored key; the caller's first encrypted bytes follow its
// proof at once, and must not be read as clear text.
TEST_F(PublicKeyAuthentication, AsTheAnswererTheBytesAfterTheProofAreRc4UnderBothSessionKeys) {
    ASSERT_FALSE(ownKey.empty());
    ASSERT_FALSE(peerKey.empty());
    UseSecurity(KeySecurity(peerKey));
    using P = Peer_Steps;
    Recording_Manager manager("Ann");
    EXPECT_TRUE(RunOurAnswerer(Peer_Steps()
                                   .RsaSeed(kPeerSeed)
                                   .Expect("1 ,")
                                   .Send("1 ,")
                                   .Send(SecurityRecord(3, kEnhancedProvider, "2.0", true, peerKey))
                                   .Expect(OwnRecord())
                                   .SessionKey("A")
                                   .SendKey("A", ownKey)
                                   .ExpectKey("B")
                                   .ExpectProof({P::ProofKey("A"), P::ProofBytes(kBobName), P::ProofKey("B"),
                                                 P::ProofBytes(kAnnName), P::ProofBytes("phase 2")})
                                   .SendProof({P::ProofKey("B"), P::ProofBytes(kAnnName), P::ProofBytes(kBobName),
                                               P::ProofBytes("phase 3")})
                                   .Rc4FromSessionKey("a", "A")
                                   .Rc4FromSessionKey("b", "B")
                                   .SendRc4("a", UserInfoItem("ann-pc"))
                                   .ExpectRc4("b", UserInfoItem("Bob-PC", "089", "5550002", "192.0.2.2"))
                                   .ExpectRc4("b", "1 ,< 1 >(0 ,0 ,0 ,0 ,0) ,0 ,")
                                   .SendRc4("a", "0 ,")
                                   .ExpectRc4("b", "1 ,"),
                               manager));
    EXPECT_EQ(manager.chainFinished.load(), 1) << manager.AuthenticateError();
    EXPECT_TRUE(manager.HasProgressLine("    Encryption enabled"));
}

// A proof under another key pair than the one the caller sent its key to: "Encryption keys did
// not match." on the calling side, which answers the wrong proof with an empty buffer.
TEST_F(PublicKeyAuthentication, AWrongProofFailsWithTheKeysReason) {
    ASSERT_FALSE(ownKey.empty());
    UseSecurity(KeySecurity(""));
    using P = Peer_Steps;
    Scripted_Peer peer(Peer_Steps()
                           .RsaSeed(kPeerSeed)
                           .Send("1 ,")
                           .Expect("1 ,")
                           .Expect(OwnRecord())
                           .Send(SecurityRecord(3, kEnhancedProvider, "2.0", true, peerKey))
                           .ExpectKey("A")
                           .SessionKey("B")
                           .SendKey("B", ownKey)
                           // The names in the wrong order.
                           .SendProof({P::ProofKey("A"), P::ProofBytes(kBobName), P::ProofKey("B"),
                                       P::ProofBytes(kAnnName), P::ProofBytes("phase 2")})
                           .Expect("(0 ,)")
                           .ExpectClose(10000));
    const int port = peer.Listen();
    ASSERT_NE(port, 0);
    Recording_Manager manager("Ann");
    {
        Calling_End caller(port);
        ASSERT_TRUE(caller.IsConnected());
        ASSERT_TRUE(RunCallerAuthentication(caller, manager));
    }
    EXPECT_TRUE(peer.Verdict());
    EXPECT_EQ(manager.AuthenticateError(), "Encryption keys did not match.");
    // Nothing is stored from a contact that failed.
    EXPECT_EQ(StoredPeerKey(), "");
}

// Different versions of authentication warn the user which side needs a newer one.
TEST_F(Authentication, DifferentVersionsWarnAndFail) {
    UseSecurity(SecurityWith(Aps_Security::UniqueName));
    struct Case {
        const char* peerVersion;
        const char* warning;
    } cases[] = {
        {"2 ,", "Your version of Kestravon+ is incompatible with the version the other person is using. You will "
                "need to get a newer version."},
        {"0 ,", "Your version of Kestravon+ is incompatible with the version the other person is using.  They will "
                "need to get a newer version."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peerVersion);
        Recording_Manager manager("Ann");
        EXPECT_TRUE(RunOurCaller(Peer_Steps().Send(c.peerVersion).Expect("1 ,").ExpectClose(10000), manager));
        EXPECT_EQ(manager.versionReport, c.warning);
        EXPECT_EQ(manager.hangUps.load(), 1);
    }
}

}  // namespace
}  // namespace kv_test
