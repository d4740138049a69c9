// The terminal window: bytes that arrive are shown as a terminal shows them (backspace
// deletes, a carriage return ends the line, line feeds and other control bytes are dropped,
// bytes of the upper half of the code page show); the window appears only once the delay
// after the first byte has passed; keys typed there, Esc included, go down the line; closing
// it hides it and ends the line's pending read and write. Calls from the conversation's
// worker thread keep their order on the window's thread.
#include <gtest/gtest.h>

#include <afxdlgs.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "classes/win32/gui/frames/gui_terminal.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "comm_test_support.h"
#include "support/message_pump.h"

namespace {

// A terminal whose show timer is the test's: the delays it asked for are kept, and the test
// lets the time pass by sending the timer's message.
class Test_Terminal : public Gui_Terminal {
public:
    std::vector<UINT> delays;

protected:
    void armShowTimer(UINT delayMs) override { delays.push_back(delayMs); }
};

std::string TextOf(CWnd& window) {
    CString text;
    window.GetWindowText(text);
    return std::string(text, text.GetLength());
}

class TerminalWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(terminal.create()); }
    void TearDown() override { terminal.DestroyWindow(); }

    void Arrive(const std::string& bytes) {
        for (char c : bytes) terminal.postChar(c);
        kv_test::PumpPending();
    }
    void TimePasses() { terminal.SendMessage(WM_TIMER, Gui_Terminal::kShowTimer); }

    Test_Terminal terminal;
};

}  // namespace

TEST_F(TerminalWindow, ShowsArrivingBytesAsATerminalDoes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"backspace deletes", "AB\bC", "AC"},
        {"carriage return and line feed between words", "one\r\ntwo", "one\r\ntwo"},
        {"a line feed alone is dropped", "one\ntwo", "onetwo"},
        {"a carriage return alone ends the line", "one\rtwo", "one\r\ntwo"},
        {"other control bytes are dropped", std::string("a\x01\x1b\x07" "b"), "ab"},
        {"bytes from 0x80 up show", "caf\xE9 \xFC", "caf\xE9 \xFC"},
        {"backspace on nothing", "\b\bx", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.reset();
        kv_test::PumpPending();
        Arrive(c.bytes);
        EXPECT_EQ(c.shown, TextOf(terminal.getEdit()));
    }
}

TEST_F(TerminalWindow, AppearsOnlyOnceTheDelayAfterTheFirstByteHasPassed) {
    kv_test::PumpPending();
    EXPECT_FALSE(terminal.IsWindowVisible());
    EXPECT_TRUE(terminal.delays.empty()) << "no byte, no timer";
    Arrive("login:");
    ASSERT_EQ(std::vector<UINT>{Gui_Terminal::kShowDelayMs}, terminal.delays) << "one timer, at the first byte";
    EXPECT_EQ(4000u, Gui_Terminal::kShowDelayMs);
    EXPECT_FALSE(terminal.IsWindowVisible());
    TimePasses();
    EXPECT_TRUE(terminal.IsWindowVisible());
    EXPECT_EQ(terminal.getEdit().m_hWnd, ::GetFocus());

    // After a reset it is hidden and empty, and the next byte starts the delay again.
    terminal.reset();
    kv_test::PumpPending();
    EXPECT_FALSE(terminal.IsWindowVisible());
    EXPECT_EQ("", TextOf(terminal.getEdit()));
    Arrive("x");
    EXPECT_EQ(2u, terminal.delays.size());
    EXPECT_FALSE(terminal.IsWindowVisible());
}

TEST_F(TerminalWindow, TheWorkerThreadsCallsKeepTheirOrderOnTheWindowsThread) {
    Comm comm;
    terminal.setTarget(&comm);
    kv_test::PumpPending();
    ASSERT_EQ(&comm, terminal.getEdit().getTarget());
    terminal.SendMessage(WM_COMMAND, IDCANCEL);
    ASSERT_TRUE(terminal.isClosed());
    // The conversation starts again: reset, the line, then bytes; none of it is lost or
    // undone by what comes later on the window's thread.
    std::thread worker([&] {
        terminal.reset();
        terminal.setTarget(&comm);
        for (char c : std::string("ok")) terminal.postChar(c);
    });
    worker.join();
    EXPECT_FALSE(terminal.isClosed()) << "the worker sees its reset at once";
    kv_test::PumpPending();
    EXPECT_EQ(&comm, terminal.getEdit().getTarget());
    EXPECT_EQ("ok", TextOf(terminal.getEdit()));
    EXPECT_FALSE(terminal.isClosed());
}

TEST_F(TerminalWindow, KeysAndEscGoDownTheLineAndEscLeavesTheWindowOpen) {
    kv_test::Loopback_Pair pair;
    Comm comm;
    ASSERT_TRUE(comm.Attach(pair.TakeA()));
    terminal.setTarget(&comm);
    Arrive("Password:");
    TimePasses();
    ASSERT_TRUE(terminal.IsWindowVisible());

    // Esc through the keyboard handling of the modeless dialog, as the message loop offers it.
    MSG escape = {terminal.getEdit().m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {0, 0}};
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(terminal.m_hWnd, &escape));
    terminal.getEdit().SendMessage(WM_CHAR, 'y', 1);
    kv_test::PumpPending();
    EXPECT_EQ(kv_test::Bytes({27, 'y'}), kv_test::ReceiveExactly(pair.b, 2));
    EXPECT_TRUE(terminal.IsWindowVisible());
    EXPECT_FALSE(terminal.isClosed());
    // What is typed is not shown: only what the line echoes arrives.
    EXPECT_EQ("Password:", TextOf(terminal.getEdit()));
    comm.Detach();
}

TEST_F(TerminalWindow, CancelHidesTheWindowAndEndsThePendingReadAndWrite) {
    kv_test::Loopback_Pair pair;
    Comm comm;
    ASSERT_TRUE(comm.Attach(pair.TakeA()));
    terminal.setTarget(&comm);
    Arrive("CONNECT");
    TimePasses();
    ASSERT_TRUE(terminal.IsWindowVisible());

    // The conversation waits a long time for a byte, and writes more than a peer that never
    // reads takes.
    std::atomic<int> read{-1}, written{-1};
    std::vector<BYTE> big(8 << 20, 'x');
    std::thread reader([&] {
        BYTE byte;
        read = comm.Receive(&byte, 1, 120000, 120000);
    });
    std::thread writer([&] { written = comm.Send(big.data(), static_cast<int>(big.size()), 120000); });
    terminal.SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_FALSE(terminal.IsWindowVisible());
    EXPECT_TRUE(terminal.isClosed());
    EXPECT_TRUE(kv_test::PumpUntil([&] { return read != -1 && written != -1; }));
    reader.join();
    writer.join();
    EXPECT_EQ(0, read);
    EXPECT_LT(written, static_cast<int>(big.size()));
    // The window stays for the next conversation.
    EXPECT_TRUE(::IsWindow(terminal.m_hWnd));
    comm.Detach();
}
