// Two processes of ours with a link between them: this program answers on a loopback port, a
// second copy of it (a disabled peer test) calls, both encrypt their connection streams with
// RC4 and start a link whose first bids tie. Each test compares what crossed; the peer
// checks its own side and reports through its exit code.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/base/utl_copy_count.h"
#include "classes/transport/link/request_channel.h"
#include "classes/transport/link/request_task.h"
#include "classes/win32/transport/link/thd_request_reader.h"
#include "gfc_test_support.h"
#include "link_mux_test_support.h"
#include "link_session.h"
#include "request_test_support.h"
#include "support/message_pump.h"
#include "support/peer_process.h"

using namespace kv_test;

namespace {

// Problems found on helper threads, reported on the test's own thread.
struct Problems {
    std::mutex lock;
    std::vector<std::string> list;
    void Add(const std::string& problem) {
        std::lock_guard<std::mutex> hold(lock);
        list.push_back(problem);
    }
    ::testing::AssertionResult None() {
        if (list.empty()) return ::testing::AssertionSuccess();
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        for (const std::string& problem : list) failure << problem << "\n";
        return failure;
    }
};

// The peer waits for the answering end to stop its link and hang up: its threads end by
// themselves and its channels close.
::testing::AssertionResult ThreadsEndWhenTheOtherEndStops(Link_Session& session, DWORD patienceMs = 30000) {
    const bool ended = PumpUntil([&] { return session.link.WaitForThreadsToEnd(0); }, patienceMs);
    if (!ended) return ::testing::AssertionFailure() << "the link's threads still run";
    if (session.link.IsUsable()) return ::testing::AssertionFailure() << "the link is still usable";
    return ::testing::AssertionSuccess();
}

// ---- Ten channels opened from both ends at once ---------------------------------------------

const int kTenChannels = 10;

// Each of ten threads opens its channel, tells the other end the number it got and whether
// this end numbers the channels, and checks what the other end told.
void ExchangeTenChannels(Link& link, Problems& problems) {
    std::vector<std::thread> threads;
    for (int i = 0; i < kTenChannels; ++i) {
        threads.emplace_back([&link, &problems, i] {
            const std::string name = "Channel-" + std::to_string(i);
            LinkChannel* channel = OpenBound(link, name.c_str(), 1);
            if (!channel) return problems.Add(name + " was never bound");
            try {
                char mine[16];
                std::snprintf(mine, sizeof mine, "%c %2d", link.IsAssigner() ? 'A' : 'o', link.GetChannelNumber(channel));
                if (!WriteAll(channel, std::string(mine, 4))) problems.Add(name + ": write fell short");
                const std::string theirs = ReadExactly(channel, 4);
                if (theirs.size() != 4 || theirs.substr(1) != std::string(mine + 1, 3))
                    problems.Add(name + ": mine '" + mine + "', theirs '" + theirs + "'");
                else if (theirs[0] == mine[0])
                    problems.Add(name + ": both ends think alike about numbering ('" + theirs + "')");
            } catch (CException* e) {
                problems.Add(name + ": " + e->GetRuntimeClass()->m_lpszClassName);
                e->Delete();
            }
            channel->Release();
        });
    }
    for (std::thread& thread : threads) thread.join();
}

}  // namespace

TEST(LinkProcesses, TheBidPicksOneAssignerAndTenChannelsOpenedFromBothEndsAtOnceGetTheSameNumbers) {
    Answered answered("LinkPeer.DISABLED_OpensTenChannels");
    ASSERT_TRUE(answered.Connect());
    Problems problems;
    EXPECT_TRUE(RunPumping([&] { ExchangeTenChannels(answered.session.link, problems); }));
    EXPECT_TRUE(problems.None());
    EXPECT_GE(answered.session.link.GetBidCount(), 2) << "the first ticks were equal";
    answered.session.End();
    EXPECT_TRUE(answered.PeerPassed());
}

TEST(LinkPeer, DISABLED_OpensTenChannels) {
    CapturedLog log;
    Link_Session session;
    ASSERT_TRUE(session.Call(PeerPort()));
    Problems problems;
    EXPECT_TRUE(RunPumping([&] { ExchangeTenChannels(session.link, problems); }));
    EXPECT_TRUE(problems.None()) << "usable " << session.link.IsUsable() << ", numbers channels "
                                 << session.link.IsAssigner() << ", log: " << log.Text();
    EXPECT_GE(session.link.GetBidCount(), 2);
    EXPECT_TRUE(ThreadsEndWhenTheOtherEndStops(session));
}

// ---- Three busy channels of priorities 1, 2 and 3 -------------------------------------------

namespace {

// 16 MB a channel: large enough that each channel is busy for thousands of packets (so the
// shares settle well within the tolerance) and that the pieces cross every size edge, small
// enough that the 48 MB cross in a few seconds under Wine. Each writer makes its data first
// and hands it all to one write, so its channel stays busy until the last byte: between two
// writes a channel whose writer is busy elsewhere (making its next piece, or waiting for the
// processor on a loaded machine) has nothing queued and is rightly not served, which would
// blur the shares being measured.
const int kBulkBytes = 16 << 20;
const int kPiece = 64 << 10;
const DWORD kBulkWriteTimeoutMs = 80000;

void SendBulk(Link& link, Problems& problems) {
    LinkChannel* channels[3] = {};
    for (int i = 0; i < 3; ++i) {
        channels[i] = OpenBound(link, ("Bulk-" + std::to_string(i + 1)).c_str(), i + 1);
        if (!channels[i]) problems.Add("Bulk-" + std::to_string(i + 1) + " was never bound");
    }
    if (!channels[0] || !channels[1] || !channels[2]) return;
    std::vector<std::string> data(3, std::string(kBulkBytes, '\0'));
    for (int i = 0; i < 3; ++i) FillData(i + 1, 0, reinterpret_cast<unsigned char*>(&data[i][0]), kBulkBytes);
    // The writers start together, so that none has the link to itself for a while first.
    std::promise<void> start;
    std::shared_future<void> started = start.get_future().share();
    std::vector<std::thread> writers;
    for (int i = 0; i < 3; ++i) {
        writers.emplace_back([&, i] {
            started.wait();
            const int written = channels[i]->Write(data[i].data(), kBulkBytes, kBulkWriteTimeoutMs);
            if (written != kBulkBytes)
                problems.Add("Bulk-" + std::to_string(i + 1) + " stalled after " + std::to_string(written));
        });
    }
    start.set_value();
    for (std::thread& writer : writers) writer.join();
    // The other end says when it has all of it.
    if (ReadExactly(channels[0], 4) != "done") problems.Add("no word that everything arrived");
    for (LinkChannel* channel : channels) channel->Release();
}

void ReceiveBulk(Link& link, Problems& problems) {
    LinkChannel* channels[3] = {};
    for (int i = 0; i < 3; ++i) {
        channels[i] = OpenBound(link, ("Bulk-" + std::to_string(i + 1)).c_str(), 1);
        if (!channels[i]) problems.Add("Bulk-" + std::to_string(i + 1) + " was never bound");
    }
    if (!channels[0] || !channels[1] || !channels[2]) return;
    std::atomic<long long> received[3] = {{0}, {0}, {0}};
    // What each channel had when the first one reached a quarter of its data, and when it
    // was done: the shares are taken between the two, while all three were busy, so that
    // one writer starting late on a loaded machine does not count.
    long long whenFirstWasAQuarter[3] = {};
    long long whenFirstEnded[3] = {};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&, i] {
            std::string piece(kPiece, '\0'), expected(kPiece, '\0');
            long long total = 0;
            try {
                while (total < kBulkBytes) {
                    const int n = channels[i]->Read(&piece[0], kPiece, 10000, 20);
                    if (n <= 0) return problems.Add("Bulk-" + std::to_string(i + 1) + " stalled at " + std::to_string(total));
                    FillData(i + 1, total, reinterpret_cast<unsigned char*>(&expected[0]), n);
                    if (piece.compare(0, n, expected, 0, n) != 0)
                        return problems.Add("Bulk-" + std::to_string(i + 1) + " differs after " + std::to_string(total));
                    total += n;
                    const long long before = received[i].exchange(total);
                    if (i == 0 && before < kBulkBytes / 4 && total >= kBulkBytes / 4)
                        for (int j = 0; j < 3; ++j) whenFirstWasAQuarter[j] = received[j];
                    if (i == 0 && total >= kBulkBytes)
                        for (int j = 0; j < 3; ++j) whenFirstEnded[j] = received[j];
                }
            } catch (CException* e) {
                problems.Add(std::string("Bulk read threw ") + e->GetRuntimeClass()->m_lpszClassName);
                e->Delete();
            }
        });
    }
    for (std::thread& reader : readers) reader.join();
    // While all three were busy the sender served them in proportion to 1, 1/2 and 1/3.
    auto share = [&](int j) {
        const double first = static_cast<double>(whenFirstEnded[0] - whenFirstWasAQuarter[0]);
        return static_cast<double>(whenFirstEnded[j] - whenFirstWasAQuarter[j]) / first;
    };
    const double second = share(1);
    const double third = share(2);
    if (second < 0.42 || second > 0.58 || third < 0.27 || third > 0.40)
        problems.Add("shares while the first channel sent its last three quarters: " + std::to_string(second) +
                     " and " + std::to_string(third) + " of it, expected 0.50 and 0.33");
    if (!WriteAll(channels[0], "done")) problems.Add("could not say done");
    for (LinkChannel* channel : channels) channel->Release();
}

}  // namespace

TEST(LinkProcesses, SixteenMegabytesOnEachOfThreeChannelsArriveIntactSharedByPriority) {
    Answered answered("LinkPeer.DISABLED_ReceivesThreeBusyChannels");
    ASSERT_TRUE(answered.Connect());
    Problems problems;
    EXPECT_TRUE(RunPumping([&] { SendBulk(answered.session.link, problems); }, 90000));
    EXPECT_TRUE(problems.None());
    answered.session.End();
    EXPECT_TRUE(answered.PeerPassed());
}

TEST(LinkPeer, DISABLED_ReceivesThreeBusyChannels) {
    Link_Session session;
    ASSERT_TRUE(session.Call(PeerPort()));
    Problems problems;
    EXPECT_TRUE(RunPumping([&] { ReceiveBulk(session.link, problems); }, 90000));
    EXPECT_TRUE(problems.None());
    EXPECT_TRUE(ThreadsEndWhenTheOtherEndStops(session));
}

// ---- Copies on the sending side ----------------------------------------------------------------

namespace {

const int kCopiedBytes = 1 << 20;
const char kCopiesChannel[] = "Copies";

std::string CopiedData() {
    std::string data(kCopiedBytes, '\0');
    FillData(5, 0, reinterpret_cast<unsigned char*>(&data[0]), kCopiedBytes);
    return data;
}

}  // namespace

// A megabyte written on a channel is copied twice in this process on its way to the
// connection: into the channel's packets and into the send block, from which the telnet
// device sends it. Packet headers and the link's own packets add a little to the send block;
// nothing of a file's chain is copied.
TEST(LinkProcesses, AWriteOnAChannelIsCopiedIntoPacketsAndIntoTheSendBlockOnceEach) {
    Answered answered("LinkPeer.DISABLED_ReadsTheCopiedMegabyte");
    ASSERT_TRUE(answered.Connect());
    Problems problems;
    const std::string data = CopiedData();
    EXPECT_TRUE(RunPumping([&] {
        LinkChannel* channel = OpenBound(answered.session.link, kCopiesChannel, 1);
        if (!channel) return problems.Add("the channel was never bound");
        Utl_Copy_Count::Start();
        if (!WriteAll(channel, data)) problems.Add("the write fell short");
        // The peer answers once it has read it all: every byte has been through the wire.
        if (ReadExactly(channel, 4) != "read") problems.Add("the peer did not read it all");
        Utl_Copy_Count::Stop();
        channel->Release();
    }));
    EXPECT_TRUE(problems.None());
    const unsigned long long bytes = kCopiedBytes;
    // 3 header bytes to a packet of 2048, and room for the link's own few packets.
    const unsigned long long headers = 3 * (bytes / 2048) + 1024;
    const struct {
        Utl_Copy_Count::Place place;
        unsigned long long least;
        unsigned long long most;
    } cases[] = {{Utl_Copy_Count::FileBlock, 0, 0},
                 {Utl_Copy_Count::Compressed, 0, 0},
                 {Utl_Copy_Count::ChannelPacket, bytes, bytes},
                 {Utl_Copy_Count::SendBlock, bytes, bytes + headers}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Utl_Copy_Count::Name(c.place));
        EXPECT_GE(Utl_Copy_Count::Bytes(c.place), c.least);
        EXPECT_LE(Utl_Copy_Count::Bytes(c.place), c.most);
    }
    EXPECT_LE(Utl_Copy_Count::Total(), 2 * bytes + headers) << "no copy at any other place";
    answered.session.End();
    EXPECT_TRUE(answered.PeerPassed());
}

TEST(LinkPeer, DISABLED_ReadsTheCopiedMegabyte) {
    Link_Session session;
    ASSERT_TRUE(session.Call(PeerPort()));
    Problems problems;
    EXPECT_TRUE(RunPumping([&] {
        LinkChannel* channel = OpenBound(session.link, kCopiesChannel, 1);
        if (!channel) return problems.Add("the channel was never bound");
        if (ReadExactly(channel, kCopiedBytes) != CopiedData()) problems.Add("the megabyte did not arrive intact");
        else if (!WriteAll(channel, "read")) problems.Add("could not say read");
        channel->Release();
    }));
    EXPECT_TRUE(problems.None());
    EXPECT_TRUE(ThreadsEndWhenTheOtherEndStops(session));
}

// ---- Requests ---------------------------------------------------------------------------------

namespace {

// A request channel that records the test requests it ran and the failures it answered.
class Recording_Request_Channel : public Request_Channel, public Test_Request_Sink {
public:
    void Ran(const Test_Number_Request& request) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_ran.push_back(request.m_number);
    }
    void SendRequest(const Request_Base& request) override {
        if (auto* fail = dynamic_cast<const Request_Link_Fail*>(&request)) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_failed.push_back(fail->GetFeatureId());
        }
        Request_Channel::SendRequest(request);
    }
    std::vector<int> RanSoFar() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_ran;
    }
    std::vector<int> Failed() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_failed;
    }

private:
    std::mutex m_lock;
    std::vector<int> m_ran;
    std::vector<int> m_failed;
};

// What the answering end writes on the request channel, in order: two good requests (the
// second runs on a thread of its own) with bad ones between them.
void SendRequestsAndBadOnes(Request_Channel& requests) {
    LinkChannel* channel = requests.GetChannel();
    requests.SendRequest(Test_Number_Request(1, "first", true));
    WriteAll(channel, "9999 ,< 1 >unknown)" + Marker());        // an id nobody registered
    WriteAll(channel, "9001 ,< 2 >5 ,five ,0 ,7)" + Marker());  // a version the reader does not know
    requests.SendRequest(Request_ConnectNow());                 // a local task: never from a peer
    WriteAll(channel, "nonsense" + Marker());                   // no id at all
    requests.SendRequest(Test_Threaded_Request(2, "second", true));
}

}  // namespace

TEST(LinkProcesses, RequestsAreRebuiltByIdAndRunAndBadOnesAreAnsweredWithLinkFail) {
    CapturedLog log;
    Answered answered("LinkPeer.DISABLED_RunsRequests");
    ASSERT_TRUE(answered.Connect());
    Recording_Request_Channel requests;
    std::unique_ptr<Thd_Request_Reader> reader;
    EXPECT_TRUE(RunPumping([&] {
        LinkChannel* channel = OpenBound(answered.session.link, "Requests", 1);
        if (!channel) return;
        requests.Open(channel);
        channel->Release();
        SendRequestsAndBadOnes(requests);
    }));
    ASSERT_NE(nullptr, requests.GetChannel());
    reader.reset(new Thd_Request_Reader(requests));
    ASSERT_TRUE(reader->CreateThreadUnderCaller());
    // The peer echoes each good request with its number + 1000; the failure reports it sent
    // come before the second echo on the same channel.
    EXPECT_TRUE(PumpUntil([&] { return requests.RanSoFar().size() >= 2; }, 30000));
    EXPECT_EQ((std::vector<int>{1001, 1002}), requests.RanSoFar());
    // The first failure report of the connection is logged; the other three are counted and
    // logged as one record when the reading ends.
    EXPECT_NE(std::string::npos, log.Text().find("Feature Id 9999 not")) << log.Text();
    EXPECT_TRUE(requests.Failed().empty()) << "the peer sent nothing bad";
    EXPECT_TRUE(reader->StopAndWait(10000));
    const std::string text = log.Text();
    for (const char* report : {"Feature Id 9001 not", "Feature Id 1 not", "Feature Id -1 not"})
        EXPECT_EQ(std::string::npos, text.find(report)) << report;
    EXPECT_NE(std::string::npos, text.find("Feature not supported by the other PC: 3 more after the first")) << text;
    requests.Close();
    answered.session.End();
    EXPECT_TRUE(answered.PeerPassed());
}

TEST(LinkPeer, DISABLED_RunsRequests) {
    Link_Session session;
    ASSERT_TRUE(session.Call(PeerPort()));
    Recording_Request_Channel requests;
    LinkChannel* channel = nullptr;
    EXPECT_TRUE(RunPumping([&] { channel = OpenBound(session.link, "Requests", 1); }));
    ASSERT_NE(nullptr, channel);
    requests.Open(channel);
    channel->Release();
    Thd_Request_Reader reader(requests);
    ASSERT_TRUE(reader.CreateThreadUnderCaller());
    EXPECT_TRUE(PumpUntil([&] { return requests.RanSoFar().size() >= 2; }, 30000));
    EXPECT_EQ((std::vector<int>{1, 2}), requests.RanSoFar());
    EXPECT_EQ((std::vector<int>{9999, 9001, 1, -1}), requests.Failed());
    EXPECT_TRUE(ThreadsEndWhenTheOtherEndStops(session));
    EXPECT_TRUE(reader.StopAndWait(10000));
    EXPECT_EQ(Request_Read_End::StreamEnded, reader.GetEnd()) << "the channel closed under it";
    requests.Close();
}

// ---- Stopping ---------------------------------------------------------------------------------

TEST(LinkProcesses, StoppingOneLinkEndsTheOtherEndsThreadsAndClosesItsChannels) {
    Answered answered("LinkPeer.DISABLED_HearsTheStop");
    ASSERT_TRUE(answered.Connect());
    LinkChannel* channel = nullptr;
    EXPECT_TRUE(RunPumping([&] {
        channel = OpenBound(answered.session.link, "Last", 1);
        if (channel) WriteAll(channel, "last words");
    }));
    ASSERT_NE(nullptr, channel);
    // The words leave before the link stops: Stop drains nothing, so wait for the queue.
    EXPECT_TRUE(PumpUntil([&] { return channel->GetBytesOutstanding() == 0; }, 10000));
    PumpFor(200);
    answered.session.End();
    EXPECT_FALSE(channel->IsOpen());
    channel->Release();
    EXPECT_TRUE(answered.session.link.WaitForThreadsToEnd(0));
    EXPECT_TRUE(answered.PeerPassed());
}

TEST(LinkPeer, DISABLED_HearsTheStop) {
    CapturedLog log;
    Link_Session session;
    ASSERT_TRUE(session.Call(PeerPort()));
    LinkChannel* channel = nullptr;
    EXPECT_TRUE(RunPumping([&] { channel = OpenBound(session.link, "Last", 1); }));
    ASSERT_NE(nullptr, channel);
    EXPECT_TRUE(ThreadsEndWhenTheOtherEndStops(session));
    EXPECT_FALSE(channel->IsOpen());
    EXPECT_EQ("last words", ReadExactly(channel, 10)) << "what came before the end is still read";
    char byte;
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { channel->Read(&byte, 1, 0, 0); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { session.link.OpenChannel("New", 1); }));
    channel->Release();
    EXPECT_NE(std::string::npos, log.Text().find("Exc_Communication_Error")) << "the lost connection is logged";
}
