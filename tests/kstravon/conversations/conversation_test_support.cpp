/*
 * Supplies what conversation tests need around the program's code: wire text helpers, a manager
 * and a receiver that record what they are told, loopback sockets, stored settings and a scripted
 * peer. Peer_Steps gathers a script as JSON; Scripted_Peer writes it to a folder of its own,
 * starts the peer process on it and then follows it through files there, chiefly the one-line
 * state. The manager can be called from conversation threads while the test reads it, so its text
 * sits behind a lock and its end is an event. The fixture sets the shared timeouts before a test
 * and resets them after it.
 */
#include "conversation_test_support.h"

#include <cstdio>
#include <fstream>

#include "conversations/cnv_timeouts.h"
#include "entries/aps_kestravon_entry_container.h"
#include "registration/kv_registration.h"
#include "settings/aps_answer_security.h"
#include "settings/aps_call_settings.h"
#include "settings/aps_table.h"
#include "settings/aps_user_info.h"
#include "support/wait.h"

namespace kv_test {

// 18 is the length of the text between the comma and the bracket, and has to change with it.
const char kBannerMessage[] = "(18 ,###DoormanReady###) ,1 ,";

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // Read as unsigned, or a byte from 0x80 up could give a negative index into digits; 0xAB gives
    // "ab".
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// Length, a 0, the text and the separator: "abc" becomes "(3 ,0 ,abc) ,".
std::string WireString(const std::string& text) {
    return "(" + std::to_string(text.size()) + " ,0 ," + text + ") ,";
}

// Unlike WireString it has no 0 and no trailing separator: "abc" becomes "(3 ,abc)", so callers
// add " ," where one is due.
std::string WireBuffer(const std::string& bytes) { return "(" + std::to_string(bytes.size()) + " ," + bytes + ")"; }

std::string InitData(const std::string& caller, const std::string& callee, const std::string& version) {
    return version + " ," + WireString("Kestravon") + WireString(caller) + WireString(callee);
}

// Low byte first with a zero high byte, and no terminator: "Hi" becomes 48 00 69 00. This holds
// for ASCII alone; other characters would need a real conversion.
std::string Utf16(const std::string& ascii) {
    std::string units;
    for (char c : ascii) {
        units += c;
        units += '\0';
    }
    return units;
}

std::string UpperUtf16(const std::string& ascii) {
    std::string upper;
    for (char c : ascii) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return Utf16(upper);
}

// ---- Recording_Manager -------------------------------------------------------------------------

void Recording_Manager::AddProgressLine(const CString& line) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_lines.push_back(std::string(line));
}

void Recording_Manager::HangUp() {
    // Counted before the event is set, so a test woken by WaitForEnd finds the count already
    // raised. ChainFinished keeps the same order for its result.
    ++hangUps;
    m_ended.SetEvent();
}

void Recording_Manager::ShowTerminalByte(unsigned char byte) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_terminal += static_cast<char>(byte);
}

void Recording_Manager::SetAuthenticateError(const CString& text, const Security_Info_Exchange& own,
                                             const Security_Info_Exchange& peer) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_error = std::string(text);
    errorOwn = own;
    errorPeer = peer;
}

void Recording_Manager::ReportIncompatibleVersion(const CString& text) {
    std::lock_guard<std::mutex> lock(m_lock);
    versionReport = std::string(text);
}

void Recording_Manager::ChainFinished(bool agreed) {
    rendezvousAgreed = agreed;
    ++chainFinished;
    m_ended.SetEvent();
}

// Both HangUp and ChainFinished set the event, so true means that the chain ended, not how;
// hangUps and chainFinished tell that. A timeout gives false.
bool Recording_Manager::WaitForEnd(DWORD patienceMs) {
    return ::WaitForSingleObject(m_ended.m_hObject, patienceMs) == WAIT_OBJECT_0;
}

std::vector<std::string> Recording_Manager::ProgressLines() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lines;
}

bool Recording_Manager::HasProgressLine(const std::string& line) {
    // Walks a copy, so the lock is not held meanwhile. Whole lines are compared with their leading
    // spaces: "Connect" does not match "    Connect".
    for (const std::string& each : ProgressLines())
        if (each == line) return true;
    return false;
}

std::string Recording_Manager::TerminalText() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_terminal;
}

std::string Recording_Manager::AuthenticateError() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_error;
}

// ---- Recording_Receiver ------------------------------------------------------------------------

bool Recording_Receiver::isEntryWindowRunning(const CString& entryName) {
    for (const std::string& name : runningEntries)
        if (name == std::string(entryName)) return true;
    return false;
}

bool Recording_Receiver::acceptCall(const CString& entryName) {
    if (!accept) return false;
    accepted.push_back(std::string(entryName));
    return true;
}

namespace {
// Plays the start of an entry window without a window: Wait answers with what the receiver is set
// to. It holds a reference, so the receiver must outlive it.
class Recorded_Window_Start : public Cnv_Window_Start {
public:
    explicit Recorded_Window_Start(Recording_Receiver& receiver) : m_receiver(receiver) {}
    bool Wait() override {
        ++m_receiver.windowsAsked;
        // The hook runs before windowStarts is read, so a test can change the answer, or act in
        // the middle of the call, from inside it.
        if (m_receiver.whenWindowAsked) m_receiver.whenWindowAsked();
        return m_receiver.windowStarts;
    }

private:
    Recording_Receiver& m_receiver;
};
}  // namespace

std::unique_ptr<Cnv_Window_Start> Recording_Receiver::beginCall(const CString& entryName) {
    // Going through acceptCall puts an accepted name in both accepted and begun; a refusal gives
    // null and touches neither.
    if (!acceptCall(entryName)) return nullptr;
    begun.push_back(std::string(entryName));
    return std::unique_ptr<Cnv_Window_Start>(new Recorded_Window_Start(*this));
}

void Recording_Receiver::takeCall(const CString& entryName, const Utl_HandOff& given) {
    taken.push_back(std::string(entryName));
    handOff = given;
}

// Replaces the protected password of the entry's stored security record with one this user
// cannot unprotect, as a record saved by another user or on another PC holds.
void MakeStoredPasswordUnreadable(const char* entryName) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_CURRENT_USER, TablePath("\\Security Settings Table", entryName), 0,
                                             KEY_READ | KEY_SET_VALUE, &key));
    int replaced = 0;
    for (DWORD index = 0;; ++index) {
        char name[256];
        // Both lengths are in and out arguments: RegEnumValueA overwrites them with the sizes
        // found, so they are set anew on every pass.
        DWORD nameLength = sizeof name;
        DWORD type = 0;
        BYTE data[4096];
        DWORD dataLength = sizeof data;
        if (::RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS) break;
        std::string text(reinterpret_cast<char*>(data), dataLength);
        const size_t start = text.find("< 2 >(");
        if (start == std::string::npos) continue;
        const size_t end = text.find(')', start);
        ASSERT_NE(std::string::npos, end);
        // The range stops short of the closing bracket, which therefore stays. The new text has
        // the form WireString gives, and 8 is the length of 0102ABCD, so the record keeps its form
        // and just the content changes.
        text.replace(start, end - start, "< 2 >(8 ,0 ,0102ABCD");
        ::RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
        ++replaced;
    }
    ::RegCloseKey(key);
    // Zero would mean that no password was replaced and the test would prove nothing; more than
    // one, that the pattern hit other values too.
    ASSERT_EQ(1, replaced) << "the entry's one security record";
}

// ---- Loopback ------------------------------------------------------------------------------------

namespace {
// Every use counts itself in: a connection object of the program may end its own use of
// Winsock (and with the last one, Winsock) between two tests.
void StartWinsock() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
}
}  // namespace

Loopback_Listener::Loopback_Listener() {
    StartWinsock();
    m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The port stays 0, so the system picks a free one and getsockname below reads which; tests
    // then cannot collide on a fixed port.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_socket, 4);
    int length = sizeof address;
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
}

Loopback_Listener::~Loopback_Listener() {
    if (m_socket != INVALID_SOCKET) ::closesocket(m_socket);
}

// Waits with select first because accept alone would block with no limit if nobody calls. Timeout
// and error both give INVALID_SOCKET, told apart by the printed count, 0 or -1.
SOCKET Loopback_Listener::Accept(DWORD patienceMs) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(m_socket, &ready);
    timeval wait = {static_cast<long>(patienceMs / 1000), static_cast<long>((patienceMs % 1000) * 1000)};
    const int ready_count = ::select(0, &ready, nullptr, nullptr, &wait);
    if (ready_count != 1) {
        std::fprintf(stderr, "select on %d: %d error %d\n", m_port, ready_count, ::WSAGetLastError());
        return INVALID_SOCKET;
    }
    return ::accept(m_socket, nullptr, nullptr);
}

SOCKET ConnectLoopback(int port) {
    StartWinsock();
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // The error code is fetched before closesocket, which could overwrite it.
        std::fprintf(stderr, "connect to %d failed: %d\n", port, ::WSAGetLastError());
        ::closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// ---- Settings ------------------------------------------------------------------------------------

void SetLocalUser(const std::string& uniqueName, const std::string& areaCode, const std::string& phone,
                  const std::string& address) {
    Aps_User_Info user;
    user.fields().uniqueName = uniqueName.c_str();
    user.fields().areaCode = areaCode.c_str();
    user.fields().phone = phone.c_str();
    user.fields().ipAddress = address.c_str();
    Aps_User_Info_Container users;
    Aps_StoreAsFirst(users, user);
    Aps_Call_Settings call;
    // The call settings hold user information of their own, so the user is stored twice: in its
    // own table and inside these.
    call.getUserInfo() = user;
    Aps_Call_Settings_Container calls;
    Aps_StoreAsFirst(calls, call);
}

void AddEntry(const std::string& entryName, const std::string& uniqueName, const Aps_Security& security) {
    Aps_Kestravon_Entry entry;
    entry.loadNewEntryDefaults();
    entry.setName(entryName.c_str());
    entry.setUniqueName(uniqueName.c_str());
    entry.getSecurity() = security;
    Aps_Kestravon_Entry_Container phonebook;
    phonebook.Insert(&entry);
}

void SetAdmitNewCallers(bool admit) {
    Aps_Answer_Security answer;
    answer.setAdmitsNewCallers(admit);
    Aps_Answer_Security_Container table;
    Aps_StoreAsFirst(table, answer);
}

Aps_Security SecurityWith(Aps_Security::Authentication_Method method, const std::string& password, bool encrypt) {
    Aps_Security security;
    security.setAuthenticationMethod(method);
    security.setPassword(password.c_str());
    security.setEncrypted(encrypt);
    return security;
}

// ---- Peer_Steps ----------------------------------------------------------------------------------

Peer_Steps& Peer_Steps::Send(const std::string& bytes) {
    // Steps are JSON text and bytes go in as hex, so control characters and quotes need no
    // escaping: "Hi" gives {"send": "4869"}.
    m_steps.push_back("{\"send\": \"" + Hex(bytes) + "\"}");
    return *this;
}
Peer_Steps& Peer_Steps::Expect(const std::string& bytes) {
    m_steps.push_back("{\"expect\": \"" + Hex(bytes) + "\"}");
    return *this;
}
Peer_Steps& Peer_Steps::ExpectClose(int ms) {
    m_steps.push_back("{\"expect_close\": " + std::to_string(ms) + "}");
    return *this;
}
Peer_Steps& Peer_Steps::Quiet(int ms) {
    m_steps.push_back("{\"quiet\": " + std::to_string(ms) + "}");
    return *this;
}
Peer_Steps& Peer_Steps::Idle(int ms) {
    m_steps.push_back("{\"idle\": " + std::to_string(ms) + "}");
    return *this;
}
Peer_Steps& Peer_Steps::Close() {
    m_steps.push_back("{\"close\": 0}");
    return *this;
}
// Gives an RC4 key a name, by which SendRc4 and ExpectRc4 refer to it. Names go into the JSON
// unescaped, so they must hold no quotes or backslashes.
Peer_Steps& Peer_Steps::Rc4FromMd5(const std::string& name, const std::string& md5Of) {
    m_steps.push_back("{\"rc4\": \"" + name + "\", \"md5_of\": \"" + Hex(md5Of) + "\"}");
    return *this;
}
Peer_Steps& Peer_Steps::SendRc4(const std::string& name, const std::string& bytes) {
    m_steps.push_back("{\"send_rc4\": \"" + Hex(bytes) + "\", \"key\": \"" + name + "\"}");
    return *this;
}
Peer_Steps& Peer_Steps::ExpectRc4(const std::string& name, const std::string& bytes) {
    m_steps.push_back("{\"expect_rc4\": \"" + Hex(bytes) + "\", \"key\": \"" + name + "\"}");
    return *this;
}
Peer_Steps& Peer_Steps::RsaSeed(int seed) {
    m_steps.push_back("{\"rsa_seed\": " + std::to_string(seed) + "}");
    return *this;
}
Peer_Steps& Peer_Steps::SessionKey(const std::string& name) {
    m_steps.push_back("{\"session_key\": \"" + name + "\"}");
    return *this;
}
Peer_Steps& Peer_Steps::SendKey(const std::string& name, const std::string& publicKeyBlob) {
    m_steps.push_back("{\"send_key\": \"" + name + "\", \"to\": \"" + Hex(publicKeyBlob) + "\"}");
    return *this;
}
Peer_Steps& Peer_Steps::ExpectKey(const std::string& name) {
    m_steps.push_back("{\"expect_key\": \"" + name + "\"}");
    return *this;
}
namespace {
std::string JsonList(const std::vector<std::string>& items) {
    std::string list;
    // The comma depends on list being empty, so none leads: two items give ["a", "b"] and no items
    // give []. Items are not escaped.
    for (const std::string& item : items) list += (list.empty() ? "\"" : ", \"") + item + "\"";
    return "[" + list + "]";
}
}  // namespace
Peer_Steps& Peer_Steps::SendProof(const std::vector<std::string>& items) {
    m_steps.push_back("{\"send_proof\": " + JsonList(items) + "}");
    return *this;
}
Peer_Steps& Peer_Steps::ExpectProof(const std::vector<std::string>& items) {
    m_steps.push_back("{\"expect_proof\": " + JsonList(items) + "}");
    return *this;
}
Peer_Steps& Peer_Steps::Rc4FromSessionKey(const std::string& name, const std::string& sessionKey) {
    m_steps.push_back("{\"rc4\": \"" + name + "\", \"session\": \"" + sessionKey + "\"}");
    return *this;
}
// Makes bytes fit for a proof's item list, which is plain text: "Hi" becomes "hex:4869", with the
// prefix marking it as bytes.
std::string Peer_Steps::ProofBytes(const std::string& bytes) { return "hex:" + Hex(bytes); }
std::string Peer_Steps::Json() const {
    std::string json = "[";
    for (size_t i = 0; i < m_steps.size(); ++i) json += (i ? ",\n" : "\n") + m_steps[i];
    return json + "\n]\n";
}

// ---- Scripted_Peer -------------------------------------------------------------------------------

namespace {
std::string WindowsPathOf(const std::string& unixPath) {
    // Wine maps drive Z: to the root of the Unix file system by default, so "/a/b" becomes
    // "Z:\a\b".
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// An absent or still empty file gives an empty line, which the waiting code takes as no state yet.
std::string StateLine(const std::string& folder) {
    std::ifstream in(WindowsPathOf(folder + "/state"));
    std::string line;
    std::getline(in, line);
    return line;
}

void DeleteFolder(const std::string& folder) {
    for (const char* name : {"/state", "/state.tmp", "/steps.json", "/received"})
        ::DeleteFileA(WindowsPathOf(folder + name).c_str());
    ::RemoveDirectoryA(WindowsPathOf(folder).c_str());
}
}  // namespace

Scripted_Peer::Scripted_Peer(const Peer_Steps& steps) {
    static LONG count = 0;
    // The process id keeps test processes running together apart, and the counter the peers within
    // one. Ids are used again, hence the DeleteFolder below for what an earlier run left.
    m_folder = std::string(KV_CNV_TEST_WORK) + "/peer-" + std::to_string(::GetCurrentProcessId()) + "-" +
               std::to_string(::InterlockedIncrement(&count));
    ::CreateDirectoryA(WindowsPathOf(KV_CNV_TEST_WORK).c_str(), nullptr);
    DeleteFolder(m_folder);
    ::CreateDirectoryA(WindowsPathOf(m_folder).c_str(), nullptr);
    // The temporary stream closes at the end of the statement, so the script is written out before
    // Start can launch the peer.
    std::ofstream(WindowsPathOf(m_folder + "/steps.json"), std::ios::binary) << steps.Json();
}

Scripted_Peer::~Scripted_Peer() {
    // The script ends by itself: every read of it has a time limit.
    WaitUntil(
        [&] {
            const std::string state = StateLine(m_folder);
            return state == "passed" || state == "keys" || state.rfind("failed", 0) == 0;
        },
        30000);
    DeleteFolder(m_folder);
}

::testing::AssertionResult Scripted_Peer::Start(const std::string& arguments, const char* expectedState,
                                                 std::string& state) {
    std::string commandLine = "\"" KV_CNV_SCRIPTED_PEER "\" \"" + m_folder + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return ::testing::AssertionFailure() << "cannot run the scripted peer (error " << ::GetLastError()
                                             << "): it runs on /usr/bin/python3 through Wine";
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // The process handles are already closed, so news of the peer comes through its files; the
    // first non-empty state ends the wait.
    WaitUntil([&] { return !(state = StateLine(m_folder)).empty(); }, 60000);
    // A prefix test: "listening " accepts "listening 5000", and the empty string that Connect
    // passes accepts everything, which leaves the judging to Verdict.
    if (state.rfind(expectedState, 0) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the scripted peer said \"" << state << "\"";
}

int Scripted_Peer::Listen() {
    std::string state;
    if (!Start("listen", "listening ", state)) return 0;
    // "listening " is 10 characters, so the number starts at index 10. The 0 above stands for a
    // peer that did not get to listen.
    return std::atoi(state.c_str() + 10);
}

::testing::AssertionResult Scripted_Peer::Connect(int port) {
    std::string state;
    // A connecting peer reports only when it is done.
    std::string commandLine = "connect " + std::to_string(port);
    return Start(commandLine, "", state);
}

::testing::AssertionResult Scripted_Peer::Verdict(DWORD patienceMs) {
    std::string state;
    WaitUntil(
        [&] {
            state = StateLine(m_folder);
            return state == "passed" || state.rfind("failed", 0) == 0;
        },
        patienceMs);
    if (state == "passed") return ::testing::AssertionSuccess();
    // A timeout may leave state empty or at a word such as "listening"; both fail here, with the
    // received bytes added for the diagnosis.
    return ::testing::AssertionFailure() << "scripted peer: " << (state.empty() ? "no verdict" : state)
                                         << "\nreceived: " << ReceivedHex();
}

std::string Scripted_Peer::PublicKey() {
    std::ifstream in(WindowsPathOf(m_folder + "/public_key"));
    std::string hex, bytes;
    std::getline(in, hex);
    // Two hex digits a byte, "4869" giving "Hi"; the bound leaves out a single digit at the end.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string Scripted_Peer::PublicKeyOf(int seed) {
    // A script with nothing but the seed, started in "keys" mode; the key is then read from the
    // peer's public_key file. An empty result means that the peer did not report "keys".
    Scripted_Peer peer(Peer_Steps().RsaSeed(seed));
    std::string state;
    if (!peer.Start("keys", "keys", state)) return "";
    return peer.PublicKey();
}

std::string Scripted_Peer::ReceivedHex() {
    std::ifstream in(WindowsPathOf(m_folder + "/received"));
    std::string text;
    std::getline(in, text);
    return text;
}

// ---- The fixture ---------------------------------------------------------------------------------

void ConversationTest::SetUp() {
    EntryScratchTest::SetUp();
    Kv_RegisterProgramPrototypes();
    // A reference to the shared timeouts: assigning a fresh Cnv_Timeouts clears what an earlier
    // test changed, and fields not set below keep their defaults.
    Cnv_Timeouts& timeouts = Cnv_CurrentTimeouts();
    timeouts = Cnv_Timeouts();
    timeouts.conversationMs = 8000;
    timeouts.firstBannerByteMs = 3000;
    timeouts.laterBannerByteMs = 3000;
    timeouts.answerFlushMs = 3000;
    timeouts.failureFlushMs = 2000;
}

void ConversationTest::TearDown() {
    // Back to the defaults, so tests without this fixture do not run with the limits set in SetUp.
    Cnv_CurrentTimeouts() = Cnv_Timeouts();
    EntryScratchTest::TearDown();
}

}  // namespace kv_test
