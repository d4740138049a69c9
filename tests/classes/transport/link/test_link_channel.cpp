/*
 * Drives a LinkChannel from both ends, with the test in the role of the link. What Write and
 * WriteRecord queue is collected with TakeNextPacket, and what Deliver passes in is collected with
 * Read. Each direction holds about 256 KB before its producer has to wait, so the blocking cases
 * run one side on a thread of its own and join it before looking at its result. NotingOwner counts
 * the requests for a sending turn and takes the channel back once its last user has let go.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/transport/link/link_channel.h"
#include "gfc_test_support.h"
#include "link_channel_test_support.h"
#include "support/wait.h"

using kv_test::ChannelHandle;
using kv_test::NotingOwner;
using kv_test::ThrowsOwn;

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Byte i is (i * 13 + 1) modulo 256, so the text starts 1, 14, 27. As 13 is odd, any 256 bytes in
// a row contain each value once, and a few missing or repeated bytes shift everything behind them.
std::string Pattern(int length) {
    std::string text(length, '\0');
    for (int i = 0; i < length; ++i) text[i] = static_cast<char>((i * 13 + 1) & 0xFF);
    return text;
}

// The caller owns the packet until a Deliver accepts it.
LinkPacket* PacketOf(const std::string& data) {
    LinkPacket* packet = new LinkPacket(2);
    packet->Append(data.data(), static_cast<int>(data.size()));
    return packet;
}

}  // namespace

TEST(LinkChannel, AWriteIsCutIntoPacketsOfAtMost2048Bytes) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    const std::string data = Pattern(5000);
    EXPECT_EQ(5000, channel->Write(data.data(), 5000, 1000));
    // Three packets are queued, but the channel asks for one turn only; the sender keeps going
    // until the queue is empty.
    EXPECT_EQ(1, owner.scheduled.load());
    EXPECT_TRUE(channel->IsScheduled());

    std::string sent;
    std::vector<int> lengths;
    // A packet taken belongs to the taker, who deletes it. The null that ends the loop also ends
    // the channel's turn.
    while (LinkPacket* packet = channel->TakeNextPacket()) {
        lengths.push_back(packet->GetLength());
        sent.append(reinterpret_cast<const char*>(packet->GetPayload().GetData()), packet->GetLength());
        delete packet;
    }
    EXPECT_EQ((std::vector<int>{2048, 2048, 904}), lengths);
    EXPECT_EQ(data, sent);
    // An empty queue ends the channel's turn; the next write asks for a new one.
    EXPECT_FALSE(channel->IsScheduled());
    EXPECT_EQ(0, channel->GetBytesOutstanding());
    channel->Write("x", 1, 0);
    EXPECT_EQ(2, owner.scheduled.load());
}

// The first packet has plenty of room after "abc", yet the record is not appended to it, and the
// second record does not join the first. The receiver can therefore treat a packet as one whole
// record.
TEST(LinkChannel, ARecordStartsAPacketOfItsOwn) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    channel->Write("abc", 3, 0);
    channel->WriteRecord("C 2 Chat", 8, 0);
    channel->WriteRecord("c 3 Files", 9, 0);
    std::vector<std::string> packets;
    while (LinkPacket* packet = channel->TakeNextPacket()) {
        packets.emplace_back(reinterpret_cast<const char*>(packet->GetPayload().GetData()), packet->GetLength());
        delete packet;
    }
    EXPECT_EQ((std::vector<std::string>{"abc", "C 2 Chat", "c 3 Files"}), packets);
}

TEST(LinkChannel, AHeldChannelQueuesAndIsScheduledWhenReleased) {
    NotingOwner owner;
    // Made directly, because ChannelHandle releases the hold at once and a new channel starts out
    // held.
    LinkChannel* channel = new LinkChannel(&owner, "Held");
    channel->AddRef();
    EXPECT_TRUE(channel->IsHeld());
    EXPECT_EQ(4, channel->Write("data", 4, 0));
    EXPECT_EQ(0, owner.scheduled.load());
    channel->SetHold(false);
    EXPECT_EQ(1, owner.scheduled.load());
    // The released channel already has its ticket: another write adds none.
    channel->Write("more", 4, 0);
    EXPECT_EQ(1, owner.scheduled.load());
    // The user's only reference goes here; the owner then drops the one the channel was created
    // with, which deletes it.
    channel->Release();
}

TEST(LinkChannel, AWriterBlocksAtTheWindowAndResumesWhenTheSenderTakesData) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    const std::string data = Pattern(800000);
    std::atomic<int> written{-1};
    // The value stays -1 until Write returns, so it also tells whether the writer is still at
    // work.
    std::thread writer([&] { written = channel->Write(data.data(), 800000, 20000); });

    std::string sent;
    int mostOutstanding = 0;
    // Nothing is taken before the window is full, which makes sure that the writer really reaches
    // the limit.
    ASSERT_TRUE(kv_test::WaitUntil([&] { return channel->GetBytesOutstanding() >= LinkChannel::SendWindow; }));
    const Clock::time_point start = Clock::now();
    while (sent.size() < data.size() && MillisecondsSince(start) < 20000) {
        mostOutstanding = std::max(mostOutstanding, channel->GetBytesOutstanding());
        if (LinkPacket* packet = channel->TakeNextPacket()) {
            sent.append(reinterpret_cast<const char*>(packet->GetPayload().GetData()), packet->GetLength());
            delete packet;
        } else if (written >= 0) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    writer.join();
    EXPECT_EQ(800000, written);
    EXPECT_EQ(data, sent);
    // The window is tested before each append: a packet's worth may pass it, no more.
    EXPECT_LE(mostOutstanding, LinkChannel::SendWindow + LinkPacket::MaxPayload - 1);
}

// A write longer than the window waits with the rest of its data on offer; the sender tops
// the window up from it packet by packet. A write that times out meanwhile returns exactly
// what the channel took of it: the window's worth plus what was sent, and that prefix is
// what the sender finds, nothing of the rest.
TEST(LinkChannel, AWriteThatTimesOutAtTheWindowReturnsWhatTheChannelTookOfIt) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    const std::string data = Pattern(800000);
    std::atomic<int> written{-1};
    std::thread writer([&] { written = channel->Write(data.data(), 800000, 1500); });
    ASSERT_TRUE(kv_test::WaitUntil([&] { return channel->GetBytesOutstanding() >= LinkChannel::SendWindow; }));
    std::string sent;
    // Each round waits for a full window before it takes a packet, so the space of the packet
    // before has been refilled from the waiting write. Three rounds thus draw exactly three
    // packets' worth out of the remaining data.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(kv_test::WaitUntil([&] { return channel->GetBytesOutstanding() >= LinkChannel::SendWindow; }));
        std::unique_ptr<LinkPacket> packet(channel->TakeNextPacket());
        ASSERT_TRUE(packet);
        sent.append(reinterpret_cast<const char*>(packet->GetPayload().GetData()), packet->GetLength());
    }
    writer.join();
    // 262144 + 3 * 2048 = 268288 bytes. A caller that wants to go on after a time-out continues
    // from this offset.
    EXPECT_EQ(LinkChannel::SendWindow + 3 * LinkPacket::MaxPayload, written.load());
    // The writer has returned by now, so its buffer must no longer be drawn on; what is left is
    // only what the channel had already taken.
    while (LinkPacket* packet = channel->TakeNextPacket()) {
        sent.append(reinterpret_cast<const char*>(packet->GetPayload().GetData()), packet->GetLength());
        delete packet;
    }
    EXPECT_EQ(data.substr(0, written.load()), sent);
}

TEST(LinkChannel, AFullWindowEndsAWriteAtItsTimeOut) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    const std::string data = Pattern(LinkChannel::SendWindow);
    // Exactly a window's worth is accepted without any wait. The single byte after it is the first
    // to find no room.
    ASSERT_EQ(LinkChannel::SendWindow, channel->Write(data.data(), LinkChannel::SendWindow, 0));
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(0, channel->Write("x", 1, 200));
    // The bound lies 50 ms below the time-out, so a wait that ends a little early still passes,
    // while a write that gives up at once does not.
    EXPECT_GE(MillisecondsSince(start), 150);
}

TEST(LinkChannel, ADeliveryWaitsForRoomUntilTheReaderTakesData) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    // 256 KB buffered (128 full packets) still take one more packet; past that a delivery
    // waits.
    for (int i = 0; i < 128; ++i) ASSERT_TRUE(channel->Deliver(PacketOf(Pattern(2048)), 0));
    // Room is tested before a packet is added: 128 * 2048 = 262144 bytes still let the 129th in,
    // which makes 264192.
    ASSERT_TRUE(channel->Deliver(PacketOf(Pattern(2048)), 0));
    EXPECT_EQ(264192, channel->GetBytesBuffered());
    LinkPacket* extra = PacketOf("late");
    // A refused packet stays with the caller, which is why the same one can be delivered again
    // below.
    EXPECT_FALSE(channel->Deliver(extra, 50));

    bool delivered = false;
    std::thread receiver([&] { delivered = channel->Deliver(extra, 20000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string taken(4096, '\0');
    // Leaves 264192 - 4096 = 260096 bytes, which is under the limit, so the waiting delivery can
    // go ahead.
    EXPECT_EQ(4096, channel->Read(&taken[0], 4096, 0, 0));
    receiver.join();
    // A plain bool is enough here, since it is read only after the join.
    EXPECT_TRUE(delivered);
    EXPECT_EQ(264192 - 4096 + 4, channel->GetBytesBuffered());
}

TEST(LinkChannel, AReadReturnsWhatCameOnceTheInterPacketWaitPasses) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    const std::string data = Pattern(30);
    channel->Deliver(PacketOf(data), 0);
    std::string read(100, '\0');
    const Clock::time_point start = Clock::now();
    // The third argument is the whole time-out, the fourth the wait between packets. The 30 bytes
    // are already there and 70 are missing, so the read ends as soon as 10 ms pass without more
    // data.
    EXPECT_EQ(30, channel->Read(&read[0], 100, 20000, 10));
    // Far less than the whole time-out.
    EXPECT_LT(MillisecondsSince(start), 5000);
    EXPECT_EQ(data, read.substr(0, 30));
    EXPECT_EQ(0, channel->GetBytesBuffered());

    // Nothing buffered: the read gives up after its time-out with nothing.
    EXPECT_EQ(0, channel->Read(&read[0], 100, 30, 10));
}

// A read that waits on an empty channel takes deliveries straight into its own buffer; what
// does not fit stays buffered for the next read, in order.
TEST(LinkChannel, AWaitingReadTakesWhatFitsAndTheRestStaysBuffered) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    const std::string data = Pattern(4096);
    std::string read(3000, '\0');
    std::atomic<int> got{-1};
    // With an inter-packet wait of 0 the read does not settle for the first packet but goes on for
    // all 3000 bytes: 2048 from the first and 952 from the second, which leaves 1096.
    std::thread reader([&] { got = channel->Read(&read[0], 3000, 20000, 0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(channel->Deliver(PacketOf(data.substr(0, 2048)), 0));
    ASSERT_TRUE(channel->Deliver(PacketOf(data.substr(2048)), 0));
    reader.join();
    EXPECT_EQ(3000, got.load());
    EXPECT_EQ(data.substr(0, 3000), read);
    EXPECT_EQ(4096 - 3000, channel->GetBytesBuffered());
    std::string rest(2000, '\0');
    EXPECT_EQ(4096 - 3000, channel->Read(&rest[0], 2000, 0, 0));
    EXPECT_EQ(data.substr(3000), rest.substr(0, 4096 - 3000));
}

// A read with an inter-packet wait hears of its first bytes at once and then gathers what
// follows until the data pauses, well before its whole time-out.
TEST(LinkChannel, AWaitingReadGathersPacketsUntilTheyPause) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    const std::string data = Pattern(300);
    std::string read(100000, '\0');
    std::atomic<int> got{-1};
    // The request is far larger than the 300 bytes to come, so only the pause of one second after
    // the last packet can end it early. The bound of ten seconds tells this from waiting out the
    // full twenty.
    std::thread reader([&] { got = channel->Read(&read[0], 100000, 20000, 1000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(channel->Deliver(PacketOf(data.substr(i * 100, 100)), 0));
    reader.join();
    EXPECT_LT(MillisecondsSince(start), 10000);
    EXPECT_EQ(300, got.load());
    EXPECT_EQ(data, read.substr(0, 300));
    EXPECT_EQ(0, channel->GetBytesBuffered());
}

TEST(LinkChannel, BufferedDataIsStillReadAfterTheChannelClosed) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    channel->Deliver(PacketOf("0123456789"), 0);
    channel->SetOpen(false);
    char read[20] = {};
    // The close does not cut off data that had already arrived. Ten of the twenty bytes asked for
    // are returned, and only the next read, which finds nothing, reports the closed channel by
    // throwing.
    EXPECT_EQ(10, channel->Read(read, 20, 1000, 0));
    EXPECT_EQ("0123456789", std::string(read, 10));
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { channel->Read(read, 20, 1000, 0); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { channel->Write("x", 1, 0); }));
}

TEST(LinkChannel, AbortsAndACloseReleaseBlockedReadersAndWriters) {
    enum class Release { AbortRead, AbortWrite, Close };
    for (Release how : {Release::AbortRead, Release::AbortWrite, Release::Close}) {
        SCOPED_TRACE(static_cast<int>(how));
        NotingOwner owner;
        ChannelHandle channel(&owner);
        const std::string full = Pattern(LinkChannel::SendWindow);
        // Fills the send window while the receive side stays empty, so in every round both the
        // reader and the writer have something to wait for.
        channel->Write(full.data(), LinkChannel::SendWindow, 0);

        std::atomic<int> readResult{-1}, writeResult{-1};
        std::atomic<bool> readThrew{false}, readDone{false}, writeDone{false};
        std::thread reader([&] {
            char byte;
            try {
                readResult = channel->Read(&byte, 1, 20000, 0);
            } catch (Exc_Communication_Error* e) {
                e->Delete();
                readThrew = true;
            }
            // Set last and on both paths, after the result is stored, so whoever sees the flag can
            // rely on the result.
            readDone = true;
        });
        std::thread writer([&] {
            try {
                writeResult = channel->Write("more", 4, 20000);
            } catch (Exc_Communication_Error* e) {
                // A writer that starts only after the close is refused at once: nothing written.
                e->Delete();
                writeResult = 0;
            }
            writeDone = true;
        });
        // An abort wakes only a reader or writer already waiting (each clears its flag when it
        // starts), and a loaded machine may start the threads late: abort again until the
        // thread has returned.
        auto abortUntilDone = [](const std::atomic<bool>& done, const std::function<void()>& abort) {
            kv_test::WaitUntil(
                [&] {
                    if (done) return true;
                    abort();
                    return false;
                },
                5000);
        };
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

        const Clock::time_point start = Clock::now();
        // The other thread is still blocked after the first join and needs its own abort; without
        // that its join would last until the time-out of 20 seconds.
        if (how == Release::AbortRead) {
            abortUntilDone(readDone, [&] { channel->AbortRead(); });
            reader.join();
            EXPECT_EQ(0, readResult.load());
            abortUntilDone(writeDone, [&] { channel->AbortWrite(); });
            writer.join();
        } else if (how == Release::AbortWrite) {
            abortUntilDone(writeDone, [&] { channel->AbortWrite(); });
            writer.join();
            EXPECT_EQ(0, writeResult.load());
            abortUntilDone(readDone, [&] { channel->AbortRead(); });
            reader.join();
        } else {
            // One close has to free both threads, and they learn of it differently: the reader
            // gets an exception, while the waiting writer returns the count it got through, here
            // 0. Unlike an abort it needs no repeating, since a thread that starts late finds the
            // channel closed.
            channel->SetOpen(false);
            reader.join();
            writer.join();
            EXPECT_TRUE(readThrew.load());
            EXPECT_EQ(0, writeResult.load());
        }
        EXPECT_LT(MillisecondsSince(start), 5000);
    }
}

TEST(LinkChannel, AbortReadDropsWhatIsBuffered) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    channel->Deliver(PacketOf("dropped"), 0);
    channel->AbortRead();
    EXPECT_EQ(0, channel->GetBytesBuffered());
    char byte;
    // Returns 0 instead of throwing: the abort empties the receive side but leaves the channel
    // open.
    EXPECT_EQ(0, channel->Read(&byte, 1, 0, 0));
}

TEST(LinkChannel, TheLastUserReleaseHandsTheChannelBackToTheLink) {
    NotingOwner owner;
    bool deleted = false;
    LinkChannel* channel = new kv_test::WatchedChannel(&owner, "Watched", &deleted);
    // The first AddRef already returns 2, because the channel is created with one reference that
    // stands for the link's table.
    EXPECT_EQ(2, channel->AddRef());
    EXPECT_EQ(3, channel->AddRef());
    EXPECT_EQ(2, channel->Release());
    EXPECT_EQ(0, owner.removed.load());
    // Only the table's reference is left after this, so the channel calls RemoveChannel on its
    // owner, and the release made there deletes it. The channel must not be touched afterwards.
    channel->Release();
    EXPECT_EQ(1, owner.removed.load());
    EXPECT_TRUE(deleted);
}

TEST(LinkChannel, AChannelOfNoLinkClosesAndGoesWithItsLastUser) {
    bool deleted = false;
    // Without an owner there is nobody to give back the reference the channel was created with, so
    // the last user's Release has to account for it too. The undelivered packet must not keep the
    // channel alive.
    LinkChannel* channel = new kv_test::WatchedChannel(nullptr, "Alone", &deleted);
    channel->AddRef();
    channel->Deliver(PacketOf("left behind"), 0);
    channel->Release();
    EXPECT_TRUE(deleted);
}

TEST(LinkChannel, NullArgumentsAreRefused) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { channel->Write(nullptr, 1, 0); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { channel->WriteRecord(nullptr, 1, 0); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { channel->Read(nullptr, 1, 0, 0); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { channel->Deliver(nullptr, 0); }));
    // A priority of 0 is raised to 1.
    channel->SetPriority(0);
    EXPECT_EQ(1, channel->GetPriority());
}

// The data is three windows long (3 * 262144 = 786432), so neither side can finish in one go. It
// travels from the writer through the first channel, is carried over by the receiver thread as the
// link would do it, and is read from the second channel here.
TEST(LinkChannel, WritesAndReadsLongerThanTheWindowKeepMovingWithoutWaitingOutTheirTimeOuts) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    const std::string data = Pattern(786432);
    // A writer at the full window has asked for its turn before it waits.
    std::atomic<int> written{-1};
    std::thread writer([&] { written = channel->Write(data.data(), 786432, 20000); });
    ASSERT_TRUE(kv_test::WaitUntil([&] { return channel->GetBytesOutstanding() >= LinkChannel::SendWindow; }));
    // The window fills a moment before the writer asks for its turn.
    EXPECT_TRUE(kv_test::WaitUntil([&] { return owner.scheduled.load() == 1; }));
    // The writer is still inside Write: two thirds of its data have not found room yet.
    EXPECT_EQ(-1, written.load());

    // A reader asking for more than the window frees room packet by packet, so the
    // deliveries that fill its request are not stuck behind it.
    NotingOwner otherOwner;
    ChannelHandle receiving(&otherOwner);
    std::atomic<bool> delivered{true};
    std::thread receiver([&] {
        int moved = 0;
        // The loop counts bytes because a null packet does not mean the end; the writer may just
        // not have refilled the queue yet.
        while (moved < 786432) {
            LinkPacket* packet = channel->TakeNextPacket();
            if (!packet) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            moved += packet->GetLength();
            // An accepted packet belongs to the receiving channel; one that is refused has to be
            // deleted here.
            if (!receiving->Deliver(packet, 20000)) {
                delete packet;
                delivered = false;
                return;
            }
        }
    });
    std::string read(786432, '\0');
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(786432, receiving->Read(&read[0], 786432, 20000, 0));
    // Each wait has a time-out of 20 seconds, so finishing within ten shows that no side sat one
    // out before it moved on.
    EXPECT_LT(MillisecondsSince(start), 10000);
    writer.join();
    receiver.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(786432, written.load());
    EXPECT_EQ(data, read);
}
