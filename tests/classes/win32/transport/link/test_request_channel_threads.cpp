// A request channel whose reader started requests on threads of their own: the channel object
// outlives every one of them, also when the link channel closes under the reader while one
// still runs and the owner deletes the channel object as soon as its reader has ended.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <streambuf>
#include <string>
#include <functional>

#include "classes/base/exc_base.h"
#include "classes/transport/link/link_packet.h"
#include "classes/transport/link/request_channel.h"
#include "classes/win32/transport/link/thd_request_reader.h"
#include "classes/win32/base/thd_mngr.h"
#include "classes/win32/base/thd_work.h"
#include "link_channel_test_support.h"
#include "link_mux_test_support.h"
#include "request_test_support.h"

using namespace kv_test;

namespace {

// The request channels of these tests that exist, so that a request can tell a live target
// from a gone one without touching it. Guards the set and, while a request reports, the
// channel's deletion.
std::mutex g_liveLock;
std::set<const Request_Target*> g_live;

class Watched_Request_Channel : public Request_Channel, public Test_Request_Sink {
public:
    Watched_Request_Channel() {
        std::lock_guard<std::mutex> hold(g_liveLock);
        g_live.insert(this);
    }
    ~Watched_Request_Channel() override {
        std::lock_guard<std::mutex> hold(g_liveLock);
        g_live.erase(this);
    }
    void Ran(const Test_Number_Request& request) override { ran = request.m_number; }

    std::atomic<int> ran{0};
};

enum class GatedOutcome { NotRun, RanAgainstLiveTarget, TargetWasGone };

// A request on a thread of its own that waits for the test to open its gate, then reports to
// the channel that read it, if that channel still exists.
class Gated_Request : public Test_Number_Request {
public:
    explicit Gated_Request(int number = 0) : Test_Number_Request(number, "gated", false, true) {}
    Request_Base* Clone(bool copy) const override { return copy ? new Gated_Request(*this) : new Gated_Request; }
    factoryId GetFactoryId() const override { return 9004; }
    bool Run() override {
        running = true;
        ::WaitForSingleObject(gate, kPatienceMs);
        std::lock_guard<std::mutex> hold(g_liveLock);
        if (g_live.count(GetTarget()) == 0) {
            outcome = GatedOutcome::TargetWasGone;
            return false;
        }
        Test_Number_Request::Run();
        outcome = GatedOutcome::RanAgainstLiveTarget;
        return true;
    }

    static HANDLE gate;  // manual reset, made by the test
    static std::atomic<bool> running;
    static std::atomic<GatedOutcome> outcome;
};
HANDLE Gated_Request::gate = nullptr;
std::atomic<bool> Gated_Request::running{false};
std::atomic<GatedOutcome> Gated_Request::outcome{GatedOutcome::NotRun};

const bool kGatedRegistered = (Request_Link_Channel::RegisterLinkRequest(9004, new Gated_Request), true);

// A delivery task's thread: the reader it starts joins its family, so the end of the reader
// waits for no thread of the family.
class Task_Thread : public Thd_Worker {
public:
    explicit Task_Thread(std::function<void()> job) : m_job(std::move(job)) { m_bAutoDelete = FALSE; }
    int Run() override {
        m_job();
        return 0;
    }
    void Stop() override {}

private:
    std::function<void()> m_job;
};

void DeliverText(LinkChannel* channel, const std::string& text) {
    LinkPacket* packet = new LinkPacket(1);
    packet->Append(text.data(), static_cast<int>(text.size()));
    if (!channel->Deliver(packet, 0)) delete packet;
}

// The exception log while it lives, readable while other threads write to it.
class SharedLog : private std::streambuf {
public:
    SharedLog() : m_stream(this), m_previous(Exc_Exception::SetLogStream(&m_stream)) {}
    ~SharedLog() override { Exc_Exception::SetLogStream(m_previous); }
    std::string Text() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_text;
    }

private:
    int overflow(int c) override {
        std::lock_guard<std::mutex> hold(m_lock);
        if (c != traits_type::eof()) m_text.push_back(static_cast<char>(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_text.append(s, static_cast<size_t>(n));
        return n;
    }

    std::mutex m_lock;
    std::string m_text;
    std::ostream m_stream;
    std::ostream* m_previous;
};

const char kOverdueReport[] = "still run after the channel's reading ended";

}  // namespace

TEST(RequestChannelThreads, ARequestStillRunningWhenTheLinkClosesFinishesAgainstALiveChannel) {
    // The request's gate opens well after the link closed; the report wait is either longer
    // (nothing to report) or shorter (the overdue thread is reported and still awaited).
    const struct {
        const char* name;
        DWORD reportWaitMs;
        bool reported;
    } cases[] = {
        {"ends within the report wait", Request_Channel::kRequestThreadReportMs, false},
        {"outlasts the report wait", 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedLog log;
        const DWORD previousWait = Request_Channel::SetRequestThreadReportWait(c.reportWaitMs);
        Gated_Request::gate = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ASSERT_NE(nullptr, Gated_Request::gate);
        Gated_Request::running = false;
        Gated_Request::outcome = GatedOutcome::NotRun;

        NotingOwner owner;
        ChannelHandle link(&owner);
        std::atomic<bool> deleted{false};
        Task_Thread task([&] {
            auto* requests = new Watched_Request_Channel;
            requests->Open(link.channel);
            DeliverText(link.channel, Framed(Gated_Request(7)));
            auto reader = std::make_unique<Thd_Request_Reader>(*requests);
            ASSERT_TRUE(reader->CreateThreadUnderCaller());
            ASSERT_TRUE(WaitUntil([] { return Gated_Request::running.load(); }));
            // The link stops under the reader; the task waits for its reader, then deletes
            // the channel object.
            link->SetOpen(false);
            reader.reset();
            delete requests;
            deleted = true;
        });
        ASSERT_TRUE(task.CreateThread(true));
        EXPECT_FALSE(WaitUntil([&] { return deleted.load(); }, 300)) << "the channel went while its request ran";
        // The overdue report comes once the reader has waited its report wait: on a loaded
        // machine that may be later than the look above, and the gate must stay shut until then.
        if (c.reported) {
            EXPECT_TRUE(WaitUntil([&] { return log.Text().find(kOverdueReport) != std::string::npos; }));
        }
        ::SetEvent(Gated_Request::gate);
        EXPECT_EQ(Thd_Base::Thd_Wait_Ended, task.WaitForDeath(kPatienceMs));
        EXPECT_TRUE(deleted.load());
        EXPECT_EQ(GatedOutcome::RanAgainstLiveTarget, Gated_Request::outcome.load());
        EXPECT_TRUE(WaitUntil([] { return Thd_Manager::Instance().FindByName("Thd_Request") == nullptr; }));
        const bool reported = log.Text().find(kOverdueReport) != std::string::npos;
        EXPECT_EQ(c.reported, reported) << log.Text();

        Request_Channel::SetRequestThreadReportWait(previousWait);
        ::CloseHandle(Gated_Request::gate);
        Gated_Request::gate = nullptr;
    }
}

TEST(RequestChannelThreads, AFloodOfFailureReportsFromThePeerIsLoggedOnceAndCountedWhenReadingEnds) {
    // The peer answers everything with a failure report, at its own pace: the log gets the
    // first, and one record with the count when the channel's reading ends.
    SharedLog log;
    NotingOwner owner;
    ChannelHandle link(&owner);
    Watched_Request_Channel requests;
    requests.Open(link.channel);
    auto reader = std::make_unique<Thd_Request_Reader>(requests);
    ASSERT_TRUE(reader->CreateThreadUnderCaller());
    const int kBatch = 20, kBatches = 150;
    std::string batch;
    for (int i = 0; i < kBatch; ++i) batch += Framed(Request_Link_Fail(42 + i % 3));
    for (int i = 0; i < kBatches; ++i) {
        LinkPacket* packet = new LinkPacket(1);
        packet->Append(batch.data(), static_cast<int>(batch.size()));
        ASSERT_TRUE(WaitUntil([&] { return link.channel->Deliver(packet, 100); })) << "the reader stopped reading";
    }
    ASSERT_TRUE(WaitUntil([&] { return log.Text().find("not supported by other PC") != std::string::npos; }));
    // A closed channel is read to its end: every report is read before the reading ends.
    link->SetOpen(false);
    ASSERT_EQ(Thd_Base::Thd_Wait_Ended, reader->WaitForDeath(kPatienceMs));
    reader.reset();
    const std::string text = log.Text();
    size_t records = 0;
    for (size_t at = text.find("not supported by other PC"); at != std::string::npos;
         at = text.find("not supported by other PC", at + 1))
        ++records;
    EXPECT_EQ(1u, records) << "one record of the reports themselves";
    EXPECT_NE(std::string::npos,
              text.find("Feature not supported by the other PC: " + std::to_string(kBatch * kBatches - 1) + " more"))
        << text.substr(0, 600);
    EXPECT_LT(text.size(), 4000u);
}
