// The whole chain between two copies of this program over loopback TCP: this one answers (the
// handshake and authentication up to its proof, the hand-off with the proof, then the user
// information and the rendezvous on the handed-off connection), a second copy calls. Each copy keeps its settings in a registry of its own (the
// second one's HKEY_CURRENT_USER is moved below a key of its own), as two PCs would.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "auth_wire.h"
#include "connection_ends.h"
#include "conversation_test_support.h"
#include "entries/aps_kestravon_entry_container.h"
#include "support/peer_process.h"

namespace kv_test {
namespace {

constexpr const char kPortVariable[] = "KV_CNV_PEER_PORT";
constexpr const char kCaseVariable[] = "KV_CNV_PEER_CASE";
constexpr const char kAnswerer[] = "Ann-PC";
constexpr const char kCaller[] = "Bob-PC";
constexpr const char kProvider[] = "Microsoft Enhanced Cryptographic Provider v1.0";

// Each side's security settings for the other, and how the chain ends on both sides.
struct Chain_Case {
    const char* what;
    Aps_Security::Authentication_Method method;
    const char* answererPassword;
    const char* callerPassword;
    // The unique name the caller's entry holds for the answerer.
    const char* answererAsTheCallerKnowsIt;
    // The answerer's key container holds another key pair than the one the caller stored.
    bool callerStoredAWrongKey;
    bool encrypt;
    // Empty: the chain completes on both sides; else the caller's error text.
    const char* callerError;
};

const Chain_Case kCases[] = {
    {"unique names", Aps_Security::UniqueName, "", "", kAnswerer, false, false, ""},
    {"unique names differ", Aps_Security::UniqueName, "", "", "Eve-PC", false, false, "Unique names did not match."},
    {"password", Aps_Security::SimplePassword, "tulip", "tulip", kAnswerer, false, false, ""},
    {"passwords differ", Aps_Security::SimplePassword, "tulip", "rose", kAnswerer, false, false,
     "Passwords did not match."},
    {"password encryption", Aps_Security::CryptoPassword, "tulip", "tulip", kAnswerer, false, true, ""},
    {"password encryption, passwords differ", Aps_Security::CryptoPassword, "tulip", "rose", kAnswerer, false, true,
     "Passwords did not match."},
    {"public keys", Aps_Security::PublicKey, "", "", kAnswerer, false, true, ""},
    {"public keys, the peer's key changed", Aps_Security::PublicKey, "", "", kAnswerer, true, true,
     "Encryption keys did not match."},
};

std::string ContainerName(const char* user) { return std::string("kv-conversation-test-") + user; }

Aps_Security SideSecurity(const Chain_Case& c, const char* password, const char* user) {
    Aps_Security security = SecurityWith(c.method, password, c.encrypt);
    security.setKeyString(kProvider);
    security.setKeyName(ContainerName(user).c_str());
    return security;
}

class ChainProcesses : public ConversationTest {};

std::string Lines(Recording_Manager& manager) {
    std::string text;
    for (const std::string& line : manager.ProgressLines()) text += "\n" + line;
    return text + "\n";
}

// ---- The calling copy ----------------------------------------------------------------------------


// Run by the second copy: sets up the caller's settings and calls.
TEST(ChainProcessesPeer, DISABLED_CallingCopy) {
    Calling_Copy_Environment environment;
    ASSERT_TRUE(environment.overridden);
    Exc_Exception::SetLogStream(&std::cout);
    const Chain_Case& c = kCases[std::stoi(EnvironmentValue(kCaseVariable))];
    SCOPED_TRACE(c.what);

    SetLocalUser(kCaller);
    Aps_Security security = SideSecurity(c, c.callerPassword, kCaller);
    if (c.method == Aps_Security::PublicKey) {
        ASSERT_FALSE(MakeKeyContainer(ContainerName(kCaller)).empty());
        // What the answerer's key was when the caller imported it; a wrong one is another pair.
        if (c.callerStoredAWrongKey) {
            const std::string wrong = MakeKeyContainer(ContainerName("stale"));
            security.importTheirKeys(Gfc_Buffer(wrong.data(), static_cast<int>(wrong.size())), Gfc_Buffer());
        }
    }
    AddEntry("Ann", c.answererAsTheCallerKnowsIt, security);

    Recording_Manager manager("Ann");
    {
        Calling_End caller(std::stoi(EnvironmentValue(kPortVariable)));
        ASSERT_TRUE(caller.IsConnected());
        ASSERT_TRUE(caller.RunChain(manager));
    }
    if (*c.callerError) {
        EXPECT_EQ(manager.AuthenticateError(), c.callerError);
        EXPECT_EQ(manager.hangUps.load(), 1);
    } else {
        EXPECT_EQ(manager.chainFinished.load(), 1) << Lines(manager) << manager.AuthenticateError();
        EXPECT_FALSE(manager.rendezvousAgreed.load());
        EXPECT_EQ(manager.HasProgressLine("    Encryption enabled"), c.encrypt);
        // First contact stored the answerer's public key.
        if (c.method == Aps_Security::PublicKey) {
            Aps_Kestravon_Entry_Container phonebook;
            EXPECT_GT(phonebook.findByName("Ann")->getSecurity().getTheirExchangeKey().GetLength(), 0);
        }
    }
    DeleteKeyContainer(ContainerName(kCaller));
    DeleteKeyContainer(ContainerName("stale"));
}

// ---- The answering copy --------------------------------------------------------------------------

TEST_F(ChainProcesses, EveryMethodRunsTheWholeChain) {
    for (size_t index = 0; index < sizeof kCases / sizeof kCases[0]; ++index) {
        const Chain_Case& c = kCases[index];
        SCOPED_TRACE(c.what);
        DeleteTestBaseKey();
        SetLocalUser(kAnswerer);
        SetAdmitNewCallers(false);
        if (c.method == Aps_Security::PublicKey) {
            ASSERT_FALSE(MakeKeyContainer(ContainerName(kAnswerer)).empty());
        }
        AddEntry("Bob", kCaller, SideSecurity(c, c.answererPassword, kAnswerer));

        Loopback_Listener listener;
        PeerProcess peer("ChainProcessesPeer.DISABLED_CallingCopy",
                         {{kPortVariable, std::to_string(listener.Port())}, {kCaseVariable, std::to_string(index)}});
        Recording_Receiver receiver;
        ASSERT_TRUE(AnswerNextCall(listener, receiver));
        if (*c.callerError) {
            if (receiver.taken.empty()) {
                // Answer mode ran the caller's proof and found the mismatch: the call was let
                // go, the entry's window got nothing.
                EXPECT_EQ(receiver.cancelled, std::vector<std::string>{"Bob"});
            } else {
                // The proof held on this side (the caller's entry holds another name for this
                // side): the window's side fails, at the latest when the caller hangs up.
                Recording_Manager manager("Bob");
                {
                    Answering_End answerer(receiver.handOff.GetSocket());
                    answerer.RunAuthentication(manager, 60000, receiver.handOff.GetProvenCaller());
                }
                EXPECT_EQ(manager.hangUps.load(), 1);
                EXPECT_EQ(manager.chainFinished.load(), 0);
            }
            EXPECT_EQ(peer.Wait(120000), 0) << peer.Output();
            DeleteKeyContainer(ContainerName(kAnswerer));
            continue;
        }
        ASSERT_EQ(receiver.taken, std::vector<std::string>{"Bob"}) << peer.Output();
        // The window goes on from the proof answer mode ran, with its keys.
        ASSERT_TRUE(receiver.handOff.GetProvenCaller());
        EXPECT_EQ(receiver.handOff.GetProvenCaller()->keys.HasBothKeys(), c.encrypt);
        Recording_Manager manager("Bob");
        {
            Answering_End answerer(receiver.handOff.GetSocket());
            ASSERT_TRUE(answerer.RunAuthentication(manager, 60000, receiver.handOff.GetProvenCaller()));
        }
        EXPECT_EQ(peer.Wait(120000), 0) << peer.Output();
        EXPECT_EQ(manager.chainFinished.load(), 1) << Lines(manager);
        EXPECT_EQ(manager.HasProgressLine("    Encryption enabled"), c.encrypt);
        // Answer mode's proof pinned the caller's public key on first contact, with the entry.
        if (c.method == Aps_Security::PublicKey) {
            Aps_Kestravon_Entry_Container phonebook;
            EXPECT_GT(phonebook.findByName("Bob")->getSecurity().getTheirExchangeKey().GetLength(), 0);
        }
        DeleteKeyContainer(ContainerName(kAnswerer));
    }
}

}  // namespace
}  // namespace kv_test
