/*
 * Builds one side of an RC4 link over a given connection, and the raw socket copy it is compared
 * with. A Link_End stacks connection, stream and link from the bottom up and takes them down in
 * reverse, since each layer works through the one below. Open blocks while it polls, so it belongs
 * inside WhilePumping, whose calling thread keeps dispatching the messages that socket events
 * arrive as.
 */
#include "support/link_end.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

#include "classes/win32/transport/crypt/crypt_key_set.h"
#include "support/bench_clock.h"
#include "support/loopback_peer.h"

namespace kv_bench {

namespace {

// Each key is derived from the MD5 hash of a word, so two processes given the same word get the
// same RC4 key without exchanging anything.
Crypt_Key_Set Keys(const char* sending, const char* receiving) {
    Crypt_Provider provider =
        Crypt_Provider::AcquireContext(nullptr, MS_ENHANCED_PROV_A, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
    Crypt_Key sendingKey, receivingKey;
    provider.Derive_Key(Gfc_Buffer(sending), sendingKey, CALG_MD5, CALG_RC4, CRYPT_EXPORTABLE);
    provider.Derive_Key(Gfc_Buffer(receiving), receivingKey, CALG_MD5, CALG_RC4, CRYPT_EXPORTABLE);
    return Crypt_Key_Set(provider, sendingKey, receivingKey);
}

}  // namespace

std::vector<char> RandomBlock() {
    std::vector<char> data(kPiece);
    std::mt19937 random(7);
    for (char& c : data) c = static_cast<char>(random());
    return data;
}

void WhilePumping(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            work();
        } catch (CException* e) {
            std::printf("failed: %s\n", e->GetRuntimeClass()->m_lpszClassName);
            e->Delete();
        }
        // Set after the catch, so that a CException also ends the Pump below, which would
        // otherwise loop forever.
        done = true;
    });
    Pump([&] { return done.load(); });
    worker.join();
}

Link_End::Link_End(Cnt& cnt, bool answering) {
    comm.Attach(&cnt);
    stream.Open(&comm);
    // The words are crossed: the answering end sends under "answer" and the other end receives
    // under it.
    Crypt_Key_Set keys = answering ? Keys("answer", "call") : Keys("call", "answer");
    stream.SetKeys(keys);
    link.Start(stream);
}

Link_End::~Link_End() {
    link.Stop();
    stream.Close();
    comm.Detach();
}

LinkChannel* Link_End::Open(const char* name) {
    LinkChannel* channel = link.OpenChannel(name, 1);
    while (link.GetChannelNumber(channel) <= 0 || channel->IsHeld()) ::Sleep(1);
    return channel;
}

double RawSend(SOCKET s, size_t size) {
    const std::vector<char> block = RandomBlock();
    const Stopwatch watch;
    for (size_t sent = 0; sent < size;) {
        const int n = ::send(s, block.data(), static_cast<int>(std::min<size_t>(kPiece, size - sent)), 0);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    // Waiting for the reply makes the time cover the receiver's reading, not just the filling of
    // local socket buffers.
    char done[4];
    for (int got = 0; got < 4;) {
        const int n = ::recv(s, done + got, 4 - got, 0);
        if (n <= 0) break;
        got += n;
    }
    return watch.Seconds();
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

}  // namespace kv_bench
