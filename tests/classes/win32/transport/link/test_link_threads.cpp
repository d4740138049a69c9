// The link's threads over a stream of this test's making: a write that fails while blocks
// wait behind it, a stop while blocks are on their way, and a read that fails. Each ends the
// link as a failure of the connection does: every thread ends, the failure is logged once
// (a stop logs nothing), and nothing more is written.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/transport/link/link_channel.h"
#include "classes/win32/transport/link/link.h"
#include "link_mux_test_support.h"
#include "link_session.h"
#include "support/wait.h"

using namespace kv_test;

namespace {

// The far end's bid, with a tick below the link's: the link becomes the assigner and numbers
// the channels opened on it at once.
std::string LowerBid() {
    struct Peer : LinkMultiplexer {
        Peer() { SetStartTick(1); }
    } peer;
    peer.BeginSession();
    LinkPacket* bid = peer.NextPacketToSend(0);
    Gfc_Buffer wire;
    if (bid) bid->AppendTo(wire);
    delete bid;
    peer.EndSession();
    return std::string(reinterpret_cast<const char*>(wire.GetData()), wire.GetLength());
}

struct Own_Link : Link {
    Own_Link() { SetStartTick(1000); }
};

// What the link reads: the given bytes, then the end at once (a connection that broke) or
// only once the read is aborted (a connection that stays quiet).
class Scripted_Input : public std::streambuf {
public:
    Scripted_Input(std::string bytes, bool endsAtOnce) : m_bytes(std::move(bytes)), m_endsAtOnce(endsAtOnce) {}
    void Abort() { m_aborted.SetEvent(); }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (!m_given && !m_bytes.empty()) {
            m_given = true;
            setg(&m_bytes[0], &m_bytes[0], &m_bytes[0] + m_bytes.size());
            return traits_type::to_int_type(*gptr());
        }
        if (!m_endsAtOnce) ::WaitForSingleObject(m_aborted.m_hObject, INFINITE);
        return traits_type::eof();
    }

private:
    std::string m_bytes;
    bool m_endsAtOnce;
    bool m_given = false;
    Osc_Event m_aborted{FALSE, TRUE};
};

// The sending side: the first block waits until the test lets it go (or the write is aborted);
// then it is sent, or fails with kBroken when the test says so. An aborted write fails as the
// connection stream's does (a block not taken whole).
class Scripted_Stream : public Link_Stream {
public:
    static constexpr long kBroken = ERROR_NETNAME_DELETED;

    Scripted_Stream(std::string input, bool inputEndsAtOnce) : m_input(std::move(input), inputEndsAtOnce), m_in(&m_input) {}

    void Release(bool fail) {
        m_fail = fail;
        m_gate.SetEvent();
    }
    int SendCalls() const { return m_sendCalls.load(); }

    void PrepareForLink(DWORD, DWORD, int) override {}
    int ReadLinkBytes(BYTE* into, int maximum) override {
        char* bytes = reinterpret_cast<char*>(into);
        if (!m_in.read(bytes, 1)) return 0;
        return 1 + static_cast<int>(m_in.readsome(bytes + 1, maximum - 1));
    }
    void EncryptLinkBytes(BYTE*, int) override {}
    void SendLinkBlock(const Gfc_Buffer&) override {
        ++m_sendCalls;
        HANDLE events[] = {m_gate.m_hObject, m_writeAborted.m_hObject};
        if (::WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0)
            EXC_THROW(new Exc_Communication_Error(ERROR_TIMEOUT));
        if (m_fail) EXC_THROW(new Exc_Communication_Error(kBroken));
    }
    void AbortLinkRead() override { m_input.Abort(); }
    void AbortLinkWrite() override { m_writeAborted.SetEvent(); }

private:
    Scripted_Input m_input;
    std::istream m_in;
    Osc_Event m_gate{FALSE, TRUE};
    Osc_Event m_writeAborted{FALSE, FALSE};
    std::atomic<bool> m_fail{false};
    std::atomic<int> m_sendCalls{0};
};

int CountIn(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// Starts the link, waits until the bid went to the (held) first write, then opens channels
// one at a time: each announcement leaves in a block of its own, and these fill the pipe
// behind the first until the send thread waits for a block to come free.
std::vector<LinkChannel*> FillThePipe(Link& link, Scripted_Stream& stream) {
    std::vector<LinkChannel*> channels;
    link.Start(stream);
    EXPECT_TRUE(kv_test::WaitUntil([&] { return link.IsAssigner() && stream.SendCalls() == 1; }));
    for (int i = 0; i < Link::PipeDepth + 2; ++i) {
        channels.push_back(link.OpenChannel(CString("Channel") + char('A' + i), 1));
        ::Sleep(30);
    }
    return channels;
}

void ReleaseAll(std::vector<LinkChannel*>& channels) {
    for (LinkChannel* channel : channels) channel->Release();
    channels.clear();
}

}  // namespace

TEST(LinkThreads, AWriteThatFailsWithBlocksWaitingBehindItEndsTheLinkWithItsErrorAndWritesNothingMore) {
    CapturedLog log;
    Scripted_Stream stream(LowerBid(), false);
    Own_Link link;
    std::vector<LinkChannel*> channels = FillThePipe(link, stream);

    stream.Release(true);
    EXPECT_TRUE(link.WaitForThreadsToEnd(10000)) << "the link ended by itself";
    EXPECT_FALSE(link.IsUsable());
    EXPECT_EQ(1, stream.SendCalls()) << "nothing is written after the failed block";
    EXPECT_EQ(1, CountIn(log.Text(), "Exc_Communication_Error")) << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find(std::to_string(Scripted_Stream::kBroken))) << log.Text();

    ReleaseAll(channels);
    link.Stop();
    EXPECT_FALSE(link.IsStarted());
}

TEST(LinkThreads, StoppingWithBlocksOnTheirWayEndsEveryThreadQuietlyAndTheLinkStartsAgain) {
    CapturedLog log;
    Own_Link link;
    {
        Scripted_Stream stream(LowerBid(), false);
        std::vector<LinkChannel*> channels = FillThePipe(link, stream);
        ASSERT_TRUE(RunPumping([&] { link.Stop(); }, 20000)) << "the stop waited for a write that never ends";
        EXPECT_TRUE(link.WaitForThreadsToEnd(0)) << "a thread of the link still runs";
        EXPECT_FALSE(link.IsStarted());
        EXPECT_EQ("", log.Text()) << "a stop is no failure";
        ReleaseAll(channels);
    }

    // Every block is the pipe's again, also the one whose write was aborted.
    Scripted_Stream next(LowerBid(), false);
    next.Release(false);
    std::vector<LinkChannel*> channels = FillThePipe(link, next);
    EXPECT_TRUE(kv_test::WaitUntil([&] { return next.SendCalls() >= Link::PipeDepth + 1; })) << next.SendCalls();
    ReleaseAll(channels);
    ASSERT_TRUE(RunPumping([&] { link.Stop(); }, 20000));
    EXPECT_EQ("", log.Text());
}

TEST(LinkThreads, AReadThatFailsEndsTheLinkAfterWhatCameBeforeIt) {
    CapturedLog log;
    Scripted_Stream stream(LowerBid(), true);
    stream.Release(false);
    Own_Link link;
    link.Start(stream);

    EXPECT_TRUE(link.WaitForThreadsToEnd(10000)) << "the link ended by itself";
    EXPECT_TRUE(link.IsAssigner()) << "the bid read before the failure was handled";
    EXPECT_FALSE(link.IsUsable());
    EXPECT_EQ(1, CountIn(log.Text(), "Exc_Communication_Error")) << log.Text();
    link.Stop();
}
