// The transfer progress window: what it shows after the display's updates (written on another
// thread, applied on the window's), its caption, and its disconnect box.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/message_pump.h"
#include "xfrprogress/xfr_progress.h"

namespace {

// Answers the window's questions from plain fields and logs its requests in order. The log has no
// lock, so it relies on the requests arriving on the test's own thread.
class Test_Owner : public Xfr_Progress_Owner {
public:
    bool placed = true;
    std::atomic<bool> staying{false};
    std::vector<std::string> calls;
    void CancelExchange() override { calls.push_back("cancel"); }
    CString GetEntryName() override { return "Ann"; }
    bool PlacedTheCall() override { return placed; }
    bool IsStayingConnected() override { return staying; }
    // Stores the answer as well as logging it, so that a later IsStayingConnected agrees with what
    // the box last asked for.
    void StayConnected(bool stay) override {
        staying = stay;
        calls.push_back(stay ? "stay" : "let go");
    }
    HWND GetEntryFrame() override { return nullptr; }
};

std::string Text(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return std::string(text);
}

int Position(CWnd& dialog, int id) { return static_cast<int>(dialog.SendDlgItemMessage(id, PBM_GETPOS, 0, 0)); }

// The window on this thread, made modeless; destroyed with the test.
struct Open_Window {
    // Members are destroyed after the destructor's body has run, so the owner is still there while
    // DestroyWindow can call back into it.
    Test_Owner owner;
    Xfr_Progress* window;
    Open_Window(UINT templateId, bool placed) {
        // Set before the window is constructed, so that the window finds the test's answer
        // whenever it first asks.
        owner.placed = placed;
        window = new Xfr_Progress(&owner, templateId, nullptr, false);
        // Tests assert this result before they touch the window, since a failed creation leaves no
        // controls to read.
        created = window->createModeless(true);
    }
    ~Open_Window() {
        if (created && ::IsWindow(window->GetSafeHwnd())) window->DestroyWindow();
    }
    bool created = false;
};

}  // namespace

// Each step writes one full set of figures from a second thread, then pumps this thread's messages
// until the window shows them. The steps run from nothing done, through a single byte, to sizes
// past 32 bits.
TEST(ProgressWindow, ShowsTheFiguresTheDisplayWroteFromAnotherThread) {
    Open_Window open(IDD_XFR_SENDING, true);
    ASSERT_TRUE(open.created);
    Xfr_Progress& window = *open.window;
    CString caption;
    window.GetWindowText(caption);
    EXPECT_EQ(CString("Sending to Ann"), caption);
    EXPECT_EQ("00:00:00", Text(window, IDC_XFR_ELAPSED));
    EXPECT_EQ(0, Position(window, IDC_XFR_FILE_BAR));

    // Bar positions follow done * 65535 / size rounded down: 1 of 1024 gives 63, 3 of 5 GB gives
    // 39321. In the last row 6 GB are done of a 5 GB batch, and both the text and the bar must
    // stop at the total.
    struct Step {
        std::uint64_t fileDone, fileSize, allDone, allSize;
        const char* fileText;
        int filePosition;
        const char* allText;
        int allPosition;
    } steps[] = {
        {0, 0, 0, 5ull << 30, "0 of 0", 0, "0.00M of 5120.00M", 0},
        {1, 1024, 1, 5ull << 30, "1k of 1k", 63, "0.00M of 5120.00M", 0},
        {3ull << 30, 4ull << 30, 3ull << 30, 5ull << 30, "3072.00M of 4096.00M", 49151, "3072.00M of 5120.00M", 39321},
        {4ull << 30, 4ull << 30, 6ull << 30, 5ull << 30, "4096.00M of 4096.00M", 65535, "5120.00M of 5120.00M", 65535},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.fileText);
        // This thread owns the window and pumps nothing until the join returns, so Update must not
        // wait for the window to handle a message; if it did, the two threads would block each
        // other here.
        std::thread display([&] {
            window.Update([&](Xfr_Progress_State& s) {
                s.currentFile = 2;
                s.fileCount = 7;
                s.compression = true;
                s.fileDone = step.fileDone;
                s.fileSize = step.fileSize;
                s.allDone = step.allDone;
                s.allSize = step.allSize;
                s.elapsedSeconds = 3723;
                s.throughputHundredths = 11520;
                s.fileName = "big file.bin";
                // The marks are added to those already set, so an earlier change not yet shown is
                // not dropped. Encryption is left unmarked on purpose: its text is checked below
                // to be untouched.
                s.changed |= Xfr_Progress_State::FileCount | Xfr_Progress_State::Compression |
                             Xfr_Progress_State::FileBytes | Xfr_Progress_State::AllBytes |
                             Xfr_Progress_State::Elapsed | Xfr_Progress_State::Throughput |
                             Xfr_Progress_State::FileName;
            });
        });
        display.join();
        // The file text differs in every step, so text left from the step before cannot end the
        // wait early. The checks that follow pump no more messages, so they also require that one
        // update brings all its figures to the window together.
        EXPECT_TRUE(kv_test::PumpUntil([&] { return Text(window, IDC_XFR_FILE_BYTES) == step.fileText; }, 10000));
        EXPECT_EQ(step.filePosition, Position(window, IDC_XFR_FILE_BAR));
        EXPECT_EQ(step.allText, Text(window, IDC_XFR_ALL_BYTES));
        EXPECT_EQ(step.allPosition, Position(window, IDC_XFR_ALL_BAR));
    }
    EXPECT_EQ("2 of 7", Text(window, IDC_XFR_FILE_COUNT));
    EXPECT_EQ("On", Text(window, IDC_XFR_COMPRESSION));
    EXPECT_EQ("Off", Text(window, IDC_XFR_ENCRYPTION)) << "never written: as the template has it";
    // 3723 seconds are 3600 + 2 * 60 + 3.
    EXPECT_EQ("01:02:03", Text(window, IDC_XFR_ELAPSED));
    EXPECT_EQ("115.2", Text(window, IDC_XFR_THROUGHPUT));
    EXPECT_EQ("big file.bin", Text(window, IDC_XFR_FILE_NAME));

    // Cancel asks the exchange to stop; the window stays until the exchange ends.
    window.SendMessage(WM_COMMAND, IDCANCEL, 0);
    // SendMessage to a window of the same thread returns after the handler has run, so no pumping
    // is needed. Comparing the whole log also shows that Cancel made no other request of the
    // owner.
    EXPECT_EQ(std::vector<std::string>{"cancel"}, open.owner.calls);
    EXPECT_TRUE(::IsWindow(window.GetSafeHwnd()));
}

// The box shows the opposite of the owner's answer: checked means the line is let go, clear means
// staying connected. The inner scope destroys the answered call's window before the placed call's
// window is made.
TEST(ProgressWindow, TheDisconnectBoxIsTheCallersAndSaysWhetherTheLineIsLetGo) {
    {
        Open_Window answered(IDD_XFR_RECEIVING, false);
        ASSERT_TRUE(answered.created);
        CString caption;
        answered.window->GetWindowText(caption);
        EXPECT_EQ(CString("Receiving from Ann"), caption);
        EXPECT_FALSE(answered.window->GetDlgItem(IDC_XFR_DISCONNECT)->IsWindowVisible())
            << "hidden when the other side placed the call";
    }
    Open_Window placed(IDD_XFR_SENDING, true);
    ASSERT_TRUE(placed.created);
    Xfr_Progress& window = *placed.window;
    EXPECT_TRUE(window.GetDlgItem(IDC_XFR_DISCONNECT)->IsWindowVisible());
    EXPECT_EQ(BST_CHECKED, window.IsDlgButtonChecked(IDC_XFR_DISCONNECT)) << "not staying connected";
    // The click clears the box that started checked, which must reach the owner as a request to
    // stay; the second click checks it again and lets go.
    window.SendDlgItemMessage(IDC_XFR_DISCONNECT, BM_CLICK, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"stay"}, placed.owner.calls) << "a clear box keeps the connection";
    window.SendDlgItemMessage(IDC_XFR_DISCONNECT, BM_CLICK, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"stay", "let go"}), placed.owner.calls);
    // The connection manager changed its mind meanwhile: the next update shows it.
    placed.owner.staying = true;
    // The owner's answer was changed directly, without StayConnected, so the window has heard
    // nothing of it. Marking only the elapsed time shows that the box is refreshed with an update
    // that does not mention it.
    window.Update([](Xfr_Progress_State& s) { s.changed |= Xfr_Progress_State::Elapsed; });
    EXPECT_TRUE(kv_test::PumpUntil([&] { return window.IsDlgButtonChecked(IDC_XFR_DISCONNECT) == BST_UNCHECKED; }, 10000));
}
