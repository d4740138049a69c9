// Mutation fuzz of what the answering side reads from a caller: the initialisation data of the
// handshake (over loopback TCP, as answer mode takes calls), and authentication, the
// information exchange and the rendezvous decision (over a device in memory). Every run must
// end the conversation through its end (a hang-up or the finished chain), without a crash, a
// hang or a huge allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "auth_wire.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "connection_ends.h"
#include "conversation_test_support.h"
#include "conversations/cnv_authenticate.h"
#include "entries/aps_kestravon_entry_container.h"
#include "memory_device.h"
#include "support/mutation_fuzz.h"

namespace kv_test {
namespace {

class AnswerFuzz : public ConversationTest {
protected:
    void SetUp() override {
        ConversationTest::SetUp();
        SetLocalUser("Bob-PC");
        SetAdmitNewCallers(false);
    }
};

TEST_F(AnswerFuzz, InitialisationDataEndsEveryCall) {
    AddEntry("Ann", "ann-pc", SecurityWith(Aps_Security::UniqueName));
    const std::vector<std::string> corpus = {
        "1 ," + WireString("Kestravon") + WireString("ann-pc") + WireString("Bob-PC"),
        "1 ," + WireString("Kestravon") + WireString("someone-else") + WireString(""),
    };
    Fuzz_Options options;
    options.rounds = 60;
    EXPECT_TRUE(SurvivesMutations(
        corpus,
        [&](const std::string& mutant) -> ::testing::AssertionResult {
            Loopback_Listener listener;
            SOCKET caller = ConnectLoopback(listener.Port());
            if (caller == INVALID_SOCKET) return ::testing::AssertionFailure() << "no connection";
            // The telnet rule: a data byte 0xFF goes twice.
            std::string wire;
            for (char c : mutant) {
                wire += c;
                if (static_cast<unsigned char>(c) == 0xFF) wire += c;
            }
            ::send(caller, wire.data(), static_cast<int>(wire.size()), 0);
            ::shutdown(caller, 1);  // no more sends (SD_SEND)
            Recording_Receiver receiver;
            const bool answered = AnswerNextCall(listener, receiver);
            if (!receiver.taken.empty()) receiver.handOff.Disconnect();
            ::closesocket(caller);
            if (!answered) return ::testing::AssertionFailure() << "the call was not taken";
            return ::testing::AssertionSuccess();
        },
        options));
}

// A new caller's versions, record and proof, mutated, fed to answer mode with new callers
// admitted under a password: every call ends, and an entry is stored only for a call that
// was handed on (a mutant that keeps the right token).
TEST_F(AnswerFuzz, ANewCallersProofEndsEveryCallAndStoresOnlyWhomItHandsOn) {
    SetAdmitNewCallers(true);
    {
        Aps_Kestravon_Entry defaults;
        defaults.loadNewEntryDefaults();
        defaults.getSecurity() = SecurityWith(Aps_Security::SimplePassword, "td");
        defaults.saveAsNewEntryDefaults();
    }
    // The handshake stays whole: the mutants are of what authentication reads.
    const std::string init = "1 ," + WireString("Kestravon") + WireString("zed-pc") + WireString("Bob-PC");
    const std::vector<std::string> corpus = {
        "1 ," + SecurityRecord(1, "", "1.0") + WireBuffer(std::string("\x8b\xff\x9b\xff", 4)),
    };
    Fuzz_Options options;
    options.rounds = 80;
    int handedOn = 0, refused = 0;
    const auto check = [&](const std::string& mutant) -> ::testing::AssertionResult {
        Loopback_Listener listener;
        SOCKET caller = ConnectLoopback(listener.Port());
        if (caller == INVALID_SOCKET) return ::testing::AssertionFailure() << "no connection";
        std::string wire;
        for (char c : init + mutant) {
            wire += c;
            if (static_cast<unsigned char>(c) == 0xFF) wire += c;
        }
        ::send(caller, wire.data(), static_cast<int>(wire.size()), 0);
        ::shutdown(caller, 1);  // no more sends (SD_SEND)
        Recording_Receiver receiver;
        const bool answered = AnswerNextCall(listener, receiver);
        const size_t taken = receiver.taken.size();
        if (taken) receiver.handOff.Disconnect();
        ::closesocket(caller);
        Aps_Kestravon_Entry_Container phonebook;
        const int entries = phonebook.GetCount();
        // An entry a call stored goes, so that the next mutant is a new caller again.
        for (const std::string& name : receiver.taken) {
            if (!phonebook.containsName(name.c_str())) continue;
            Aps_Kestravon_Entry entry(*phonebook.findByName(name.c_str()));
            phonebook.Remove(&entry);
        }
        if (!answered) return ::testing::AssertionFailure() << "the call was not taken";
        (taken ? handedOn : refused) += 1;
        if (static_cast<size_t>(entries) != taken)
            return ::testing::AssertionFailure() << entries << " entries stored, " << taken << " calls handed on";
        return ::testing::AssertionSuccess();
    };
    // The corpus itself proves the caller and is handed on; the mutants end either way.
    EXPECT_TRUE(check(corpus[0]));
    EXPECT_EQ(handedOn, 1);
    EXPECT_TRUE(SurvivesMutations(corpus, check, options));
    EXPECT_GT(refused, 0);
}

// The caller's side of a whole authentication, information exchange and rendezvous for each
// method, mutated, fed to the answering side.
TEST_F(AnswerFuzz, AuthenticationEndsEveryConversation) {
    struct Method_Corpus {
        Aps_Security::Authentication_Method method;
        std::string proof;
    } methods[] = {
        {Aps_Security::UniqueName, WireBuffer(UpperUtf16("ann-pc"))},
        {Aps_Security::SimplePassword, WireBuffer(std::string("\x8b\xff\x9b\xff", 4))},
    };
    for (const Method_Corpus& m : methods) {
        SCOPED_TRACE(m.method);
        DeleteTestBaseKey();
        SetLocalUser("Bob-PC");
        AddEntry("Ann", "ann-pc", SecurityWith(m.method, "td"));
        const std::vector<std::string> corpus = {"1 ," + SecurityRecord(m.method, "", "1.0") + m.proof +
                                                 UserInfoItem("ann-pc", "030", "555", "192.0.2.7") + "0 ,"};
        Fuzz_Options options;
        options.rounds = 300;
        EXPECT_TRUE(SurvivesMutations(
            corpus,
            [&](const std::string& mutant) -> ::testing::AssertionResult {
                Recording_Manager manager("Ann");
                Comm comm;
                comm.AttachDevice(new Memory_Device(mutant));
                Stm_Communicator stream;
                stream.Open(&comm);
                Cnv_Authenticate authenticate(&manager, &stream, Cnv_Authenticate::kInitialState,
                                              Cnv_Authenticate::Answering, false);
                authenticate.execute();
                stream.Close();
                comm.Detach();
                const int ends = manager.hangUps.load() + manager.chainFinished.load();
                if (ends != 1) return ::testing::AssertionFailure() << "the conversation ended " << ends << " times";
                return ::testing::AssertionSuccess();
            },
            options));
    }
}

}  // namespace
}  // namespace kv_test
