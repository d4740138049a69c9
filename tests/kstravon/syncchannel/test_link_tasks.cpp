// The program's link-channel tasks between two processes of ours: this program answers on a
// loopback port and a second copy of it (a disabled peer test) calls; each end runs the sync
// and chat tasks on its link. What crossed is compared on both ends; the peer reports through
// its exit code.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chat/deploy_chat.h"
#include "chat/request_chat.h"
#include "classes/base/stm_flags.h"
#include "classes/scoped_stream_mode.h"
#include "classes/transport/link/link_channel.h"
#include "classes/transport/link/request_stream.h"
#include "link_mux_test_support.h"
#include "link_session.h"
#include "registration/kv_registration.h"
#include "request_test_support.h"
#include "support/message_pump.h"
#include "support/mutation_fuzz.h"
#include "syncchannel/deploy_sync.h"
#include "syncchannel/request_sync_xfr.h"

using namespace kv_test;

namespace {

void RegisterOnce() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Kv_RegisterProgramPrototypes();
}

// The lines that once broke a channel whose text was written between plain quotes.
std::vector<std::string> HardLines() {
    const std::string marker("\x01\x02\x03Resync\xFF\xFE\xFD", 12);
    std::string long_line;
    while (long_line.size() < 2000) long_line += "a \"quoted\" word ,) ";
    long_line.resize(2000);
    return {"", "say \"hi\" to \"them\"", "before " + marker + " after", marker,
            "\xFF", "one\r\ntwo\rthree\n", "(5 ,0 ,fake) ,123)", long_line};
}

// A chat bar that keeps what arrived; the peer's also answers each line with "echo: " and it.
class Recording_Chat_Window : public Chat_Window_Interface {
public:
    Deploy_Chat* echoTo = nullptr;
    void ShowChatRequest(const Request_Chat& request) override {
        std::lock_guard<std::mutex> hold(m_lock);
        if (request.GetKind() == Request_Chat::Line) m_lines.push_back(std::string(request.GetText()));
        else ++m_opened;
        if (echoTo && request.GetKind() == Request_Chat::Line)
            echoTo->Post(Request_Chat(Request_Chat::Line, "echo: " + request.GetText()));
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lines;
    }
    int Opened() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_opened;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    int m_opened = 0;
};

// A request the peer has never heard of.
class Unknown_Request : public Request_Link_Channel {
public:
    Request_Base* Clone(bool copy) const override { return new Unknown_Request; }
    std::istream& Read(std::istream& is) override { return Request_Link_Channel::Read(is); }
    std::ostream& Write(std::ostream& os) const override {
        os << Stm_OutVersion(1) << "what is this" << Stm_OutSeparator;
        return Request_Link_Channel::Write(os);
    }
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override { return 7777; }
    bool Run() override { return true; }
};

// A second chat task, on the channel the fuzz test writes to.
class Fuzz_Chat : public Deploy_Chat {
public:
    explicit Fuzz_Chat(Chat_Window_Interface* window) : Deploy_Chat(window, "FuzzChat") {}
};

// The peer's file-receive side for the test: a task on the channel the sync request names,
// which answers at once with a Request_Link_Fail for feature 4242.
std::unique_ptr<Deploy_Link_Channel> g_receiveTask;

bool OpenTestReceiveTask(Deploy_Link_Channel& sync, const CString& channelName) {
    g_receiveTask.reset(new Deploy_Link_Channel(channelName));
    if (!g_receiveTask->Open(sync.GetLink())) return false;
    return g_receiveTask->Post(Request_Link_Fail(4242));
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(LinkTasks, SyncOpensAChannelOnThePeerAndHardChatLinesCrossBothWaysExactly) {
    RegisterOnce();
    CapturedLog log;
    Answered answered("LinkTasksPeer.DISABLED_ServesSyncAndChat");
    ASSERT_TRUE(answered.Connect());
    Link& link = answered.session.link;
    Recording_Chat_Window window;
    Deploy_Sync sync(&answered.session.cnt);
    Deploy_Chat chat(&window);
    ASSERT_TRUE(sync.Open(&link));
    ASSERT_TRUE(chat.Open(&link));

    // The sync request makes the peer open a task on "Xfr-1", which speaks first.
    ASSERT_TRUE(sync.Post(Request_Sync_Xfr("Xfr-1")));
    std::string fromReceiveTask;
    EXPECT_TRUE(RunPumping([&] {
        LinkChannel* channel = OpenBound(link, "Xfr-1", 1);
        if (!channel) return;
        fromReceiveTask = ReadExactly(channel, 16);
        channel->Release();
    }));
    EXPECT_EQ("100 ,< 1 >4242 ,", fromReceiveTask);

    // The chat opens, then the hard lines, with a request the peer does not know after the first.
    const std::vector<std::string> lines = HardLines();
    ASSERT_TRUE(chat.Post(Request_Chat(Request_Chat::Opened, "")));
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(chat.Post(Request_Chat(Request_Chat::Line, CString(lines[i].c_str()))));
        if (i == 0) {
            ASSERT_TRUE(chat.Post(Unknown_Request()));
        }
    }
    EXPECT_TRUE(PumpUntil([&] { return window.Lines().size() >= lines.size(); }, 60000));
    std::vector<std::string> expected;
    for (const std::string& line : lines) expected.push_back("echo: " + line);
    EXPECT_EQ(expected, window.Lines());
    EXPECT_TRUE(PumpUntil([&] { return log.Text().find("Feature Id 7777 not supported by other PC.") != std::string::npos; }, 10000));
    EXPECT_EQ(1u, Count(log.Text(), "Feature Id 7777 not")) << "one answer for the one unknown request";
    EXPECT_EQ(0u, Count(log.Text(), "Feature Id 1000 not")) << "no chat line was refused";

    // The peer's chat bar opened after it had every line: its echoes are all here.
    EXPECT_TRUE(PumpUntil([&] { return window.Opened() == 1; }, 10000));
    // Closing the sync channel through Close is no lost connection.
    sync.Close();
    for (const std::string& call : answered.session.cnt.calls) EXPECT_NE("disconnected 5", call);
    // Tells the peer to drop its channels as on a link failure (it checks that its sync task
    // marks the connection lost).
    ASSERT_TRUE(chat.Post(Request_Chat(Request_Chat::Opened, "")));
    PumpUntil([&] { return answered.peer->Wait(0) != -1; }, 120000);
    EXPECT_TRUE(answered.PeerPassed());
    chat.Close();
    answered.session.End();
}

TEST(LinkTasksPeer, DISABLED_ServesSyncAndChat) {
    RegisterOnce();
    Link_Session session;
    ASSERT_TRUE(session.Call(PeerPort()));
    Request_Sync_Xfr::SetReceiveOpener(&OpenTestReceiveTask);
    Recording_Chat_Window window;
    Deploy_Sync sync(&session.cnt);
    Deploy_Chat chat(&window);
    window.echoTo = &chat;
    ASSERT_TRUE(sync.Open(&session.link));
    ASSERT_TRUE(chat.Open(&session.link));
    const std::vector<std::string> lines = HardLines();
    EXPECT_TRUE(PumpUntil([&] { return window.Lines().size() >= lines.size(); }, 60000));
    EXPECT_EQ(lines, window.Lines());
    EXPECT_EQ(1, window.Opened());
    ASSERT_NE(nullptr, g_receiveTask);
    // Tells the other end that this chat bar opened too, after it had all lines.
    chat.Post(Request_Chat(Request_Chat::Opened, ""));
    EXPECT_TRUE(PumpUntil([&] { return window.Opened() == 2; }, 30000));
    // The link fails under the channels while the connection's device is still up: the sync
    // task's reader ends by itself and marks the connection lost, reason 5.
    session.link.CloseAllChannels();
    EXPECT_TRUE(PumpUntil([&] {
        for (const std::string& call : session.cnt.calls)
            if (call == "disconnected 5") return true;
        return false;
    }, 30000));
    chat.Close();
    sync.Close();
    g_receiveTask.reset();
    session.End();
}

TEST(LinkTasks, AMutatedRequestStreamOnAChatChannelEndsCleanly) {
    RegisterOnce();
    CapturedLog log;
    Answered answered("LinkTasksPeer.DISABLED_ReadsMutatedChat");
    ASSERT_TRUE(answered.Connect());
    std::vector<std::string> corpus;
    for (const std::string& line : HardLines()) corpus.push_back(Framed(Request_Chat(0, CString(line.c_str()))));
    corpus.push_back(Framed(Request_Sync_Xfr("Xfr-9")));
    EXPECT_TRUE(RunPumping([&] {
        LinkChannel* channel = OpenBound(answered.session.link, "FuzzChat", 1);
        if (!channel) return;
        // What the peer answers is read and dropped, so its task never waits on a full channel.
        std::atomic<bool> draining{true};
        std::thread drain([&] {
            char buffer[4096];
            while (draining && channel->IsOpen()) channel->Read(buffer, sizeof buffer, 200, 0);
        });
        Mutator mutator(20251213);
        for (int round = 0; round < 400; ++round)
            if (!WriteAll(channel, mutator.Mutate(corpus, 2500))) return;
        // A mutant may have left the reader inside a text whose length it took from the
        // mutant (up to the longest line a chat takes): markers close together, for longer
        // than that, bring it back to a request boundary within its search.
        std::string padding;
        while (padding.size() < static_cast<size_t>(Request_Chat::kMaxTextLength) + 4096)
            padding += std::string(1000, 'x') + Marker();
        WriteAll(channel, padding);
        for (int i = 0; i < 3; ++i) WriteAll(channel, Framed(Request_Chat(0, "after the fuzz")));
        draining = false;
        drain.join();
        channel->Release();
    }, 120000));
    answered.session.End();
    EXPECT_TRUE(answered.PeerPassed());
}

TEST(LinkTasksPeer, DISABLED_ReadsMutatedChat) {
    RegisterOnce();
    Link_Session session;
    ASSERT_TRUE(session.Call(PeerPort()));
    Request_Sync_Xfr::SetReceiveOpener(nullptr);
    Recording_Chat_Window window;
    Fuzz_Chat chat(&window);
    ASSERT_TRUE(chat.Open(&session.link));
    auto sawTheEnd = [&] {
        for (const std::string& line : window.Lines())
            if (line == "after the fuzz") return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil(sawTheEnd, 90000)) << "the channel stopped reading during the fuzz";
    // The other end hangs up: the receiver ends by itself and the task closes without a wait.
    EXPECT_TRUE(PumpUntil([&] { return session.link.WaitForThreadsToEnd(0); }, 30000));
    chat.Close();
    session.End();
}
