// The packet layer for unreliable lines:
//  - over the in-process fake line at its full speed: payload bytes delivered per line byte
//    at 0% loss (the goal is 0.97 or more; a ZMODEM-class protocol spends about 3% on
//    framing), its speed beside a raw copy over the same line, and the speed at 1% loss
//    beside the speed at 0% loss;
//  - over the fake line held to a modem's speed (33,600 bit/s, 4,200 bytes a second each
//    way): payload per line byte at 0% and at 1% loss, and the speed beside a raw copy over
//    the same slow line, with the protocol's own times (no shortened time-outs);
//  - over socat's pair of pseudo terminals mapped as COM ports: payload per line byte and
//    the speed beside a raw copy of the same bytes through the same ports (raw mode).
// Prints the figures and their ratios; nothing is asserted. Run under Wine:
//
//   comm_packet_bench [megabytes] [kilobytes at modem speed]
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "classes/transport/device/comm_base.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/device/serial/commserl.h"
#include "support/bench_baseline.h"
#include "support/bench_clock.h"
#include "support/comm_fake_line.h"
#include "support/comm_transfer.h"
#include "support/serial_pair.h"
#include "kv_scoped_handle.h"

using namespace kv_bench;
using namespace kv_test;

namespace {

// The serial device, counting the bytes it puts on the line.
class Counting_Serial : public Comm_Serial {
public:
    explicit Counting_Serial(HANDLE hComm, long long& count) : Comm_Serial(hComm), m_count(count) {}
    int Write(const BYTE* data, int length, DWORD timeout) override {
        const int written = Comm_Serial::Write(data, length, timeout);
        m_count += written;
        return written;
    }

private:
    long long& m_count;
};

// A fake line's end held to a modem's speed: each write occupies the line for as long as its
// bytes take at the given rate, and its bytes reach the other end when the last has gone,
// as through a modem's small buffer. Writes from one end queue behind each other.
class Paced_End : public Comm_Base {
public:
    Paced_End(Comm_Base* line, double bytesPerSecond) : m_line(line), m_bytesPerSecond(bytesPerSecond) {
        ::QueryPerformanceFrequency(&m_frequency);
    }
    ~Paced_End() override { delete m_line; }
    void Detach() override { m_line->Detach(); }
    bool AbortRead() override { return m_line->AbortRead(); }
    int Read(BYTE* buffer, int length, DWORD timeout, DWORD interval) override {
        return m_line->Read(buffer, length, timeout, interval);
    }
    bool AbortWrite() override { return m_line->AbortWrite(); }
    bool WaitForSendComplete(DWORD timeout) override { return m_line->WaitForSendComplete(timeout); }
    int Write(const BYTE* data, int length, DWORD timeout) override {
        const std::lock_guard<std::mutex> hold(m_writing);
        const double now = Now();
        m_lineFreeAt = (m_lineFreeAt > now ? m_lineFreeAt : now) + length / m_bytesPerSecond;
        for (double left = m_lineFreeAt - Now(); left > 0; left = m_lineFreeAt - Now())
            ::Sleep(left > 0.002 ? static_cast<DWORD>(left * 1000) : 0);
        return m_line->Write(data, length, timeout);
    }
    bool IsAttached() override { return m_line->IsAttached(); }
    bool IsReliable() override { return m_line->IsReliable(); }
    bool HasLineError() override { return m_line->HasLineError(); }

private:
    double Now() const {
        LARGE_INTEGER ticks;
        ::QueryPerformanceCounter(&ticks);
        return static_cast<double>(ticks.QuadPart) / m_frequency.QuadPart;
    }

    Comm_Base* const m_line;  // owned
    const double m_bytesPerSecond;
    LARGE_INTEGER m_frequency;
    std::mutex m_writing;
    double m_lineFreeAt = 0;  // seconds by the performance counter
};

// 33,600 bit/s between two modems that strip the serial line's start and stop bits.
constexpr double kModemBytesPerSecond = 33600.0 / 8;

struct Run {
    bool whole = false;
    double seconds = 0;
    long long lineBytes = 0;  // both directions
};

// What arrived and how many line bytes it took; the speed is printed beside a baseline.
void ReportLine(const char* what, const Run& run, size_t payload) {
    std::printf("  %-34s %s %.3f payload bytes per line byte\n", what, run.whole ? "whole " : "FAILED",
                run.lineBytes ? static_cast<double>(payload) / run.lineBytes : 0.0);
}

double Megabytes(const std::vector<BYTE>& data) { return static_cast<double>(data.size()) / (1 << 20); }

// bytesPerSecond 0: the fake line's own speed.
Run OverFakeLine(const std::vector<BYTE>& data, const Line_Damage& damage, bool raw, double bytesPerSecond = 0) {
    Fake_Line line(damage, 42);
    Run run;
    {
        Comm a, b;
        if (bytesPerSecond > 0) {
            a.AttachDevice(new Paced_End(line.NewEnd(0), bytesPerSecond));
            b.AttachDevice(new Paced_End(line.NewEnd(1), bytesPerSecond));
        } else {
            a.AttachDevice(line.NewEnd(0));
            b.AttachDevice(line.NewEnd(1));
        }
        a.SetRawMode(raw);
        b.SetRawMode(raw);
        Transfer_Result result;
        run.seconds = SecondsOf([&] { result = Transfer(a, b, data, 600000); });
        run.whole = result.received == data;
    }
    run.lineBytes = line.Counts(0).bytesWritten + line.Counts(1).bytesWritten;
    return run;
}

Run OverSerialPair(const Serial_Pair& pair, const std::vector<BYTE>& data, bool raw) {
    Run run;
    const KvScopedHandle ends[2] = {KvScopedHandle(pair.Open(0)), KvScopedHandle(pair.Open(1))};
    if (ends[0] && ends[1]) {
        try {
            Comm a, b;
            long long counts[2] = {0, 0};
            a.AttachDevice(new Counting_Serial(ends[0].Get(), counts[0]));
            b.AttachDevice(new Counting_Serial(ends[1].Get(), counts[1]));
            a.SetRawMode(raw);
            b.SetRawMode(raw);
            Transfer_Result result;
            run.seconds = SecondsOf([&] { result = Transfer(a, b, data, 600000); });
            run.whole = result.received == data;
            a.Detach();
            b.Detach();
            run.lineBytes = counts[0] + counts[1];
        } catch (CException* e) {
            e->Delete();
        }
    }
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? static_cast<size_t>(std::atoi(argv[1])) : 1;
    const size_t modemKilobytes = argc > 2 ? static_cast<size_t>(std::atoi(argv[2])) : 128;
    const std::vector<BYTE> data = RandomBytes(megabytes << 20, 7);
    std::printf("Packet layer, %u MB one way\n", static_cast<unsigned>(megabytes));

    std::printf("Fake line at full speed:\n");
    const Run raw = OverFakeLine(data, Line_Damage(), true);
    ReportLine("raw copy", raw, data.size());
    const Run clean = OverFakeLine(data, Line_Damage(), false);
    ReportLine("packets, 0% loss", clean, data.size());
    Line_Damage onePercent;
    onePercent.loss = 0.01;
    const Run lossy = OverFakeLine(data, onePercent, false);
    ReportLine("packets, 1% of writes lose bytes", lossy, data.size());
    const Baseline fakeRaw("  raw copy", raw.seconds, Megabytes(data), "MB");
    fakeRaw.PrintBeside("  packets, 0% loss", clean.seconds);
    const Baseline fakeClean("  packets, 0% loss", clean.seconds, Megabytes(data), "MB");
    fakeClean.PrintBeside("  packets, 1% loss", lossy.seconds);

    const std::vector<BYTE> modemData = RandomBytes(modemKilobytes << 10, 11);
    std::printf("Fake line at 33,600 bit/s, %u KB one way:\n", static_cast<unsigned>(modemKilobytes));
    const Run modemRaw = OverFakeLine(modemData, Line_Damage(), true, kModemBytesPerSecond);
    ReportLine("raw copy", modemRaw, modemData.size());
    const Run modemClean = OverFakeLine(modemData, Line_Damage(), false, kModemBytesPerSecond);
    ReportLine("packets, 0% loss", modemClean, modemData.size());
    const Run modemLossy = OverFakeLine(modemData, onePercent, false, kModemBytesPerSecond);
    ReportLine("packets, 1% of writes lose bytes", modemLossy, modemData.size());
    const Baseline modemLine("  raw copy", modemRaw.seconds, static_cast<double>(modemKilobytes), "KB");
    modemLine.PrintBeside("  packets, 0% loss", modemClean.seconds);
    modemLine.PrintBeside("  packets, 1% loss", modemLossy.seconds);

    std::printf("Pseudo terminals as COM ports:\n");
    Serial_Pair pair(600);
    if (!pair.Ready()) {
        std::printf("  no serial pair: %s\n", pair.Failure().c_str());
        return 0;
    }
    const Run serialRaw = OverSerialPair(pair, data, true);
    ReportLine("raw copy", serialRaw, data.size());
    const Run serialPackets = OverSerialPair(pair, data, false);
    ReportLine("packets", serialPackets, data.size());
    const Baseline portRaw("  raw copy", serialRaw.seconds, Megabytes(data), "MB");
    portRaw.PrintBeside("  packets", serialPackets.seconds);
    return 0;
}
