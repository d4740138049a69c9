// Throughput of one link channel between two processes on loopback: the telnet socket device,
// RC4 on both connection streams and the link, beside a plain socket copy of the same bytes in
// the same run. This program sends 256 MB (random bytes) each way: first over a plain socket,
// then on one channel of a link; the other side (a copy of this program) reads it all and
// says "done". Prints both rates and their ratio; nothing is asserted.
//
//   link_bench [megabytes]
#include <afxsock.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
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
#include "support/loopback_peer.h"

using namespace kv_bench;

namespace {

const int kPiece = 64 * 1024;

std::vector<char> RandomBlock() {
    std::vector<char> data(kPiece);
    std::mt19937 random(7);
    for (char& c : data) c = static_cast<char>(random());
    return data;
}

// Runs the work on another thread while this one pumps the sockets' messages.
void WhilePumping(const std::function<void()>& work) {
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

Crypt_Key_Set Keys(const char* sending, const char* receiving) {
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
    LinkChannel* Open() {
        LinkChannel* channel = link.OpenChannel("Bench", 1);
        while (link.GetChannelNumber(channel) <= 0 || channel->IsHeld()) ::Sleep(1);
        return channel;
    }
};

// ---- The plain socket copy --------------------------------------------------------------

double RawSend(SOCKET s, size_t size) {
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

void RawReceive(SOCKET s, size_t size) {
    std::vector<char> buffer(kPiece);
    for (size_t received = 0; received < size;) {
        const int n = ::recv(s, buffer.data(), kPiece, 0);
        if (n <= 0) break;
        received += static_cast<size_t>(n);
    }
    ::send(s, "done", 4, 0);
}

// ---- The link ---------------------------------------------------------------------------

double LinkSend(Link_End& end, size_t size) {
    double seconds = 0;
    WhilePumping([&] {
        LinkChannel* channel = end.Open();
        const std::vector<char> block = RandomBlock();
        const DWORD start = ::GetTickCount();
        for (size_t sent = 0; sent < size;) {
            const int n = channel->Write(block.data(), static_cast<int>(std::min<size_t>(kPiece, size - sent)), 30000);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        char done[4];
        channel->Read(done, 4, 60000, 0);
        seconds = (::GetTickCount() - start) / 1000.0;
        channel->Release();
    });
    return seconds;
}

void LinkReceive(Link_End& end, size_t size) {
    WhilePumping([&] {
        LinkChannel* channel = end.Open();
        std::vector<char> buffer(kPiece);
        for (size_t received = 0; received < size;) {
            const int n = channel->Read(buffer.data(), kPiece, 30000, 10);
            if (n <= 0) break;
            received += static_cast<size_t>(n);
        }
        channel->Write("done", 4, 10000);
        // Until the other end has it and stops.
        while (end.link.IsUsable()) ::Sleep(10);
        channel->Release();
    });
}

int RunPeer(UINT rawPort, UINT linkPort, size_t size) {
    SOCKET s = ConnectToLoopback(rawPort);
    if (s == INVALID_SOCKET) return 1;
    RawReceive(s, size);
    ::closesocket(s);

    Waiting_Cnt cnt;
    if (!DialLoopback(cnt, linkPort)) return 2;
    {
        Link_End end(cnt, false);
        LinkReceive(end, size);
    }
    cnt.HangUp();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    AfxSocketInit();
    if (argc == 5 && std::string(argv[1]) == "--peer")
        return RunPeer(std::atoi(argv[2]), std::atoi(argv[3]), std::strtoul(argv[4], nullptr, 10));
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const size_t size = megabytes << 20;

    UINT rawPort = 0;
    SOCKET listener = ListenOnLoopback(rawPort);
    Waiting_Cnt cnt;
    const UINT linkPort = FreeLoopbackPort();
    if (!ListenLoopback(cnt, linkPort)) return 1;

    Peer_Copy peer({std::to_string(rawPort), std::to_string(linkPort), std::to_string(size)});
    if (!peer.Started()) return 1;
    SOCKET raw = ::accept(listener, nullptr, nullptr);
    ::closesocket(listener);
    const double rawSeconds = RawSend(raw, size);
    ::closesocket(raw);

    Pump([&] { return cnt.status >= 0; });
    double linkSeconds = 0;
    {
        Link_End end(cnt, true);
        linkSeconds = LinkSend(end, size);
    }
    cnt.HangUp();
    peer.Wait();

    std::printf("%zu MB on one channel\n", megabytes);
    PrintRates("plain socket copy", rawSeconds, "link over telnet NVT + RC4", linkSeconds, static_cast<double>(size) / (1 << 20));
    return 0;
}
