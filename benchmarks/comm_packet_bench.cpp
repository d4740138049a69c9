// The packet layer for unreliable lines, measured with the protocol's own times:
//  - over the in-process fake line at its full speed: payload bytes delivered per line byte
//    at 0% loss (the goal is 0.97 or more; a ZMODEM-class protocol spends about 3% on
//    framing), and the time to deliver the data at 1% loss beside the time at 0% loss;
//  - over socat's pair of pseudo terminals mapped as COM ports: payload per line byte and
//    the time beside a raw copy of the same bytes through the same ports (raw mode).
// Prints the figures and their ratios; nothing is asserted. Run under Wine:
//
//   comm_packet_bench [megabytes]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "classes/win32/transport/device/comm.h"
#include "classes/win32/transport/device/commserl.h"
#include "support/comm_fake_line.h"
#include "support/comm_transfer.h"
#include "support/serial_pair.h"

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
    DWORD ms = 0;
    long long lineBytes = 0;  // both directions
};

void Report(const char* what, const Run& run, size_t payload) {
    std::printf("  %-34s %s %6lu ms  %.3f payload bytes per line byte\n", what, run.whole ? "whole " : "FAILED",
                static_cast<unsigned long>(run.ms), run.lineBytes ? static_cast<double>(payload) / run.lineBytes : 0.0);
}

Run OverFakeLine(const std::vector<BYTE>& data, const Line_Damage& damage, bool raw) {
    Fake_Line line(damage, 42);
    Run run;
    {
        Comm a, b;
        a.AttachDevice(line.NewEnd(0));
        b.AttachDevice(line.NewEnd(1));
        a.SetRawMode(raw);
        b.SetRawMode(raw);
        const Transfer_Result result = Transfer(a, b, data, 600000);
        run.whole = result.received == data;
        run.ms = result.elapsedMs;
    }
    run.lineBytes = line.Counts(0).bytesWritten + line.Counts(1).bytesWritten;
    return run;
}

Run OverSerialPair(const Serial_Pair& pair, const std::vector<BYTE>& data, bool raw) {
    Run run;
    HANDLE ends[2] = {pair.Open(0), pair.Open(1)};
    if (ends[0] != INVALID_HANDLE_VALUE && ends[1] != INVALID_HANDLE_VALUE) {
        try {
            Comm a, b;
            long long counts[2] = {0, 0};
            a.AttachDevice(new Counting_Serial(ends[0], counts[0]));
            b.AttachDevice(new Counting_Serial(ends[1], counts[1]));
            a.SetRawMode(raw);
            b.SetRawMode(raw);
            const Transfer_Result result = Transfer(a, b, data, 600000);
            run.whole = result.received == data;
            run.ms = result.elapsedMs;
            a.Detach();
            b.Detach();
            run.lineBytes = counts[0] + counts[1];
        } catch (CException* e) {
            e->Delete();
        }
    }
    for (HANDLE end : ends)
        if (end != INVALID_HANDLE_VALUE) ::CloseHandle(end);
    return run;
}

double Ratio(DWORD a, DWORD b) { return b ? static_cast<double>(a) / b : 0.0; }

}  // namespace

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? static_cast<size_t>(std::atoi(argv[1])) : 1;
    const std::vector<BYTE> data = RandomBytes(megabytes << 20, 7);
    std::printf("Packet layer, %u MB one way, the protocol's own times\n", static_cast<unsigned>(megabytes));

    std::printf("Fake line at full speed:\n");
    const Run raw = OverFakeLine(data, Line_Damage(), true);
    Report("raw copy (baseline)", raw, data.size());
    const Run clean = OverFakeLine(data, Line_Damage(), false);
    Report("packets, 0% loss", clean, data.size());
    Line_Damage onePercent;
    onePercent.loss = 0.01;
    const Run lossy = OverFakeLine(data, onePercent, false);
    Report("packets, 1% of writes lose bytes", lossy, data.size());
    std::printf("  time of packets at 0%% loss / time of the raw copy: %.2f\n", Ratio(clean.ms, raw.ms));
    std::printf("  time at 1%% loss / time at 0%% loss: %.2f\n", Ratio(lossy.ms, clean.ms));

    std::printf("Pseudo terminals as COM ports:\n");
    Serial_Pair pair(600);
    if (!pair.Ready()) {
        std::printf("  no serial pair: %s\n", pair.Failure().c_str());
        return 0;
    }
    const Run serialRaw = OverSerialPair(pair, data, true);
    Report("raw copy (baseline)", serialRaw, data.size());
    const Run serialPackets = OverSerialPair(pair, data, false);
    Report("packets", serialPackets, data.size());
    std::printf("  time of packets / time of the raw copy: %.2f\n", Ratio(serialPackets.ms, serialRaw.ms));
    return 0;
}
