// The receiver of answered calls hands a call only to a frame of this process: another
// process's window of the entry's frame class would be posted a call it can never claim,
// so the call would hang open while answer mode counted it as taken.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "classes/base/exc_logic.h"
#include "connection/cnt_call_receiver.h"
#include "connection/cnt_entry_window.h"
#include "connection/cnt_kv.h"
#include "connection/cnt_take_over.h"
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

    EXPECT_LT(1, starts) << "the call looked for a window of this process again before it ended";

    Entry_Frame_Window own;
    EXPECT_EQ(own.Get(), Cnt_Call_Receiver::FindEntryFrame(kFramedEntry));
    EXPECT_TRUE(receiver.isEntryWindowRunning(kFramedEntry));
    const int startsBefore = starts;
    EXPECT_TRUE(receiver.acceptCall(kFramedEntry));
    EXPECT_EQ(startsBefore, starts) << "a running frame needs no start";
    receiver.cancelCall(kFramedEntry);

    ::SetEvent(done);
    EXPECT_EQ(0, peer.Wait(60000)) << peer.Output();
    ::CloseHandle(ready);
    ::CloseHandle(done);
}

// The window a call was accepted for goes before the call is handed over (a window opened
// for the entry's last call closing): the call gets the entry's next window.
TEST_F(CallReceiver, ACallWhoseWindowWentMeanwhileGoesToTheEntrysNextWindow) {
    std::unique_ptr<Entry_Frame_Window> window(new Entry_Frame_Window);
    int starts = 0;
    Cnt_Call_Receiver receiver([&](const CString&) {
        // The last window's thread is still leaving at the first asking.
        if (++starts == 1) return false;
        window.reset(new Entry_Frame_Window);
        return true;
    });
    ASSERT_TRUE(receiver.acceptCall(kFramedEntry));
    EXPECT_EQ(0, starts);
    window.reset();

    Socket_Pair call;
    ASSERT_NE(INVALID_SOCKET, call.mine);
    Utl_HandOff handOff;
    handOff.Set(call.mine, Utl_HandOff::ListenSocket);
    receiver.takeCall(kFramedEntry, handOff);
    EXPECT_EQ(2, starts);
    ASSERT_TRUE(window);
    MSG message;
    ASSERT_TRUE(::PeekMessageA(&message, window->Get(), Cnt_Entry_Window::kConnectionCommandMessage,
                               Cnt_Entry_Window::kConnectionCommandMessage, PM_REMOVE))
        << "the take-over went to the new window";
    EXPECT_EQ(static_cast<WPARAM>(Cnt_KV::kTakeOverCommand), message.wParam);
    std::thread([&] { EXPECT_FALSE(Cnt_Take_Over::Claim(message.lParam)) << "another thread claims no call"; })
        .join();
    std::unique_ptr<Utl_HandOff> taken = Cnt_Take_Over::Claim(message.lParam);
    ASSERT_TRUE(taken);
    EXPECT_FALSE(Cnt_Take_Over::Claim(message.lParam)) << "a call is claimed once";
    EXPECT_EQ(call.mine, taken->GetSocket());
    EXPECT_FALSE(call.PeerSeesClose(200)) << "the call is still open for the window to take";
    call.mine = INVALID_SOCKET;  // the copy's now
    taken->Disconnect();
    EXPECT_EQ(0, Cnt_Call_Receiver::CallsComing(kFramedEntry)) << "claimed, the call is no longer coming";
}

// A call accepted and then not handed over is news for its window as a call that ended.
TEST_F(CallReceiver, ACallNotHandedOverTellsItsWindowThatTheCallEnded) {
    Entry_Frame_Window window;
    Cnt_Call_Receiver receiver(nullptr);
    ASSERT_TRUE(receiver.acceptCall(kFramedEntry));
    receiver.cancelCall(kFramedEntry);
    MSG message;
    EXPECT_TRUE(::PeekMessageA(&message, window.Get(), Cnt_Entry_Window::kCallEndedMessage,
                               Cnt_Entry_Window::kCallEndedMessage, PM_REMOVE));
}

// A window opened for a call closes only while no call accepted for its entry is on its way
// to it: taken in by the window or given up, the call lets it close again.
TEST_F(CallReceiver, AWindowStaysWhileACallAcceptedForItsEntryIsComing) {
    Entry_Frame_Window window;
    Cnt_Call_Receiver receiver(nullptr);
    int closes = 0;
    const auto close = [&] { ++closes; };
    for (bool handedOver : {true, false}) {
        SCOPED_TRACE(handedOver ? "handed over" : "given up");
        ASSERT_TRUE(receiver.acceptCall(kFramedEntry));
        EXPECT_EQ(1, Cnt_Call_Receiver::CallsComing("ANN")) << "names compared ignoring case";
        EXPECT_FALSE(Cnt_Call_Receiver::CloseUnlessCallsComing(kFramedEntry, close));
        EXPECT_EQ(0, closes);
        if (handedOver) {
            Socket_Pair call;
            ASSERT_NE(INVALID_SOCKET, call.mine);
            Utl_HandOff handOff;
            handOff.Set(call.mine, Utl_HandOff::ListenSocket);
            receiver.takeCall(kFramedEntry, handOff);
            MSG message;
            ASSERT_TRUE(::PeekMessageA(&message, window.Get(), Cnt_Entry_Window::kConnectionCommandMessage,
                                       Cnt_Entry_Window::kConnectionCommandMessage, PM_REMOVE));
            EXPECT_FALSE(Cnt_Call_Receiver::CloseUnlessCallsComing(kFramedEntry, close))
                << "posted to the window, not taken in yet";
            // What the entry's window does with it.
            std::unique_ptr<Utl_HandOff> taken = Cnt_Take_Over::Claim(message.lParam);
            ASSERT_TRUE(taken);
            call.mine = INVALID_SOCKET;  // the copy's now
            taken->Disconnect();
        } else {
            receiver.cancelCall(kFramedEntry);
        }
        EXPECT_EQ(0, Cnt_Call_Receiver::CallsComing(kFramedEntry));
        EXPECT_TRUE(Cnt_Call_Receiver::CloseUnlessCallsComing(kFramedEntry, close));
        EXPECT_EQ(1, closes);
        closes = 0;
    }
    // A call no window could be had for is no call coming.
    Cnt_Call_Receiver starterless(nullptr);
    EXPECT_FALSE(starterless.acceptCall("Bob"));
    EXPECT_EQ(0, Cnt_Call_Receiver::CallsComing("Bob"));
}

// A known caller's call is begun without waiting for its window: the start runs on the side
// and the call counts as coming at once (the entry's window counts as running for the next
// caller of the entry); asked, the start says whether the frame came up. A window that did not
// start (its starter failed or threw) leaves the call counted until it is cancelled.
TEST_F(CallReceiver, ACallBegunWithoutWaitingForItsWindowStartsTheWindowOnTheSide) {
    HANDLE frameMayCome = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::unique_ptr<Entry_Frame_Window> window;
    Cnt_Call_Receiver receiver([&](const CString&) {
        // The window's thread makes its frame a while after its start: here the test makes it.
        return ::WaitForSingleObject(frameMayCome, 10000) == WAIT_OBJECT_0;
    });
    const DWORD began = ::GetTickCount();
    std::unique_ptr<Cnv_Window_Start> start = receiver.beginCall(kFramedEntry);
    EXPECT_LT(::GetTickCount() - began, 5000u) << "the call waited for the window";
    ASSERT_TRUE(start);
    EXPECT_EQ(1, Cnt_Call_Receiver::CallsComing(kFramedEntry));
    EXPECT_EQ(nullptr, Cnt_Call_Receiver::FindEntryFrame(kFramedEntry));
    EXPECT_TRUE(receiver.isEntryWindowRunning(kFramedEntry)) << "a window starting for a call is that call's";
    window.reset(new Entry_Frame_Window);
    ::SetEvent(frameMayCome);
    EXPECT_TRUE(start->Wait());
    receiver.cancelCall(kFramedEntry);
    EXPECT_EQ(0, Cnt_Call_Receiver::CallsComing(kFramedEntry));
    // A frame that is up needs no start.
    int starts = 0;
    Cnt_Call_Receiver counting([&](const CString&) { return ++starts > 0; });
    start = counting.beginCall(kFramedEntry);
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->Wait());
    EXPECT_EQ(0, starts);
    counting.cancelCall(kFramedEntry);
    window.reset();
    ::CloseHandle(frameMayCome);

    struct Case {
        const char* what;
        Cnt_Call_Receiver::Entry_Window_Starter starter;
    } failing[] = {
        {"the starter fails", [](const CString&) { return false; }},
        {"the starter says up, but no frame came", [](const CString&) { return true; }},
        {"the starter throws",
         [](const CString&) -> bool { EXC_THROW(new Exc_Invalid_State("test", "The entry went meanwhile.")); }},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.what);
        Cnt_Call_Receiver failingReceiver(c.starter);
        std::unique_ptr<Cnv_Window_Start> failed = failingReceiver.beginCall(kFramedEntry);
        ASSERT_TRUE(failed);
        EXPECT_FALSE(failed->Wait());
        EXPECT_EQ(1, Cnt_Call_Receiver::CallsComing(kFramedEntry)) << "until the call is cancelled";
        failingReceiver.cancelCall(kFramedEntry);
        EXPECT_EQ(0, Cnt_Call_Receiver::CallsComing(kFramedEntry));
    }
    // No starter, no frame: nothing to begin, nothing counted.
    Cnt_Call_Receiver starterless(nullptr);
    EXPECT_FALSE(starterless.beginCall(kFramedEntry));
    EXPECT_EQ(0, Cnt_Call_Receiver::CallsComing(kFramedEntry));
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
