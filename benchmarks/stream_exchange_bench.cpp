// Short exchanges over the connection stream between two processes on loopback, as the
// conversations before the link make them: one side writes a message of 100 bytes and
// flushes, the other reads it whole and answers with as many. A read that has bytes waits
// the stream's partial-read wait for more before it returns, so each exchange may pay it on
// both sides; this measures the exchanges with the connection's default wait (10 ms) and with
// the conversations' own (1 ms), beside round trips of a plain socket in the same run.
//
//   stream_exchange_bench [exchanges]
#include <afxsock.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "support/bench_baseline.h"
#include "support/bench_clock.h"
#include "support/link_end.h"
#include "support/loopback_peer.h"

using namespace kv_bench;

namespace {

const int kMessage = 100;
const DWORD kWaits[] = {10, 1};

bool ReadWhole(std::istream& is, char* buffer) {
    is.read(buffer, kMessage);
    return is.gcount() == kMessage;
}

// The calling side's exchanges with one partial-read wait; the answering side echoes.
double Exchanges(Stm_Communicator& stream, int count, DWORD wait, bool calling) {
    stream << Stm_CommPartialReadWait(wait);
    char message[kMessage];
    std::memset(message, 'm', sizeof message);
    const Stopwatch watch;
    for (int i = 0; i < count; ++i) {
        if (calling) {
            stream.write(message, kMessage);
            stream.flush();
            if (!ReadWhole(stream, message)) break;
        } else {
            if (!ReadWhole(stream, message)) break;
            stream.write(message, kMessage);
            stream.flush();
        }
    }
    return watch.Seconds();
}

// The connection is attached on this thread, which pumps the socket's messages while
// another makes the exchanges.
void RunStream(Cnt& cnt, int count, bool calling, double* seconds) {
    Comm comm;
    comm.Attach(&cnt);
    Stm_Communicator stream;
    stream.Open(&comm);
    stream << Stm_CommReceiveTimeout(30000) << Stm_CommSendTimeout(30000);
    WhilePumping([&] {
        for (int i = 0; i < 2; ++i) {
            const double s = Exchanges(stream, count, kWaits[i], calling);
            if (seconds) seconds[i] = s;
        }
    });
    stream.Close();
    comm.Detach();
}

double RawExchanges(SOCKET s, int count, bool calling) {
    char message[kMessage];
    std::memset(message, 'm', sizeof message);
    auto receive = [&] {
        for (int got = 0; got < kMessage;) {
            const int n = ::recv(s, message + got, kMessage - got, 0);
            if (n <= 0) return false;
            got += n;
        }
        return true;
    };
    const Stopwatch watch;
    for (int i = 0; i < count; ++i) {
        if (calling) {
            ::send(s, message, kMessage, 0);
            if (!receive()) break;
        } else {
            if (!receive()) break;
            ::send(s, message, kMessage, 0);
        }
    }
    return watch.Seconds();
}

}  // namespace

int main(int argc, char** argv) {
    AfxSocketInit();
    // "--peer RAWPORT STREAMPORT COUNT": the answering side.
    if (argc == 5 && std::strcmp(argv[1], "--peer") == 0) {
        const int count = std::atoi(argv[4]);
        SOCKET s = ConnectToLoopback(static_cast<UINT>(std::strtoul(argv[2], nullptr, 10)));
        if (s == INVALID_SOCKET) return 1;
        RawExchanges(s, count, false);
        ::closesocket(s);
        Waiting_Cnt cnt;
        if (!DialLoopback(cnt, static_cast<UINT>(std::strtoul(argv[3], nullptr, 10)))) return 2;
        RunStream(cnt, count, false, nullptr);
        cnt.HangUp();
        return 0;
    }
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;

    UINT rawPort = 0;
    SOCKET listener = ListenOnLoopback(rawPort);
    Waiting_Cnt cnt;
    UINT streamPort = 0;
    bool listening = false;
    for (int attempt = 0; attempt < 5 && !listening; ++attempt) {
        streamPort = FreeLoopbackPort();
        listening = streamPort != 0 && ListenLoopback(cnt, streamPort);
    }
    if (!listening) return 1;
    Peer_Copy peer({std::to_string(rawPort), std::to_string(streamPort), std::to_string(count)});
    if (!peer.Started()) return 1;
    SOCKET raw = ::accept(listener, nullptr, nullptr);
    ::closesocket(listener);
    const double rawSeconds = RawExchanges(raw, count, true);
    ::closesocket(raw);
    Pump([&] { return cnt.status >= 0; });
    double seconds[2] = {0, 0};
    RunStream(cnt, count, true, seconds);
    cnt.HangUp();
    peer.Wait();

    std::printf("%d exchanges of %d bytes each way\n", count, kMessage);
    const Baseline baseline("plain socket round trips", rawSeconds, count, "exchanges");
    baseline.PrintBeside("stream, partial-read wait 10 ms", seconds[0]);
    baseline.PrintBeside("stream, partial-read wait 1 ms", seconds[1]);
    return 0;
}
