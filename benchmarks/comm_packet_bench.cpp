// The packet layer for unreliable lines:
//  - over the in-process fake line at its full speed: payload bytes delivered per line byte
//    at 0% loss (the goal is 0.97 or more; a ZMODEM-class protocol spends about 3% on
//    framing), its speed beside a raw copy over the same line, and the speed at 1% loss
//    beside the speed at 0% loss;
//  - over socat's pair of pseudo terminals mapped as COM ports: payload per line byte and
//    the speed beside a raw copy of the same bytes through the same ports (raw mode).
// Prints the figures and their ratios; nothing is asserted. Run under Wine:
//
//   comm_packet_bench [megabytes]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "classes/win32/transport/device/comm.h"
#include "classes/win32/transport/device/commserl.h"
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

Run OverFakeLine(const std::vector<BYTE>& data, const Line_Damage& damage, bool raw) {
    Fake_Line line(damage, 42);
    Run run;
    {
        Comm a, b;
        a.AttachDevice(line.NewEnd(0));
        b.AttachDevice(line.NewEnd(1));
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
