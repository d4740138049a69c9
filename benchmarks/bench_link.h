// What the benchmarks between two processes on loopback share: pumping the sockets' messages
// while a worker thread runs, a connection manager that says when it is connected, the link
// over it with RC4 on both connection streams, and the plain socket copy that is their
// baseline. The first process listens (on the plain socket and for the link) and starts a
// copy of itself as the other side, which calls.
#pragma once

#include <afxsock.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "classes/exceptions.h"
#include "classes/win32/cnt.h"
#include "classes/win32/cntsock.h"
#include "classes/win32/comm.h"
#include "classes/win32/crypt_key_set.h"
#include "classes/win32/link.h"
#include "classes/win32/stm_communicator.h"

namespace kv_bench {

const int kPiece = 64 * 1024;

inline std::vector<char> RandomBlock() {
    std::vector<char> data(kPiece);
    std::mt19937 random(7);
    for (char& c : data) c = static_cast<char>(random());
    return data;
}

inline void Pump(const std::function<bool()>& done) {
    MSG msg;
    while (!done()) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    }
}

// Runs the work on another thread while this one pumps the sockets' messages.
inline void WhilePumping(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            work();
        } catch (CException* e) {
            std::printf("failed: %s\n", e->GetRuntimeClass()->m_lpszClassName);
            e->Delete();
        }
        done = true;
    });
    Pump([&] { return done.load(); });
    worker.join();
}

class Waiting_Cnt : public Cnt {
public:
    std::atomic<int> status{-1};
    void OnConnected() override { status = CntBase::kConnected; }
    void OnDisconnected(int) override { status = CntBase::kDisconnected; }
};

inline Crypt_Key_Set Keys(const char* sending, const char* receiving) {
    Crypt_Provider provider =
        Crypt_Provider::AcquireContext(nullptr, MS_ENHANCED_PROV_A, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
    Crypt_Key sendingKey, receivingKey;
    provider.Derive_Key(Gfc_Buffer(sending), sendingKey, CALG_MD5, CALG_RC4, CRYPT_EXPORTABLE);
    provider.Derive_Key(Gfc_Buffer(receiving), receivingKey, CALG_MD5, CALG_RC4, CRYPT_EXPORTABLE);
    return Crypt_Key_Set(provider, sendingKey, receivingKey);
}

// A connected link end over the manager's connection.
struct Link_End {
    Comm comm;
    Stm_Communicator stream;
    Link link;
    Link_End(Cnt& cnt, bool answering) {
        comm.Attach(&cnt);
        stream.Open(&comm);
        Crypt_Key_Set keys = answering ? Keys("answer", "call") : Keys("call", "answer");
        stream.SetKeys(keys);
        link.Start(stream);
    }
    ~Link_End() {
        link.Stop();
        stream.Close();
        comm.Detach();
    }
    // The channel of that name, once both ends have opened it.
    LinkChannel* Open(const char* name) {
        LinkChannel* channel = link.OpenChannel(name, 1);
        while (link.GetChannelNumber(channel) <= 0 || channel->IsHeld()) ::Sleep(1);
        return channel;
    }
};

// ---- The plain socket copy: the sender sends, the receiver reads all and says "done" -----

inline double RawSend(SOCKET s, size_t size) {
    const std::vector<char> block = RandomBlock();
    const DWORD start = ::GetTickCount();
    for (size_t sent = 0; sent < size;) {
        const int n = ::send(s, block.data(), static_cast<int>(std::min<size_t>(kPiece, size - sent)), 0);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    char done[4];
    for (int got = 0; got < 4;) {
        const int n = ::recv(s, done + got, 4 - got, 0);
        if (n <= 0) break;
        got += n;
    }
    return (::GetTickCount() - start) / 1000.0;
}

inline void RawReceive(SOCKET s, size_t size) {
    std::vector<char> buffer(kPiece);
    for (size_t received = 0; received < size;) {
        const int n = ::recv(s, buffer.data(), kPiece, 0);
        if (n <= 0) break;
        received += static_cast<size_t>(n);
    }
    ::send(s, "done", 4, 0);
}

inline sockaddr_in Loopback(UINT port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    address.sin_port = ::htons(static_cast<u_short>(port));
    return address;
}

inline UINT FreePort() {
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    int length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::closesocket(s);
    return ::ntohs(address.sin_port);
}

// The other side: connects to the plain socket and reads the copy, then calls the link and
// hands its end to the work. 0 when all went; 1 or 2 when a connection failed.
inline int CallBack(UINT rawPort, UINT linkPort, size_t rawSize, const std::function<void(Link_End&)>& work) {
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(rawPort);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 1;
    RawReceive(s, rawSize);
    ::closesocket(s);

    Waiting_Cnt cnt;
    auto* device = new CntSock;
    device->SetHost("127.0.0.1");
    device->SetPort(linkPort);
    cnt.AttachDevice(device);
    cnt.Dial();
    Pump([&] { return cnt.status >= 0; });
    if (cnt.status != CntBase::kConnected) return 2;
    {
        Link_End end(cnt, false);
        work(end);
    }
    cnt.HangUp();
    return 0;
}

// The first side: listens, starts this program again with the arguments (after the two
// ports) as the other side, times the plain copy of rawSize bytes, answers the link and
// hands its end to the work; then waits for the other side to end. The plain copy's seconds,
// or a negative number when something could not start.
inline double AnswerAndRun(const std::string& peerArguments, size_t rawSize,
                           const std::function<void(Link_End&)>& work) {
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    int length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const UINT rawPort = ::ntohs(address.sin_port);

    Waiting_Cnt cnt;
    auto* device = new CntSock;
    const UINT linkPort = FreePort();
    device->SetPort(linkPort);
    cnt.AttachDevice(device);
    if (!cnt.Listen()) {
        std::printf("cannot listen on %u\n", linkPort);
        return -1;
    }

    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine = "\"" + std::string(self) + "\" --peer " + std::to_string(rawPort) + " " +
                              std::to_string(linkPort) + " " + peerArguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION peer = {};
    if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &peer)) {
        std::printf("cannot start the other side\n");
        return -1;
    }
    SOCKET raw = ::accept(listener, nullptr, nullptr);
    ::closesocket(listener);
    const double rawSeconds = RawSend(raw, rawSize);
    ::closesocket(raw);

    Pump([&] { return cnt.status >= 0; });
    {
        Link_End end(cnt, true);
        work(end);
    }
    cnt.HangUp();
    ::WaitForSingleObject(peer.hProcess, 120000);
    ::CloseHandle(peer.hProcess);
    ::CloseHandle(peer.hThread);
    return rawSeconds;
}

}  // namespace kv_bench
