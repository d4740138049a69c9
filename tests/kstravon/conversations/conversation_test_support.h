// What the conversation tests share: a connection manager and a call receiver that record what
// the conversations ask of them, loopback sockets, the settings of the two users, and the
// scripted peer (scripted-peer.py), a python3 program on the other end of a loopback
// connection that sends and expects bytes given by the test.
#pragma once

#include <gtest/gtest.h>

#include <afxsock.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <afxdisp.h>
#include <afxmt.h>

#include "conversations/cnv_call_receiver.h"
#include "conversations/cnv_connection_manager.h"
#include "conversations/security_info_exchange.h"
#include "conversations/utl_hand_off.h"
#include "entries/entry_test_support.h"
#include "settings/aps_security.h"

namespace kv_test {

// ---- Bytes -----------------------------------------------------------------------------------
std::string Hex(const std::string& bytes);
// A string item of the wire form: "(" length " ,0 ," bytes ") ,".
std::string WireString(const std::string& text);
// A byte-buffer item: "(" length " ," bytes ")".
std::string WireBuffer(const std::string& bytes);
// Upper-cased UTF-16 code units of ASCII text, as the name proofs carry them.
std::string UpperUtf16(const std::string& ascii);
std::string Utf16(const std::string& ascii);
extern const char kBannerMessage[];  // "(18 ,###DoormanReady###) ,1 ,"
// The caller's initialisation data of the handshake: version, product and the two unique names.
std::string InitData(const std::string& caller, const std::string& callee, const std::string& version = "1");

// ---- The manager and the receiver ------------------------------------------------------------
class Recording_Manager : public Cnv_Connection_Manager {
public:
    explicit Recording_Manager(const CString& entryName) : m_entryName(entryName), m_ended(FALSE, TRUE) {}  // not signalled, manual reset

    CString GetEntryName() override { return m_entryName; }
    void AddProgressLine(const CString& line) override;
    void HangUp() override;
    void BeginTerminal(Comm*) override { ++terminalSessions; }
    void ShowTerminalByte(unsigned char byte) override;
    bool IsTerminalCancelled() override { return cancelTerminal; }
    void EndTerminal() override { ++terminalEnds; }
    bool AttachCommAgain(Comm&) override { return true; }
    void SetAuthenticateError(const CString& text, const Security_Info_Exchange& own,
                              const Security_Info_Exchange& peer) override;
    void ReportIncompatibleVersion(const CString& text) override;
    bool IsModemCall() override { return modemCall; }
    bool StaysConnected() override { return staysConnected; }
    void SuppressNextDisconnect() override { suppressedDisconnect = true; }
    bool IsAgreedDropHeard() override { return agreedDropHeard; }
    COleDateTimeSpan EstimatedQueueTime() override { return queueTime; }
    void ChainFinished(bool rendezvousAgreed) override;

    // True once the chain ended (hung up or finished) within the patience.
    bool WaitForEnd(DWORD patienceMs = 60000);
    std::vector<std::string> ProgressLines();
    bool HasProgressLine(const std::string& line);
    std::string TerminalText();
    std::string AuthenticateError();

    std::atomic<int> hangUps{0};
    std::atomic<int> chainFinished{0};
    std::atomic<bool> rendezvousAgreed{false};
    std::atomic<bool> suppressedDisconnect{false};
    std::atomic<bool> agreedDropHeard{false};
    std::atomic<int> terminalSessions{0};
    std::atomic<int> terminalEnds{0};
    bool cancelTerminal = false;
    bool modemCall = false;
    bool staysConnected = false;
    COleDateTimeSpan queueTime;
    Security_Info_Exchange errorOwn, errorPeer;
    std::string versionReport;

private:
    CString m_entryName;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    std::string m_terminal;
    std::string m_error;
    CEvent m_ended;
};

// Takes calls for every entry unless told to refuse; keeps the hand-off it was given. A call
// begun without waiting for the window (beginCall) is accepted as any; its window's start is
// over when answer mode asks about it: whenWindowAsked runs then (on the answering thread),
// and windowStarts says whether the window came up.
class Recording_Receiver : public Cnv_Call_Receiver {
public:
    bool isEntryWindowRunning(const CString& entryName) override;
    bool acceptCall(const CString& entryName) override;
    std::unique_ptr<Cnv_Window_Start> beginCall(const CString& entryName) override;
    void takeCall(const CString& entryName, const Utl_HandOff& handOff) override;
    void cancelCall(const CString& entryName) override { cancelled.push_back(std::string(entryName)); }

    bool accept = true;
    bool windowStarts = true;
    std::function<void()> whenWindowAsked;
    std::vector<std::string> runningEntries;
    std::vector<std::string> accepted, begun, taken, cancelled;
    int windowsAsked = 0;
    Utl_HandOff handOff;
};

// ---- Loopback sockets --------------------------------------------------------------------------
class Loopback_Listener {
public:
    Loopback_Listener();
    ~Loopback_Listener();
    int Port() const { return m_port; }
    // The accepted socket, INVALID_SOCKET when nobody called within the patience.
    SOCKET Accept(DWORD patienceMs = 30000);

private:
    SOCKET m_socket = INVALID_SOCKET;
    int m_port = 0;
};
SOCKET ConnectLoopback(int port);

// ---- Settings ------------------------------------------------------------------------------------
// The local user's unique name (call settings and user information), with the address
// fields the information exchange carries.
void SetLocalUser(const std::string& uniqueName, const std::string& areaCode = "", const std::string& phone = "",
                  const std::string& address = "");
// An entry of the phonebook for a person of that unique name, with these security settings.
void AddEntry(const std::string& entryName, const std::string& uniqueName, const Aps_Security& security);
void SetAdmitNewCallers(bool admit);
Aps_Security SecurityWith(Aps_Security::Authentication_Method method, const std::string& password = "",
                          bool encrypt = false);
// Replaces the protected password of the entry's stored security record with one this user
// cannot unprotect, as a record saved by another user or on another PC holds (asserts: call
// inside ASSERT_NO_FATAL_FAILURE).
void MakeStoredPasswordUnreadable(const char* entryName);

// ---- The scripted peer ---------------------------------------------------------------------------
class Peer_Steps {
public:
    Peer_Steps& Send(const std::string& bytes);
    Peer_Steps& Expect(const std::string& bytes);
    Peer_Steps& ExpectClose(int ms);
    Peer_Steps& Quiet(int ms);
    Peer_Steps& Idle(int ms);
    Peer_Steps& Close();
    Peer_Steps& Rc4FromMd5(const std::string& name, const std::string& md5Of);
    Peer_Steps& SendRc4(const std::string& name, const std::string& bytes);
    Peer_Steps& ExpectRc4(const std::string& name, const std::string& bytes);
    // Public-key authentication (scripted-peer.py): the peer's own key pair from a seed (the
    // first step), its RC4 session keys, simple key blobs each way, MD5 proofs over items made
    // with ProofKey and ProofBytes, and RC4 streams keyed with a session key.
    Peer_Steps& RsaSeed(int seed);
    Peer_Steps& SessionKey(const std::string& name);
    Peer_Steps& SendKey(const std::string& name, const std::string& publicKeyBlob);
    Peer_Steps& ExpectKey(const std::string& name);
    Peer_Steps& SendProof(const std::vector<std::string>& items);
    Peer_Steps& ExpectProof(const std::vector<std::string>& items);
    Peer_Steps& Rc4FromSessionKey(const std::string& name, const std::string& sessionKey);
    static std::string ProofKey(const std::string& sessionKey) { return "key:" + sessionKey; }
    static std::string ProofBytes(const std::string& bytes);
    std::string Json() const;

private:
    std::vector<std::string> m_steps;
};

class Scripted_Peer {
public:
    explicit Scripted_Peer(const Peer_Steps& steps);
    ~Scripted_Peer();
    // Listens; its port, 0 when it did not start.
    int Listen();
    ::testing::AssertionResult Connect(int port);
    // The verdict once the script ended: passed, or what went wrong and what arrived.
    ::testing::AssertionResult Verdict(DWORD patienceMs = 60000);
    std::string ReceivedHex();
    // The public key blob of the peer's key pair (RsaSeed), there once it listens or connected.
    std::string PublicKey();
    // Only makes the key pair of the steps' seed: its public key blob, for the settings of a
    // test before the peer that uses it starts.
    static std::string PublicKeyOf(int seed);

private:
    ::testing::AssertionResult Start(const std::string& arguments, const char* expectedState, std::string& state);
    std::string m_folder;
};

// Registers the program's prototypes, a clean registry below the test base key, scratch
// folders for the entries' files, and short waits (a stalled peer ends a test in seconds).
class ConversationTest : public EntryScratchTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The second copy's own registry and folders: its HKEY_CURRENT_USER moves below a key of its
// own before it touches anything (the fixture of the first copy would delete the first copy's
// settings, so the second copy has none).
class Calling_Copy_Environment {
public:
    Calling_Copy_Environment() {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kRoot);
        ::RegCreateKeyExA(HKEY_CURRENT_USER, kRoot, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_own, nullptr);
        overridden = m_own && ::RegOverridePredefKey(HKEY_CURRENT_USER, m_own) == ERROR_SUCCESS;
        m_scratch.SetUp();
    }
    ~Calling_Copy_Environment() {
        m_scratch.TearDown();
        ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (m_own) ::RegCloseKey(m_own);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kRoot);
    }
    Calling_Copy_Environment(const Calling_Copy_Environment&) = delete;
    Calling_Copy_Environment& operator=(const Calling_Copy_Environment&) = delete;
    bool overridden = false;

private:
    struct Scratch : ConversationTest {
        void TestBody() override {}
        using ConversationTest::SetUp;
        using ConversationTest::TearDown;
    };
    static constexpr const char* kRoot = "Software\\Morvenhal\\KestravonConversationPeer";
    HKEY m_own = nullptr;
    Scratch m_scratch;
};

}  // namespace kv_test
