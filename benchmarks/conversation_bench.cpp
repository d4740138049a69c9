// The time from connecting to the end of the chain before the link (handshake, authentication
// by unique name and by public keys, rendezvous) between two processes on loopback, beside a
// plain TCP connect with one round trip of one byte in the same run. This program calls; a
// copy of it answers (answer mode's handshake and authentication up to its proof, the hand-off
// with the proof, then the answering side's information exchange and rendezvous). Each side
// keeps its settings below a registry key of its own. Prints the fewest seconds of each kind as
// calls per second and their ratio.
//
//   conversation_bench [rounds]
#include <afxsock.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <shellapi.h>
#include <wincrypt.h>

#include "classes/win32/records/frm_system_stores.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "conversations/cnv_authenticate.h"
#include "conversations/cnv_call_receiver.h"
#include "conversations/cnv_connection_manager.h"
#include "conversations/cnv_doorman_answer.h"
#include "conversations/cnv_kestravon_originate.h"
#include "entries/aps_entry_folders.h"
#include "entries/aps_kestravon_entry_container.h"
#include "registration/kv_registration.h"
#include "settings/aps_answer_security.h"
#include "settings/aps_call_settings.h"
#include "settings/aps_table.h"
#include "settings/aps_user_info.h"
#include "support/bench_baseline.h"
#include "support/bench_clock.h"
#include "support/loopback_peer.h"

using namespace kv_bench;

namespace {

// Names the provider twice over: the constructor of Own_Settings creates the key container with
// it, and Use writes it into the entry, so that the entry points at keys that exist there.
constexpr const char kProvider[] = "Microsoft Enhanced Cryptographic Provider v1.0";
// Both processes walk this array in the same order, and that order is all that keeps their methods
// in step, since nothing tells the answerer which one is being timed. The two-element chains array
// in main and its printed labels follow these indexes.
const Aps_Security::Authentication_Method kMethods[] = {Aps_Security::UniqueName, Aps_Security::PublicKey};

// ---- Each side's own settings ------------------------------------------------------------------

std::string& Scratch() {
    // Shared through a function because ScratchFolder is passed as a plain function pointer and
    // receives just a folder number, with no object to take the path from.
    static std::string folder;
    return folder;
}
// The shell's special folders of one side, made below its scratch folder (the entries folders
// go inside them).
CString ScratchFolder(int folder) {
    switch (folder) {
    case Aps_Entry_Folders::Desktop_Directory_Folder:
        return (Scratch() + "\\Desktop").c_str();
    case Aps_Entry_Folders::SendTo_Folder:
        return (Scratch() + "\\SendTo").c_str();
    case Aps_Entry_Folders::Start_Menu_Folder:
        return (Scratch() + "\\Start Menu").c_str();
    case Aps_Entry_Folders::Recent_Folder:
        return (Scratch() + "\\Recent").c_str();
    default:
        return CString();
    }
}

// Holds one side's registry root, scratch folder and key container for as long as the object
// lives. The registry override and the folder source apply to the whole process, so a process can
// hold one of these at a time.
class Own_Settings {
public:
    // The old tree is deleted first, so leftovers of an interrupted run don't count. Deleting and
    // creating must precede RegOverridePredefKey: after it, HKEY_CURRENT_USER means m_key in this
    // process, and the same path would be looked up below the root itself.
    explicit Own_Settings(const char* side) : m_root(std::string("Software\\Morvenhal\\KestravonBench\\") + side) {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, m_root.c_str());
        ::RegCreateKeyExA(HKEY_CURRENT_USER, m_root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
        ::RegOverridePredefKey(HKEY_CURRENT_USER, m_key);
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        // GetTempPathA returns a path that ends in a backslash, so the name is appended directly:
        // "C:\Temp\" gives "C:\Temp\kv-bench-caller".
        Scratch() = std::string(temp) + "kv-bench-" + side;
        ::CreateDirectoryA(Scratch().c_str(), nullptr);
        // "\Start Menu" has to come before "\Start Menu\Programs", because CreateDirectoryA makes
        // just the last part of a path.
        for (const char* folder : {"\\Desktop", "\\SendTo", "\\Start Menu", "\\Start Menu\\Programs", "\\Recent"})
            ::CreateDirectoryA((Scratch() + folder).c_str(), nullptr);
        Aps_Entry_Folders::SetSpecialFolderSource(&ScratchFolder);
        m_container = std::string("kv-bench-") + side;
        // CRYPT_NEWKEYSET fails when the container already exists, so one left by an earlier run
        // is deleted first. That call's failure on a first run is expected and ignored, and a
        // deleting call yields no handle to release.
        HCRYPTPROV provider = 0;
        ::CryptAcquireContextA(&provider, m_container.c_str(), kProvider, PROV_RSA_FULL, CRYPT_DELETEKEYSET);
        if (::CryptAcquireContextA(&provider, m_container.c_str(), kProvider, PROV_RSA_FULL, CRYPT_NEWKEYSET)) {
            HCRYPTKEY key = 0;
            // CryptDestroyKey frees the handle only; the key pair stays in the container, where
            // the entry's key name finds it later.
            if (::CryptGenKey(provider, AT_KEYEXCHANGE, CRYPT_EXPORTABLE, &key)) ::CryptDestroyKey(key);
            if (::CryptGenKey(provider, AT_SIGNATURE, CRYPT_EXPORTABLE, &key)) ::CryptDestroyKey(key);
            ::CryptReleaseContext(provider, 0);
        }
    }
    // Undoes the constructor. The override has to be lifted before the last RegDeleteTreeA, or
    // m_root would be resolved below the redirected key and the real tree would stay behind.
    ~Own_Settings() {
        HCRYPTPROV provider = 0;
        ::CryptAcquireContextA(&provider, m_container.c_str(), kProvider, PROV_RSA_FULL, CRYPT_DELETEKEYSET);
        Aps_Entry_Folders::SetSpecialFolderSource(nullptr);
        // SHFileOperationA takes a list of names that ends with an empty one, so the path needs
        // two null characters after it; a plain c_str() would supply one.
        std::string names = Scratch() + std::string(2, '\0');
        SHFILEOPSTRUCTA removal = {};
        removal.wFunc = FO_DELETE;
        removal.pFrom = names.c_str();
        // Without FOF_ALLOWUNDO the folder is deleted outright instead of going to the recycle
        // bin, and the other flags keep dialogs from stopping an unattended run.
        removal.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
        ::SHFileOperationA(&removal);
        ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        ::RegCloseKey(m_key);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, m_root.c_str());
    }

    // The local user and the one entry, of the other side, with the method.
    void Use(const char* self, const char* entry, const char* other, Aps_Security::Authentication_Method method) {
        Aps_User_Info user;
        user.setUniqueName(self);
        Aps_User_Info_Container users;
        Aps_StoreAsFirst(users, user);
        Aps_Call_Settings call;
        call.getUserInfo() = user;
        Aps_Call_Settings_Container calls;
        Aps_StoreAsFirst(calls, call);
        Aps_Kestravon_Entry_Container phonebook;
        // Use runs once for each method with the same entry name, so the second call replaces the
        // entry of the first.
        if (phonebook.containsName(entry)) phonebook.Remove(phonebook.findByName(entry));
        Aps_Kestravon_Entry person;
        // The defaults are loaded before the setters run, so they cannot overwrite the values
        // chosen here.
        person.loadNewEntryDefaults();
        person.setName(entry);
        person.setUniqueName(other);
        person.getSecurity().setAuthenticationMethod(method);
        person.getSecurity().setKeyString(kProvider);
        person.getSecurity().setKeyName(m_container.c_str());
        // Encryption goes with public keys alone, so the unique name figure contains no cost for
        // it.
        person.getSecurity().setEncrypted(method == Aps_Security::PublicKey);
        phonebook.Insert(&person);
    }

private:
    std::string m_root;
    std::string m_container;
    HKEY m_key = nullptr;
};

// ---- A connection manager that waits for the chain's end ----------------------------------------

class Bench_Manager : public Cnv_Connection_Manager {
public:
    // The event is manual-reset and starts unsignalled: once the chain has ended it stays set, so
    // Finished also succeeds when the end came before the wait began.
    explicit Bench_Manager(const char* entry) : m_entry(entry), m_ended(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Bench_Manager() override { ::CloseHandle(m_ended); }
    // Has to be the name that Use stored for this side: "Ann" in the caller, "Bob" in the
    // answerer.
    CString GetEntryName() override { return m_entry; }
    void AddProgressLine(const CString&) override {}
    void HangUp() override { End(false); }
    void BeginTerminal(Comm*) override {}
    void ShowTerminalByte(unsigned char) override {}
    bool IsTerminalCancelled() override { return false; }
    void EndTerminal() override {}
    bool AttachCommAgain(Comm&) override { return true; }
    void SetAuthenticateError(const CString&, const Security_Info_Exchange&, const Security_Info_Exchange&) override {}
    void ReportIncompatibleVersion(const CString&) override {}
    bool IsModemCall() override { return false; }
    bool StaysConnected() override { return false; }
    void SuppressNextDisconnect() override {}
    bool IsAgreedDropHeard() override { return false; }
    COleDateTimeSpan EstimatedQueueTime() override { return COleDateTimeSpan(); }
    void ChainFinished(bool) override { End(true); }
    // True when the chain finished (not hung up) within a minute.
    bool Finished() { return ::WaitForSingleObject(m_ended, 60000) == WAIT_OBJECT_0 && m_finished; }

private:
    void End(bool finished) {
        // Written before the event is set, so a thread released by the wait reads the final value.
        m_finished = finished;
        ::SetEvent(m_ended);
    }
    CString m_entry;
    HANDLE m_ended;
    bool m_finished = false;
};

// Accepts whatever call answer mode offers and keeps the hand-off, so that RunAnswerer can go on
// with the same connection in this process instead of in an entry window.
class Bench_Receiver : public Cnv_Call_Receiver {
public:
    bool isEntryWindowRunning(const CString&) override { return false; }
    bool acceptCall(const CString&) override { return true; }
    void takeCall(const CString&, const Utl_HandOff& given) override { handOff = given; }
    void cancelCall(const CString&) override {}
    Utl_HandOff handOff;
};

// ---- The answering copy --------------------------------------------------------------------------

SOCKET ListenOnPort(UINT port) {
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0) {
        ::closesocket(listener);
        return INVALID_SOCKET;
    }
    return listener;
}

// Tells the kinds of connection apart by their order alone: first the baseline rounds, then the
// rounds of each method. With 10 rounds it accepts 10 + 10 + 10 = 30 connections, so the loops
// here and in main must keep the same counts and order.
int RunAnswerer(UINT port, int rounds) {
    // The settings and keys are made before the port listens; until then the caller's attempts to
    // connect fail and are repeated.
    Own_Settings settings("answerer");
    SOCKET listener = ListenOnPort(port);
    if (listener == INVALID_SOCKET) return 1;
    // The baseline: one byte back for each connection.
    for (int round = 0; round < rounds; ++round) {
        SOCKET accepted = ::accept(listener, nullptr, nullptr);
        char byte = 0;
        if (::recv(accepted, &byte, 1, 0) == 1) ::send(accepted, &byte, 1, 0);
        ::closesocket(accepted);
    }
    for (Aps_Security::Authentication_Method method : kMethods) {
        // Done before this method's first accept. A caller that is already connected waits in the
        // listen queue, and its handshake then meets the new settings.
        settings.Use("Ann-PC", "Bob", "Bob-PC", method);
        for (int round = 0; round < rounds; ++round) {
            SOCKET accepted = ::accept(listener, nullptr, nullptr);
            Utl_HandOff handOff;
            handOff.Set(static_cast<std::uintptr_t>(accepted), Utl_HandOff::ListenSocket);
            Bench_Receiver receiver;
            Cnv_Doorman_Answer answer(handOff, &receiver, Cnv_Doorman_Answer::kInitialState, false);
            answer.execute();
            // A call that answer mode did not hand on still uses up its round, which keeps the
            // count in step with the caller's.
            if (!receiver.handOff.IsSet()) continue;
            Comm comm;
            comm.Attach(receiver.handOff.GetSocket());
            Stm_Communicator stream;
            stream.Open(&comm);
            Bench_Manager manager("Bob");
            Cnv_Authenticate authenticate(&manager, &stream, Cnv_Authenticate::kInitialState,
                                          Cnv_Authenticate::Answering, false);
            // Answer mode ran the known caller's proof: the entry's side goes on from it.
            authenticate.setProvenCaller(receiver.handOff.GetProvenCaller());
            authenticate.execute();
            // Taken down from the top: the stream leaves the Comm, the Comm leaves the socket, and
            // only then is the connection dropped.
            stream.Close();
            comm.Detach();
            receiver.handOff.Disconnect();
        }
    }
    ::closesocket(listener);
    return 0;
}

// ---- The calling copy ----------------------------------------------------------------------------

SOCKET ConnectWhenListening(UINT port) {
    // The copy needs time to start and to generate its keys. 600 attempts with 50 ms between them
    // give it at least 30 seconds before INVALID_SOCKET is returned.
    for (int attempt = 0; attempt < 600; ++attempt) {
        SOCKET s = ConnectToLoopback(port);
        if (s != INVALID_SOCKET) return s;
        ::Sleep(50);
    }
    return INVALID_SOCKET;
}

double BaselineRound(UINT port) {
    const Stopwatch watch;
    SOCKET s = ConnectWhenListening(port);
    char byte = 'x';
    ::send(s, &byte, 1, 0);
    ::recv(s, &byte, 1, 0);
    // Read before the socket is closed, so closing is not timed; ChainRound does the same, which
    // keeps the two figures comparable.
    const double seconds = watch.Seconds();
    ::closesocket(s);
    return seconds;
}

// Times one call from before the connect until the manager reports the chain's end. When finished
// comes back false, the chain was hung up or the one-minute wait ran out, and the seconds mean
// nothing.
double ChainRound(UINT port, bool& finished) {
    const Stopwatch watch;
    SOCKET s = ConnectWhenListening(port);
    Comm comm;
    comm.Attach(s);
    Stm_Communicator stream;
    stream.Open(&comm);
    Bench_Manager manager("Ann");
    Cnv_Kestravon_Originate handshake(&manager, &stream, Cnv_Kestravon_Originate::kInitialState, false);
    handshake.execute();
    finished = manager.Finished();
    const double seconds = watch.Seconds();
    stream.Close();
    comm.Detach();
    ::closesocket(s);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    AfxSocketInit();
    Frm_RegisterSystemStores();
    Kv_RegisterProgramPrototypes();
    // The copy's command line is the program, "--peer", the port and the rounds, which makes four
    // arguments. The branch comes after the registrations because both processes need them.
    if (argc > 3 && std::string(argv[1]) == "--peer") return RunAnswerer(std::atoi(argv[2]), std::atoi(argv[3]));
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    // Picked here and passed on, so both sides know the port before the copy listens on it.
    const UINT port = FreeLoopbackPort();
    Own_Settings settings("caller");
    Peer_Copy answerer({std::to_string(port), std::to_string(rounds)});
    if (!answerer.Started()) return 1;

    double baseline = 1e9;
    // The first round can include the wait for the copy to start; taking the minimum drops that as
    // soon as a later round is faster. The 1e9 start value gives way to the first real time.
    for (int round = 0; round < rounds; ++round) baseline = std::min(baseline, BaselineRound(port));
    double chains[2] = {1e9, 1e9};
    for (int m = 0; m < 2; ++m) {
        settings.Use("Bob-PC", "Ann", "Ann-PC", kMethods[m]);
        for (int round = 0; round < rounds; ++round) {
            bool finished = false;
            const double seconds = ChainRound(port, finished);
            if (!finished) {
                std::printf("the chain did not finish (method %d)\n", static_cast<int>(kMethods[m]));
                return 1;
            }
            chains[m] = std::min(chains[m], seconds);
        }
    }
    // The copy ends by itself after its last round, and waiting lets it remove its own registry
    // key, folder and key container.
    answerer.Wait();
    std::printf("fewest seconds of %d connections each\n", rounds);
    // The amount is one call per measured time, so a fewest time of 0.002 seconds stands for 500
    // calls per second.
    const Baseline plain("TCP connect + one round trip", baseline, 1, "calls");
    plain.PrintBeside("chain, unique name", chains[0]);
    plain.PrintBeside("chain, public keys + RC4", chains[1]);
    return 0;
}
