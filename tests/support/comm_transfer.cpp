/*
 * Drives Comm objects with bulk data and reports what arrived and what failed. Transfer sends from
 * one Comm to another in the same process: a writer thread sends and flushes, a second thread
 * keeps receiving on the sending side, and the calling thread collects the data. ExchangeBothWays
 * works one Comm only, sending on a thread while the caller receives. Atomic flags tell the loops
 * when to stop, and the threads are joined before the result is returned.
 */
#include "support/comm_transfer.h"

#include <atomic>
#include <random>
#include <thread>

#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/win32/transport/device/comm/comm.h"

namespace kv_test {

namespace {

// Runs the call; an exception of ours counts as a reported failure.
template <class Call>
bool Fails(Call&& call) {
    // Catches only exceptions thrown as CException pointers, and frees them with Delete. Anything
    // else passes through, and on a std::thread that would end the process.
    try {
        call();
        return false;
    } catch (CException* e) {
        e->Delete();
        return true;
    }
}

}  // namespace

Comm_Packet_Timing ShortPacketTimes() {
    Comm_Packet_Timing times;
    // The round-trip samples include this delay, and the retransmission time-out follows them:
    // much shorter, and a side that a loaded machine pauses for a second or two is taken for
    // a peer that stopped answering.
    times.ackDelayMs = 100;
    times.initialRtoMs = 200;
    times.initialDeviationMs = 50;
    times.senderWakeMs = 10;
    return times;
}

Comm_Packet_Timing TwoProcessPacketTimes() {
    Comm_Packet_Timing times = ShortPacketTimes();
    times.minimumRtoMs = 1000;
    return times;
}

std::vector<BYTE> RandomBytes(size_t size, unsigned seed) {
    std::vector<BYTE> data(size);
    // The standard fixes the output of mt19937, so the same size and seed give the same bytes in
    // any process, and two sides can build the expected data separately.
    std::mt19937 random(seed);
    for (BYTE& b : data) b = static_cast<BYTE>(random());
    return data;
}

Transfer_Result Transfer(Comm& from, Comm& to, const std::vector<BYTE>& data, DWORD patienceMs) {
    Transfer_Result result;
    std::atomic<bool> writerDone{false}, senderFailed{false};
    const DWORD start = ::GetTickCount();
    std::thread writer([&] {
        const bool failed = Fails([&] {
            // Send may take less than it is offered, so the position moves on by what was taken.
            // When all is taken, 20000 bytes go out as 8192, 8192 and 3616.
            for (size_t sent = 0; sent < data.size();) {
                const int piece = static_cast<int>(std::min<size_t>(8192, data.size() - sent));
                const int taken = from.Send(data.data() + sent, piece, patienceMs);
                // Turns a send that took nothing into an exception, which Fails then reports as a
                // failure of the sender instead of letting the loop spin.
                if (taken <= 0) EXC_THROW(new Exc_Communication_Error);
                sent += static_cast<size_t>(taken);
            }
            result.flushed = from.Flush(patienceMs);
        });
        result.elapsedMs = ::GetTickCount() - start;
        // The failure is stored before writerDone, so a thread that sees the writer finished also
        // sees whether it failed.
        if (failed) senderFailed = true;
        writerDone = true;
    });
    // Keeps the sending Comm receiving while the writer runs; whatever data it returns is thrown
    // away.
    std::thread acknowledgements([&] {
        BYTE buffer[256];
        if (Fails([&] {
                while (!writerDone) from.Receive(buffer, sizeof buffer, 20, 10);
            }))
            senderFailed = true;
    });

    std::vector<BYTE> buffer(16384);
    // Catching the exception here lets the function reach the joins below; destroying a
    // std::thread that is still joinable would end the process.
    result.receiverFailed = Fails([&] {
        // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        while (result.received.size() < data.size() && ::GetTickCount() - start < patienceMs && !senderFailed) {
            const int n = to.Receive(buffer.data(), static_cast<int>(buffer.size()), 50, 10);
            result.received.insert(result.received.end(), buffer.begin(), buffer.begin() + n);
        }
        // Goes on receiving while the writer is still sending or flushing. Extra bytes are kept as
        // well, so data delivered twice shows as a result longer than what was sent.
        while (!writerDone) {
            const int n = to.Receive(buffer.data(), static_cast<int>(buffer.size()), 20, 10);
            result.received.insert(result.received.end(), buffer.begin(), buffer.begin() + n);
        }
    });
    writer.join();
    acknowledgements.join();
    result.senderFailed = senderFailed;
    return result;
}

Exchange_Result ExchangeBothWays(Comm& comm, const std::vector<BYTE>& data, size_t expected, DWORD patienceMs) {
    Exchange_Result result;
    std::atomic<bool> writerDone{false}, writerFailed{false};
    const DWORD start = ::GetTickCount();
    std::thread writer([&] {
        if (Fails([&] {
                for (size_t sent = 0; sent < data.size();) {
                    const int piece = static_cast<int>(std::min<size_t>(8192, data.size() - sent));
                    const int taken = comm.Send(data.data() + sent, piece, patienceMs);
                    if (taken <= 0) EXC_THROW(new Exc_Communication_Error);
                    sent += static_cast<size_t>(taken);
                }
                result.flushed = comm.Flush(patienceMs);
            }))
            writerFailed = true;
        writerDone = true;
    });
    std::vector<BYTE> buffer(16384);
    const bool readerFailed = Fails([&] {
        // Receiving everything expected is not enough to stop: the loop also serves the Comm until
        // the writer is done. With expected = 0 it runs for the writer's sake alone.
        while ((result.received.size() < expected || !writerDone) && ::GetTickCount() - start < patienceMs) {
            const int n = comm.Receive(buffer.data(), static_cast<int>(buffer.size()), 50, 10);
            result.received.insert(result.received.end(), buffer.begin(), buffer.begin() + n);
        }
    });
    // The writer is still busy here only if time ran out or receiving failed; the abort is
    // requested before the join, which has no time limit of its own.
    if (!writerDone) comm.AbortWrite();
    writer.join();
    // Running out of time in the receive loop sets no failure by itself, so the caller must also
    // compare the received bytes with what it expected.
    result.failed = readerFailed || writerFailed;
    return result;
}

}  // namespace kv_test
