/*
 * Carries bytes between two in-process devices over two one-way queues, each damaging what is
 * written into it. A device's Write goes to its outgoing Direction, which damages the bytes once
 * and queues them with the time they become readable. The opposite device's Read waits on the same
 * Direction until the front chunk is due, the time-out passes or the read is aborted. Fake_Line
 * creates both directions and hands them crosswise to its ends. One mutex per direction covers the
 * queue, the random generator and the counts, so reader and writer may be on different threads.
 */
#include "support/comm_fake_line.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>

namespace kv_test {

using Clock = std::chrono::steady_clock;

class Fake_Line::Direction {
public:
    Direction(const Line_Damage& damage, std::uint32_t seed) : m_damage(damage), m_random(seed) {}

    void Write(const BYTE* data, int length) {
        std::lock_guard<std::mutex> hold(m_lock);
        // Counting and recording come before the check for a dead line, so writes that are then
        // dropped still show in both.
        m_counts.bytesWritten += length;
        ++m_counts.writes;
        if (m_recording) m_recorded.insert(m_recorded.end(), data, data + length);
        if (m_dead) return;
        Chunk chunk{std::vector<BYTE>(data, data + length), Clock::now()};
        const bool damaged = Damage(chunk);
        if (damaged) ++m_counts.damagedWrites;
        // Ready times never decrease along the queue, so Read need only look at the front: a chunk
        // written at 1 ms behind one due at 3 ms becomes due at 3 ms as well.
        if (!m_chunks.empty()) chunk.ready = std::max(chunk.ready, m_chunks.back().ready);
        // A write that lost all its bytes is not queued. Queued chunks are therefore never empty,
        // and Take relies on that to make progress.
        if (!chunk.bytes.empty()) m_chunks.push_back(std::move(chunk));
        m_arrived.notify_all();
    }

    int Read(BYTE* buffer, int length, DWORD timeoutMs) {
        std::unique_lock<std::mutex> hold(m_lock);
        ++m_reads;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // The request stays set until a read uses it up, so an abort that arrives between two
            // reads ends the next one at once, even if data is waiting.
            if (m_abortRead) {
                m_abortRead = false;
                return 0;
            }
            const Clock::time_point now = Clock::now();
            // Data is looked for before the deadline is tested, so a time-out of 0 still returns
            // bytes that are already due.
            if (!m_chunks.empty() && m_chunks.front().ready <= now) return Take(buffer, length, now);
            if (now >= deadline) return 0;
            Clock::time_point until = deadline;
            // Sleeps to the deadline or to the moment the front chunk falls due, whichever is
            // earlier. No notification comes when a delay runs out, and after any wake-up the loop
            // checks everything again.
            if (!m_chunks.empty()) until = std::min(until, m_chunks.front().ready);
            m_arrived.wait_until(hold, until);
        }
    }

    void AbortRead() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_abortRead = true;
        m_arrived.notify_all();
    }
    void SetDead(bool dead) {
        std::lock_guard<std::mutex> hold(m_lock);
        // Affects later writes only; bytes already queued can still be read.
        m_dead = dead;
    }
    void Record() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_recording = true;
    }
    std::vector<BYTE> Recorded() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_recorded;
    }
    Line_Counts Counts() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_counts;
    }
    long long Reads() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_reads;
    }

private:
    struct Chunk {
        std::vector<BYTE> bytes;
        Clock::time_point ready;
    };

    // The draw lies in [0, 1), so a probability of 1 always happens, while 0 never does and takes
    // no number from the generator.
    bool Happens(double probability) { return probability > 0 && std::uniform_real_distribution<double>(0, 1)(m_random) < probability; }
    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(m_random() % n); }

    // Applies the damage this write suffers; true when it suffered any.
    bool Damage(Chunk& chunk) {
        std::vector<BYTE>& b = chunk.bytes;
        bool damaged = false;
        if (Happens(m_damage.loss) && !b.empty()) {
            const size_t at = Below(b.size());
            // The run starts at a random byte and is at least one byte long. For 10 bytes and at =
            // 4 it covers 1 to 6 bytes; with at = 0 it can cover the whole write.
            b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 1 + Below(b.size() - at)));
            damaged = true;
        }
        if (Happens(m_damage.corruption) && !b.empty()) {
            // The mask is 1 to 255, never 0, so the chosen byte is sure to change.
            b[Below(b.size())] ^= static_cast<BYTE>(1 + Below(255));
            damaged = true;
        }
        if (Happens(m_damage.duplication) && !b.empty()) {
            const size_t at = Below(b.size());
            // The run is copied out first because a vector can't insert a range of its own
            // elements into itself.
            const std::vector<BYTE> run(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 1 + Below(b.size() - at)));
            b.insert(b.begin() + static_cast<long>(at), run.begin(), run.end());
            damaged = true;
        }
        if (Happens(m_damage.flowControl)) {
            static const BYTE kFlowControl[] = {0x11, 0x13, 0x91, 0x93};
            // The size + 1 allows a place after the last byte, and also makes this work on a write
            // that has just lost everything.
            b.insert(b.begin() + static_cast<long>(Below(b.size() + 1)), kFlowControl[Below(4)]);
            damaged = true;
        }
        // A delay alone is not reported as damage, so damagedWrites leaves it out. The default
        // limit of 3 gives 1, 2 or 3 ms.
        if (Happens(m_damage.delay))
            chunk.ready += std::chrono::milliseconds(1 + Below(std::max<DWORD>(m_damage.longestDelayMs, 1)));
        return damaged;
    }

    int Take(BYTE* buffer, int length, Clock::time_point now) {
        int available = 0;
        for (const Chunk& c : m_chunks) {
            if (c.ready > now) break;
            available += static_cast<int>(c.bytes.size());
        }
        int wanted = std::min(length, available);
        // Hands out at least one byte, so a split read is never mistaken for a time-out.
        if (m_damage.splitReads && wanted > 1) wanted = 1 + static_cast<int>(Below(static_cast<size_t>(wanted)));
        int taken = 0;
        // One read may span several chunks: with 5 and 8 bytes queued and 7 wanted, the first
        // chunk is used up and removed, and 6 bytes remain of the second.
        while (taken < wanted) {
            std::vector<BYTE>& front = m_chunks.front().bytes;
            const int n = std::min(wanted - taken, static_cast<int>(front.size()));
            std::copy(front.begin(), front.begin() + n, buffer + taken);
            front.erase(front.begin(), front.begin() + n);
            if (front.empty()) m_chunks.pop_front();
            taken += n;
        }
        return taken;
    }

    const Line_Damage m_damage;
    // With splitReads on, reads draw from this generator too, so the damage then depends on how
    // reads and writes interleave and not on the seed alone.
    std::mt19937 m_random;
    std::mutex m_lock;  // guards everything below
    std::condition_variable m_arrived;
    std::deque<Chunk> m_chunks;
    bool m_abortRead = false;
    bool m_dead = false;
    bool m_recording = false;
    std::vector<BYTE> m_recorded;
    Line_Counts m_counts;
    long long m_reads = 0;
};

namespace {

class Fake_Line_End : public Comm_Base {
public:
    Fake_Line_End(std::shared_ptr<Fake_Line::Direction> in, std::shared_ptr<Fake_Line::Direction> out)
        : m_in(std::move(in)), m_out(std::move(out)) {}
    // Only the flag changes; reads and writes go on working afterwards.
    void Detach() override { m_attached = false; }
    bool AbortRead() override {
        m_in->AbortRead();
        return true;
    }
    int Read(BYTE* buffer, int length, DWORD timeout, DWORD) override { return m_in->Read(buffer, length, timeout); }
    // Write queues its bytes without waiting for the reader, so there is no pending write to abort
    // or wait for.
    bool AbortWrite() override { return true; }
    bool WaitForSendComplete(DWORD) override { return true; }
    // Reports the full length even when bytes were lost or the line is dead; the sender gets no
    // hint of the damage.
    int Write(const BYTE* data, int length, DWORD) override {
        m_out->Write(data, length);
        return length;
    }
    bool IsAttached() override { return m_attached; }
    bool IsReliable() override { return false; }
    bool HasLineError() override { return false; }

private:
    std::shared_ptr<Fake_Line::Direction> m_in, m_out;
    std::atomic<bool> m_attached{true};
};

}  // namespace

Fake_Line::Fake_Line(const Line_Damage& damage, std::uint32_t seed) {
    m_directions[0] = std::make_shared<Direction>(damage, seed);
    // A different seed keeps the two directions from being damaged in the same pattern.
    m_directions[1] = std::make_shared<Direction>(damage, seed ^ 0x9E3779B9u);
}

Fake_Line::~Fake_Line() = default;

// End 0 reads from direction 1 and writes to direction 0, and end 1 the reverse. The index is not
// checked, so it must be 0 or 1.
Comm_Base* Fake_Line::NewEnd(int end) { return new Fake_Line_End(m_directions[1 - end], m_directions[end]); }

void Fake_Line::SetDead(int fromEnd, bool dead) { m_directions[fromEnd]->SetDead(dead); }
void Fake_Line::Record(int fromEnd) { m_directions[fromEnd]->Record(); }
std::vector<BYTE> Fake_Line::Recorded(int fromEnd) const { return m_directions[fromEnd]->Recorded(); }
Line_Counts Fake_Line::Counts(int fromEnd) const { return m_directions[fromEnd]->Counts(); }
long long Fake_Line::Reads(int atEnd) const { return m_directions[1 - atEnd]->Reads(); }

}  // namespace kv_test
