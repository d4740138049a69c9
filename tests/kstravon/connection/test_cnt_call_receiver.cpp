// The receiver of answered calls hands a call only to a frame of this process: another
// process's window of the entry's frame class would be posted a heap pointer it cannot use,
// so the call would hang open while answer mode counted it as taken.
#include <gtest/gtest.h>

#include <string>

#include "connection/cnt_call_receiver.h"
#include "connection_test_support.h"
#include "conversation_test_support.h"
#include "conversations/utl_hand_off.h"
#include "support/peer_process.h"

namespace kv_test {
namespace {

constexpr char kFramePeerReadyVariable[] = "KV_FRAME_PEER_READY";
constexpr char kFramePeerDoneVariable[] = "KV_FRAME_PEER_DONE";
constexpr char kFramedEntry[] = "Ann";

// A top-level window of this process with the entry frame's class.
class Entry_Frame_Window {
public:
    Entry_Frame_Window() {
        m_className = Cnt_Call_Receiver::FrameClassName(kFramedEntry);
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ::DefWindowProcA;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = m_className;
        ::RegisterClassA(&windowClass);
        m_window = ::CreateWindowA(m_className, "frame", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr);
    }
    ~Entry_Frame_Window() {
        ::DestroyWindow(m_window);
        ::UnregisterClassA(m_className, ::GetModuleHandleA(nullptr));
    }
    HWND Get() const { return m_window; }

private:
    CString m_className;
    HWND m_window;
};

class CallReceiver : public ConversationTest {
protected:
    void SetUp() override {
        ConversationTest::SetUp();
        WSADATA data;
        ASSERT_EQ(0, ::WSAStartup(MAKEWORD(2, 2), &data));
    }
    void TearDown() override {
        ::WSACleanup();
        ConversationTest::TearDown();
    }
};

TEST_F(CallReceiver, OnlyThisProcesssFrameOfTheEntryIsHandedACall) {
    const std::string tag = std::to_string(::GetCurrentProcessId());
    HANDLE ready = ::CreateEventA(nullptr, TRUE, FALSE, ("kv-frame-ready-" + tag).c_str());
    HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, ("kv-frame-done-" + tag).c_str());
    PeerProcess peer("CallReceiverPeer.DISABLED_ShowsAForeignEntryFrame",
                     {{kFramePeerReadyVariable, "kv-frame-ready-" + tag}, {kFramePeerDoneVariable, "kv-frame-done-" + tag}});
    ASSERT_TRUE(peer.Started());
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(ready, 60000)) << peer.Output();
    ASSERT_NE(nullptr, ::FindWindowA(Cnt_Call_Receiver::FrameClassName(kFramedEntry), nullptr))
        << "the other process's frame is open";

    int starts = 0;
    Cnt_Call_Receiver receiver([&](const CString&) {
        ++starts;
        return false;
    });
    EXPECT_EQ(nullptr, Cnt_Call_Receiver::FindEntryFrame(kFramedEntry));
    EXPECT_FALSE(receiver.isEntryWindowRunning(kFramedEntry));
    EXPECT_FALSE(receiver.acceptCall(kFramedEntry)) << "no window of this process could be started";
    EXPECT_EQ(1, starts);
    {
        // The call is ended here rather than posted to the other process.
        Socket_Pair call;
        ASSERT_NE(INVALID_SOCKET, call.mine);
        Utl_HandOff handOff;
        handOff.Set(call.mine, Utl_HandOff::ListenSocket);
        receiver.takeCall(kFramedEntry, handOff);
        EXPECT_TRUE(call.PeerSeesClose(10000));
    }

    Entry_Frame_Window own;
    EXPECT_EQ(own.Get(), Cnt_Call_Receiver::FindEntryFrame(kFramedEntry));
    EXPECT_TRUE(receiver.isEntryWindowRunning(kFramedEntry));
    EXPECT_TRUE(receiver.acceptCall(kFramedEntry));
    EXPECT_EQ(1, starts) << "a running frame needs no start";

    ::SetEvent(done);
    EXPECT_EQ(0, peer.Wait(60000)) << peer.Output();
    ::CloseHandle(ready);
    ::CloseHandle(done);
}

TEST(CallReceiverPeer, DISABLED_ShowsAForeignEntryFrame) {
    Entry_Frame_Window foreign;
    HANDLE ready = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, EnvironmentValue(kFramePeerReadyVariable).c_str());
    HANDLE done = ::OpenEventA(SYNCHRONIZE, FALSE, EnvironmentValue(kFramePeerDoneVariable).c_str());
    ASSERT_NE(nullptr, ready);
    ASSERT_NE(nullptr, done);
    ::SetEvent(ready);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(done, 120000));
    ::CloseHandle(ready);
    ::CloseHandle(done);
}

}  // namespace
}  // namespace kv_test
