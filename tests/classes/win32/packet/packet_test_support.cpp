/*
 * Builds pairs of communications objects on a fake line and moves data between them, turning
 * thrown failures into flags a test can check. Transfer runs two threads beside its caller; they
 * share two atomic flags, one ending the reading loops and one telling of a failure. Exceptions
 * are caught inside each thread, since one that left a std::thread would end the program. The
 * result is complete only after both threads are joined.
 */
#include "packet_test_support.h"

#include <atomic>
#include <random>
#include <thread>

#include "classes/exceptions.h"

namespace kv_test {

Comm_Packet_Timing ShortTimes() {
    Comm_Packet_Timing times;
    times.ackDelayMs = 20;
    times.initialRtoMs = 200;
    times.initialDeviationMs = 50;
    times.senderWakeMs = 10;
    return times;
}

Bytes RandomBytes(size_t size, unsigned seed) {
    Bytes data(size);
    std::mt19937 random(seed);
    for (BYTE& b : data) b = static_cast<BYTE>(random());
    return data;
}

std::string Hex(const Bytes& bytes) {
    std::string text;
    // Room for two digits, a blank and the terminating NUL; the last blank is dropped below, so 0A
    // FF has none at its end.
    char hex[4];
    for (BYTE b : bytes) {
        snprintf(hex, sizeof hex, "%02X ", b);
        text += hex;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

Line_Pair::Line_Pair(const Line_Damage& damage, unsigned seed, const Comm_Packet_Timing& times) : line(damage, seed) {
    a.SetPacketTiming(times);
    b.SetPacketTiming(times);
    a.AttachDevice(line.NewEnd(0));
    b.AttachDevice(line.NewEnd(1));
}

namespace {

// Runs the call; an exception of ours counts as a reported failure.
template <class Call>
bool Fails(Call&& call) {
    try {
        call();
        return false;
    } catch (CException* e) {
        e->Delete();
        return true;
    }
}

}  // namespace

Transfer_Result Transfer(Comm& from, Comm& to, const Bytes& data, DWORD patienceMs) {
    Transfer_Result result;
    std::atomic<bool> writerDone{false}, senderFailed{false};
    std::thread writer([&] {
        const bool failed = Fails([&] {
            for (size_t sent = 0; sent < data.size();) {
                const int piece = static_cast<int>(std::min<size_t>(8192, data.size() - sent));
                const int taken = from.Send(data.data() + sent, piece, patienceMs);
                // Without this a Send that takes nothing would repeat the same piece forever.
                if (taken <= 0) EXC_THROW(new Exc_Communication_Error);
                sent += static_cast<size_t>(taken);
            }
            result.flushed = from.Flush(patienceMs);
        });
        if (failed) senderFailed = true;
        // Set after a failure too, because both reading loops wait for it and would otherwise not
        // end.
        writerDone = true;
    });
    std::thread acknowledgements([&] {
        BYTE buffer[256];
        if (Fails([&] {
                while (!writerDone) from.Receive(buffer, sizeof buffer, 20, 10);
            }))
            senderFailed = true;
    });

    // The unsigned difference from this start stays right when the tick count wraps to zero.
    const DWORD start = ::GetTickCount();
    std::vector<BYTE> buffer(16384);
    result.receiverFailed = Fails([&] {
        while (result.received.size() < data.size() && ::GetTickCount() - start < patienceMs && !senderFailed) {
            const int n = to.Receive(buffer.data(), static_cast<int>(buffer.size()), 50, 10);
            result.received.insert(result.received.end(), buffer.begin(), buffer.begin() + n);
        }
        // The writer's last frames may need acknowledging again.
        while (!writerDone) {
            const int n = to.Receive(buffer.data(), static_cast<int>(buffer.size()), 20, 10);
            result.received.insert(result.received.end(), buffer.begin(), buffer.begin() + n);
        }
    });
    // Both threads use locals of this function by reference, so they must end before it returns,
    // even when receiving failed.
    writer.join();
    acknowledgements.join();
    result.senderFailed = senderFailed;
    return result;
}

Bytes ReceiveUpTo(Comm& comm, size_t count, DWORD quietMs) {
    Bytes received;
    BYTE buffer[4096];
    while (received.size() < count) {
        // Never asks for more than is still missing: for a count of 5000, a full first read of
        // 4096 leaves 904 for the next.
        const int n = comm.Receive(buffer, static_cast<int>(std::min(sizeof buffer, count - received.size())), quietMs, 10);
        if (n == 0) break;
        received.insert(received.end(), buffer, buffer + n);
    }
    return received;
}

}  // namespace kv_test
