// A new caller over a modem call of the simulator, the calling copy in a process of its own
// running the program's calling chain unchanged: answer mode admits it (authentication up to
// the proof, by the template's password) before anything is stored for it, and the entry
// window's packet layer goes on where answer mode's left the line. With the right password
// the entry is stored and bytes pass both ways through the window's connection once the chain
// is over; with a wrong one the caller reads the proof's failure and nothing is stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "classes/win32/transport/device/tapi/cnttapi.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "cnttapi_test_support.h"
#include "conversation_test_support.h"
#include "conversations/cnv_authenticate.h"
#include "conversations/cnv_doorman_answer.h"
#include "conversations/cnv_kestravon_originate.h"
#include "conversations/cnv_modem_packets.h"
#include "conversations/cnv_settings.h"
#include "conversations/cnv_timeouts.h"
#include "entries/aps_kestravon_entry_container.h"
#include "settings/aps_table.h"
#include "support/comm_transfer.h"
#include "support/message_pump.h"
#include "support/modem_simulator.h"
#include "support/peer_process.h"
#include "support/tapi_lines.h"

namespace kv_test {
namespace {

constexpr const char kModemAnswerer[] = "Ann-PC";
constexpr const char kModemCaller[] = "Zed-PC";  // in no phonebook of the answerer's
constexpr const char kTemplatePassword[] = "open sesame";
// The password the calling copy's entry of the answerer holds.
constexpr const char kPasswordVariable[] = "KV_MODEM_NEW_CALLER_PASSWORD";
// The method of that entry (a number), and what the calling copy must read when it is refused
// (empty: it is admitted).
constexpr const char kMethodVariable[] = "KV_MODEM_NEW_CALLER_METHOD";
constexpr const char kRefusalVariable[] = "KV_MODEM_NEW_CALLER_REFUSAL";

// What each side sends through the connection once the chain is over (the link's part).
std::string SeededBytes(size_t size, unsigned seed) {
    const std::vector<BYTE> bytes = RandomBytes(size, seed);
    return std::string(bytes.begin(), bytes.end());
}
std::string FromCaller() { return SeededBytes(24000, 11); }
std::string FromAnswerer() { return SeededBytes(18000, 12); }

// Generous waits: a modem line, two processes and the default packet times of answer mode's
// own Comm.
void UseModemTimeouts() {
    Cnv_Timeouts& timeouts = Cnv_CurrentTimeouts();
    timeouts.conversationMs = 60000;
    timeouts.firstBannerByteMs = 60000;
    timeouts.laterBannerByteMs = 60000;
    timeouts.answerFlushMs = 30000;
    timeouts.answerHandshakeMs = 120000;
}

// One side's part once the chain is over, through the connection's stream as the link takes it
// over: its bytes out a piece at a time, each acknowledged before the next, then the peer's
// in. Both sides write at once and read only in between: while a side waits for its piece's
// acknowledgement it reads the line, keeping the peer's bytes for the read at the end. Whole
// writes would leave the line unread for as long as they last, and the simulator's relay of a
// side's line carries neither way once one way is full (its write to the side's port waits
// for a reader): a side whose unread bytes filled its port could no longer send, and two
// sides writing at once would wait for each other. A piece fits in the port with room left.
::testing::AssertionResult ExchangeThroughStream(Stm_Communicator& stream, const std::string& own,
                                                 const std::string& expected) {
    const size_t kPiece = 4096;
    for (size_t sent = 0; sent < own.size(); sent += kPiece) {
        stream.write(own.data() + sent, static_cast<std::streamsize>(std::min(kPiece, own.size() - sent)));
        stream.flush();
        if (!stream.good()) return ::testing::AssertionFailure() << "the write failed at byte " << sent;
        if (!stream.GetComm()->Flush(60000))
            return ::testing::AssertionFailure() << "the peer did not acknowledge the bytes from " << sent;
    }
    std::string got(expected.size(), '\0');
    stream.read(&got[0], static_cast<std::streamsize>(got.size()));
    if (static_cast<size_t>(stream.gcount()) != expected.size())
        return ::testing::AssertionFailure() << "read " << stream.gcount() << " of " << expected.size() << " bytes";
    if (got != expected) return ::testing::AssertionFailure() << "the bytes read are not the peer's";
    return ::testing::AssertionSuccess();
}

// Entry files (.kvl) anywhere below the folder.
int EntryFilesBelow(const std::string& folder) {
    int count = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            count += EntryFilesBelow(folder + "\\" + name);
        } else if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".kvl") == 0) {
            ++count;
        }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return count;
}

// The calling copy's connection: the handshake's end restarts the packet layer by attaching
// the Comm to the call again, as the entry's connection does.
class Calling_Manager : public Recording_Manager {
public:
    Calling_Manager(const CString& entryName, Cnt& call) : Recording_Manager(entryName), m_call(call) {}
    bool AttachCommAgain(Comm& comm) override {
        comm.Detach();
        return comm.Attach(&m_call);
    }

private:
    Cnt& m_call;
};

// One call: the simulator, its lines, answer mode's modem B and the calling copy.
struct Modem_Call {
    // Answer mode on modem B takes the calling copy's call (its entry of this side with the
    // method and password) and runs its handshake to the end. The call's object then belongs
    // to the receiver's hand-off (handed on) or is gone (hung up).
    void Answer(Aps_Security::Authentication_Method callerMethod, const std::string& callerPassword,
                       const std::string& refusal = "", bool templateRefuses = false) {
        ASSERT_TRUE(simulator.Ready()) << simulator.Failure();
        config.AddSimulatorLines(simulator);
        UseModemTimeouts();
        SetLocalUser(kModemAnswerer);
        SetAdmitNewCallers(true);
        {
            Aps_Kestravon_Entry defaults;
            defaults.loadNewEntryDefaults();
            defaults.getSecurity() = SecurityWith(Aps_Security::SimplePassword, kTemplatePassword);
            defaults.getSecurity().setRefusesCalls(templateRefuses);
            defaults.saveAsNewEntryDefaults();
        }
        answering.manager.hangUpOnDisconnect = false;
        ASSERT_TRUE(answering.manager.Listen());
        ASSERT_TRUE(PumpUntilCall(answering.manager, "listening"));
        peer.reset(new PeerProcess("ModemNewCallerPeer.DISABLED_CallingCopy",
                                   {{kPasswordVariable, callerPassword},
                                    {kMethodVariable, std::to_string(callerMethod)},
                                    {kRefusalVariable, refusal}}));
        ASSERT_TRUE(peer->Started());
        ASSERT_TRUE(PumpUntilCall(answering.manager, "connected", 60000)) << simulator.Log() << peer->Output();
        // The call's object goes into the hand-off, as answer mode's connection hands it on.
        call = &answering.Device();
        answering.manager.DetachDevice(false);
        Utl_HandOff handOff;
        handOff.Set(reinterpret_cast<std::uintptr_t>(call), Utl_HandOff::ModemCall);
        // The handshake on a thread of its own while this one pumps the call's events.
        std::atomic<bool> answered{false};
        std::thread doorman([&] {
            Cnv_Doorman_Answer answer(handOff, &receiver, Cnv_Doorman_Answer::kInitialState, false);
            answer.execute();
            answered = true;
        });
        const bool ended = PumpUntil([&] { return answered.load(); }, 180000);
        doorman.join();
        ASSERT_TRUE(ended) << peer->Output();
    }

    Modem_Simulator simulator;
    Tapi_Test_Config config;
    Tapi_Side answering{Tapi_Test_Config::kLineIds[1]};
    Recording_Receiver receiver;
    std::unique_ptr<PeerProcess> peer;
    CntTapi* call = nullptr;
};

class ModemNewCaller : public ConversationTest {};

TEST_F(ModemNewCaller, WithTheTemplatesPasswordItIsStoredAndItsWindowGoesOnWithTheLine) {
    Modem_Call modem;
    ASSERT_NO_FATAL_FAILURE(modem.Answer(Aps_Security::SimplePassword, kTemplatePassword));
    Modem_Simulator& simulator = modem.simulator;
    Tapi_Side& answering = modem.answering;
    Recording_Receiver& receiver = modem.receiver;
    std::unique_ptr<PeerProcess>& peer = modem.peer;
    CntTapi* call = modem.call;
    ASSERT_EQ(receiver.taken, std::vector<std::string>{kModemCaller}) << peer->Output() << simulator.Log();
    const std::shared_ptr<Cnv_Proven_Caller>& proven = receiver.handOff.GetProvenCaller();
    ASSERT_TRUE(proven);
    ASSERT_TRUE(proven->packets) << "answer mode kept its place on the line";
    {
        Aps_Kestravon_Entry_Container phonebook;
        ASSERT_TRUE(phonebook.containsName(kModemCaller));
        const Aps_Security security = Cnv_Settings::LoadSecurity(kModemCaller);
        EXPECT_EQ(security.getAuthenticationMethod(), Aps_Security::SimplePassword);
        EXPECT_EQ(std::string(security.getPassword()), kTemplatePassword);
    }

    // The entry's window: the call's object in its connection, whose Comm goes on from answer
    // mode's place, and authentication from the proof.
    ASSERT_TRUE(answering.manager.AttachDevice(call));
    Comm comm;
    comm.SetPacketTiming(TwoProcessPacketTimes());
    Cnv_ResumeCallersPackets(comm, proven.get());
    ASSERT_TRUE(comm.Attach(&answering.manager));
    Stm_Communicator stream;
    stream.Open(&comm);
    Recording_Manager manager(kModemCaller);
    manager.modemCall = true;
    Cnv_Authenticate authenticate(&manager, &stream, Cnv_Authenticate::kInitialState, Cnv_Authenticate::Answering,
                                  true);
    authenticate.setProvenCaller(proven);
    authenticate.execute();
    ASSERT_TRUE(PumpUntil([&] { return manager.WaitForEnd(0); }, 120000)) << peer->Output();
    EXPECT_EQ(manager.chainFinished.load(), 1) << manager.AuthenticateError() << peer->Output();
    EXPECT_EQ(manager.hangUps.load(), 0);
    EXPECT_EQ(manager.AuthenticateError(), "");
    stream << Stm_CommReceiveTimeout(60000) << Stm_CommSendTimeout(60000);
    EXPECT_TRUE(ExchangeThroughStream(stream, FromAnswerer(), FromCaller())) << peer->Output();
    // The caller hangs up once its bytes were acknowledged and it read this side's.
    EXPECT_EQ(peer->Wait(120000), 0) << peer->Output() << simulator.Log();
    stream.Close();
    comm.Detach();
    answering.manager.HangUp();
    // The entry filled itself from the caller's information, read through the resumed layer.
    Aps_Kestravon_Entry_Container phonebook;
    EXPECT_EQ(std::string(phonebook.findByName(kModemCaller)->getConnectSettings().getAddress()), "192.0.2.7");
}

// A caller refused over a modem reads what a socket's caller reads (the words of the proof's
// failure, of methods that differ, of a template that refuses calls), and nothing is stored
// for it: no entry, no settings of its name, no entry file, no window asked for; the call is
// hung up.
TEST_F(ModemNewCaller, ARefusedCallerReadsWhyAndNothingIsStoredForIt) {
    struct Case {
        const char* what;
        Aps_Security::Authentication_Method callerMethod;
        const char* callerPassword;
        bool templateRefuses;
        const char* refusal;
    } cases[] = {
        {"a wrong password", Aps_Security::SimplePassword, "not the password", false, "Passwords did not match."},
        {"another method", Aps_Security::UniqueName, "", false, "Authentication methods did not match."},
        {"a template that refuses calls", Aps_Security::SimplePassword, kTemplatePassword, true,
         "The other PC is not accepting calls at this time."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteTestBaseKey();
        {
            // Each call on a simulator and lines of its own.
            Modem_Call call;
            ASSERT_NO_FATAL_FAILURE(call.Answer(c.callerMethod, c.callerPassword, c.refusal, c.templateRefuses));
            EXPECT_EQ(call.peer->Wait(120000), 0) << call.peer->Output() << call.simulator.Log();
            EXPECT_TRUE(call.receiver.accepted.empty());
            EXPECT_TRUE(call.receiver.taken.empty());
            Aps_Kestravon_Entry_Container phonebook;
            EXPECT_EQ(phonebook.GetCount(), 0);
            Aps_Security_Container table;
            table.SetQualifier(kModemCaller);
            EXPECT_EQ(table.GetCount(), 0) << "the security settings of the caller's name";
            EXPECT_EQ(EntryFilesBelow(ScratchRoot()), 0);
            // Answer mode hung the call up.
            EXPECT_NE(call.simulator.Log().find("call ended"), std::string::npos) << call.simulator.Log();
        }
    }
}

// The calling copy: its entry of the answerer asks for a password, and the program's calling
// chain runs on the call (the handshake, authentication, the rendezvous's offer) on a thread
// of its own while this one pumps the call's events. Admitted, it trades bytes with the
// answerer's window and hangs up; refused, it reads the proof's failure.
TEST(ModemNewCallerPeer, DISABLED_CallingCopy) {
    Calling_Copy_Environment environment;
    ASSERT_TRUE(environment.overridden);
    UseModemTimeouts();
    const std::string password = EnvironmentValue(kPasswordVariable);
    const auto method = static_cast<Aps_Security::Authentication_Method>(std::stoi(EnvironmentValue(kMethodVariable)));
    const std::string refusal = EnvironmentValue(kRefusalVariable);
    SetLocalUser(kModemCaller, "030", "5551234", "192.0.2.7");
    AddEntry("Ann", kModemAnswerer, SecurityWith(method, password));

    Tapi_Side calling(Tapi_Test_Config::kLineIds[0], Modem_Simulator::Number(1));
    calling.manager.hangUpOnDisconnect = true;
    ASSERT_TRUE(calling.manager.Dial());
    ASSERT_TRUE(PumpUntilCall(calling.manager, "connected", 60000));
    Comm comm;
    comm.SetPacketTiming(TwoProcessPacketTimes());
    ASSERT_TRUE(comm.Attach(&calling.manager));
    Stm_Communicator stream;
    stream.Open(&comm);
    Calling_Manager manager("Ann", calling.manager);
    manager.modemCall = true;
    // The whole chain on a plain thread: the packet layer it restarts outlives it, as it
    // outlives the entry's conversation thread (a thread of the window's family).
    std::thread chain([&] {
        Cnv_Kestravon_Originate handshake(&manager, &stream, Cnv_Kestravon_Originate::kInitialState, false);
        handshake.setAuthenticateInline(true);
        handshake.execute();
    });
    const bool ended = PumpUntil([&] { return manager.WaitForEnd(0); }, 180000);
    chain.join();
    ASSERT_TRUE(ended);
    if (refusal.empty()) {
        EXPECT_EQ(manager.chainFinished.load(), 1) << manager.AuthenticateError();
        EXPECT_EQ(manager.AuthenticateError(), "");
        stream << Stm_CommReceiveTimeout(60000) << Stm_CommSendTimeout(60000);
        EXPECT_TRUE(ExchangeThroughStream(stream, FromCaller(), FromAnswerer()));
    } else {
        EXPECT_EQ(manager.chainFinished.load(), 0);
        EXPECT_EQ(manager.AuthenticateError(), refusal);
    }
    stream.Close();
    comm.Detach();
    calling.manager.HangUp();
}

}  // namespace
}  // namespace kv_test
