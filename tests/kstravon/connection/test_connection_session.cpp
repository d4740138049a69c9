// An entry's connection manager calls answer mode's over loopback TCP within this process: the
// entry window dials by its connect settings, answer mode's manager accepts and hands the call
// to the answering entry window, the chain runs on both sides, the link starts with the
// "SyncChannel" task open on both ends, and a hang-up on either side brings both back to idle.
// One registry serves both ends, so the caller calls its own user: the answering window is the
// same entry's, told apart by its frame's class.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classes/win32/tasks/deploy_link_channel.h"
#include "classes/win32/transport/device/comm/cntsock.h"
#include "connection/cnt_call_receiver.h"
#include "connection/cnt_dm.h"
#include "connection_test_support.h"
#include "conversation_test_support.h"
#include "entries/aps_kestravon_entry_container.h"
#include "settings/aps_table.h"
#include "support/wait.h"
#include "syncchannel/deploy_sync.h"

namespace kv_test {
namespace {

constexpr const char kEntry[] = "Ann";
constexpr const char kUser[] = "Ann-PC";
constexpr const char kAnsweringFrame[] = "Ann (answering)";

// Hands every call to the answering window of the entry.
class Answering_Window_Receiver : public Cnv_Call_Receiver {
public:
    bool isEntryWindowRunning(const CString& entryName) override { return m_inner.isEntryWindowRunning(Frame(entryName)); }
    bool acceptCall(const CString& entryName) override { return m_inner.acceptCall(Frame(entryName)); }
    void takeCall(const CString& entryName, const Utl_HandOff& handOff) override {
        m_inner.takeCall(Frame(entryName), handOff);
    }
    void cancelCall(const CString& entryName) override { m_inner.cancelCall(Frame(entryName)); }

private:
    static CString Frame(const CString& entryName) { return entryName + " (answering)"; }
    Cnt_Call_Receiver m_inner{nullptr};
};

UINT FreePort() {
    SOCKET probe = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    int length = sizeof(address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::closesocket(probe);
    return ntohs(address.sin_port);
}

class ConnectionSession : public ConversationTest {
protected:
    void SetUp() override {
        ConversationTest::SetUp();
        m_port = FreePort();
        SetLocalUser(kUser);
        Aps_Kestravon_Entry entry;
        entry.loadNewEntryDefaults();
        entry.setName(kEntry);
        entry.setUniqueName(kUser);
        entry.getSecurity() = SecurityWith(Aps_Security::UniqueName);
        Aps_Connect_Settings& connect = entry.getConnectSettings();
        connect.setConnectType(1);
        connect.setUniqueName(kUser);
        connect.setAddress("127.0.0.1");
        connect.getSocketSettings().m_port = m_port;
        Aps_Kestravon_Entry_Container phonebook;
        phonebook.Insert(&entry);
        Aps_Connect_Settings_Container table;
        table.SetQualifier(kEntry);
        Aps_StoreAsFirst(table, connect);
    }
    void TearDown() override {
        caller.reset();
        answerer.reset();
        answerThread.Run([&] { dm.reset(); });
        ConversationTest::TearDown();
    }

    // Answer mode's connection manager on its own thread, listening.
    [[nodiscard]] ::testing::AssertionResult StartAnswerMode() {
        bool listening = false;
        const bool ran = answerThread.Run([&] {
            auto* device = new CntSock;
            device->SetPort(m_port);
            dm.reset(new Cnt_DM(device, answerMode, receiver));
            listening = dm->Listen();
        });
        if (!ran) return ::testing::AssertionFailure() << "answer mode's thread did not start the manager";
        if (!listening) return ::testing::AssertionFailure() << "answer mode does not listen on port " << m_port;
        return ::testing::AssertionSuccess();
    }

    static bool LinkUp(Test_Entry& entry) {
        bool up = false;
        entry.OnThread([&](Cnt_KV& kv) { up = kv.IsLinkUp() && kv.GetSyncTask() && kv.GetSyncTask()->GetLink(); });
        return up;
    }
    static bool Idle(Test_Entry& entry) {
        bool idle = false;
        entry.OnThread([&](Cnt_KV& kv) { idle = !kv.IsAttached() && !kv.IsLinkUp(); });
        return idle;
    }

    UINT m_port = 0;
    Test_Answer_Mode answerMode;
    Answering_Window_Receiver receiver;
    Pumping_Thread answerThread;
    std::unique_ptr<Cnt_DM> dm;
    std::unique_ptr<Test_Entry> caller, answerer;
};

TEST_F(ConnectionSession, TheCallLinksBothSidesAndAHangUpOnEitherSideEndsBoth) {
    struct Case {
        const char* what;
        bool callerHangsUp;
    };
    const Case cases[] = {{"the caller hangs up", true}, {"the answerer hangs up", false}};
    ASSERT_TRUE(StartAnswerMode());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        caller.reset(new Test_Entry(kEntry, kEntry));
        answerer.reset(new Test_Entry(kEntry, kAnsweringFrame));

        ASSERT_TRUE(caller->OnThread([](Cnt_KV& kv) { kv.Dial(); }));
        ASSERT_TRUE(WaitUntil([&] { return LinkUp(*caller) && LinkUp(*answerer); }, 60000))
            << "caller:\n" << caller->ProgressText() << "answerer:\n" << answerer->ProgressText();

        // Each side opened its "SyncChannel" on its own link and gave the link to its window.
        EXPECT_EQ(1, caller->linkGifts.load());
        EXPECT_EQ(1, answerer->linkGifts.load());
        // Each entry heard of its "SyncChannel" task before it opened: what the peer sends on
        // it at once (a pickup's confirmation) finds the entry.
        EXPECT_EQ(1, caller->syncOpenings.load());
        EXPECT_EQ(1, answerer->syncOpenings.load());
        EXPECT_EQ(0, caller->syncOpeningsTooLate.load() + answerer->syncOpeningsTooLate.load());
        EXPECT_TRUE(caller->chatOpened && answerer->chatOpened);
        EXPECT_TRUE(caller->entryConnected && answerer->entryConnected);
        EXPECT_EQ(2, answerMode.tray.getConnectedCount());
        bool callerOriginates = false, answererOriginates = true;
        caller->OnThread([&](Cnt_KV& kv) { callerOriginates = kv.IsOriginating(); });
        answerer->OnThread([&](Cnt_KV& kv) { answererOriginates = kv.IsOriginating(); });
        EXPECT_TRUE(callerOriginates);
        EXPECT_FALSE(answererOriginates);
        const std::vector<std::string> lines = caller->ProgressLines();
        const std::vector<std::string> linkLines = {"    Establishing link", "    Link established",
                                                    "    Connection complete"};
        ASSERT_GE(lines.size(), linkLines.size());
        EXPECT_EQ(linkLines, std::vector<std::string>(lines.end() - 3, lines.end())) << caller->ProgressText();

        Test_Entry& first = c.callerHangsUp ? *caller : *answerer;
        ASSERT_TRUE(first.OnThread([](Cnt_KV& kv) { kv.HangUp(); }));
        EXPECT_TRUE(WaitUntil([&] { return Idle(*caller) && Idle(*answerer); }, 30000))
            << "caller:\n" << caller->ProgressText() << "answerer:\n" << answerer->ProgressText();
        EXPECT_EQ(0, answerMode.tray.getConnectedCount());
        EXPECT_FALSE(caller->entryConnected || answerer->entryConnected);
        EXPECT_EQ(1, caller->linkDrops.load());
        EXPECT_EQ(1, answerer->linkDrops.load());
        // The answering side told answer mode which call ended.
        DWORD tick = 0;
        answerer->OnThread([&](Cnt_KV& kv) { tick = kv.GetHandOffTick(); });
        EXPECT_TRUE(WaitUntil([&] { return answerMode.lastRestartTick.load() == tick; }));
        caller.reset();
        answerer.reset();
    }
}

// The delivery work starts when the peer has opened its "SyncChannel", not after a fixed pause;
// a peer that is slow to open it holds this side back only up to the fallback.
TEST_F(ConnectionSession, TheLinkIsReadyWhenThePeerHasOpenedItsSyncChannel) {
    struct Case {
        const char* what;
        DWORD answererOpensAfterMs;  // the answering side's thread stalls before it opens
        UINT fallbackMs;
        bool callerWaitsForAnswerer;  // else the fallback lets the caller go on first
    };
    const Case cases[] = {
        {"the peer opens at once", 0, 120000, true},
        {"the peer opens late", 2000, 120000, true},
        {"the peer opens after the fallback", 4000, 300, false},
    };
    ASSERT_TRUE(StartAnswerMode());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UINT previous = Cnt_KV::SetLinkReadyFallbackMs(c.fallbackMs);
        caller.reset(new Test_Entry(kEntry, kEntry));
        answerer.reset(new Test_Entry(kEntry, kAnsweringFrame));
        answerer->syncOpenDelayMs = c.answererOpensAfterMs;

        ASSERT_TRUE(caller->OnThread([](Cnt_KV& kv) { kv.Dial(); }));
        // Far less than the fallback's time where the caller waits for its peer. Whether the
        // answerer had gone on to open its channel is read as soon as the caller is seen ready.
        DWORD answererOpened = 0;
        EXPECT_TRUE(WaitUntil([&] {
            if (!LinkUp(*caller)) return false;
            answererOpened = answerer->syncOpenTick.load();
            return true;
        }, 45000)) << caller->ProgressText();
        if (c.callerWaitsForAnswerer) {
            EXPECT_NE(0u, answererOpened) << "the caller's link was ready before its peer opened the channel";
        } else {
            EXPECT_EQ(0u, answererOpened) << "the caller waited for the peer beyond the fallback";
        }
        EXPECT_TRUE(WaitUntil([&] { return LinkUp(*answerer); }, 45000)) << answerer->ProgressText();

        ASSERT_TRUE(caller->OnThread([](Cnt_KV& kv) { kv.HangUp(); }));
        EXPECT_TRUE(WaitUntil([&] { return Idle(*caller) && Idle(*answerer); }, 30000));
        caller.reset();
        answerer.reset();
        Cnt_KV::SetLinkReadyFallbackMs(previous);
    }
}

}  // namespace
}  // namespace kv_test
