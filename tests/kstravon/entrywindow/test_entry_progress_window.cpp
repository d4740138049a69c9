// A file exchange's display shown in the entry's transfer progress dialog: the dialog is made on
// the courier's thread (this one) while the display writes from a task thread, shows what was
// written, and goes with the display; its Cancel reaches the display; and the figures' mapping
// onto the dialog's fields.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "entrywindow/entry_progress_window.h"
#include "fileexchange/fileexchange_display.h"
#include "support/message_pump.h"
#include "support/wait.h"

namespace {

constexpr UINT kCourierMessage = WM_APP + 7;

LRESULT CALLBACK CourierProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCourierMessage) {
        Entry_Progress_Window::OnCourierMessage(wParam, lParam);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// The entry as the display sees it: windows go through a courier on the test's thread.
class Progress_Test_Entry : public FileExchange_Display_Owner {
public:
    Progress_Test_Entry() {
        static const bool registered = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = &CourierProc;
            windowClass.hInstance = ::GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "KvTestProgressCourier";
            return ::RegisterClassA(&windowClass) != 0;
        }();
        (void)registered;
        courier = ::CreateWindowExA(0, "KvTestProgressCourier", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
    }
    ~Progress_Test_Entry() override {
        Entry_Progress_Window::DropPosted(courier, kCourierMessage);
        ::DestroyWindow(courier);
    }

    std::shared_ptr<FileExchange_Progress_Window> RequestWindow(FileExchange_Display& display, bool sending) override {
        Entry_Progress_Window::Entry_Side side;
        side.entryName = "Ann";
        side.placedTheCall = true;
        auto made = std::make_shared<Entry_Progress_Window>(display, sending, side, courier, kCourierMessage);
        if (!made->RequestMake()) return nullptr;
        window = made;
        return made;
    }
    void AddConnectRef() override { ++refs; }
    void ReleaseConnectRef() override { --refs; }
    bool GetConnectionFlag() const override { return true; }

    HWND courier = nullptr;
    std::weak_ptr<Entry_Progress_Window> window;
    std::atomic<int> refs{0};
};

std::string Text(HWND dialog, int id) {
    char text[256] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

HWND DialogOf(const Progress_Test_Entry& entry) {
    auto window = entry.window.lock();
    Xfr_Progress* dialog = window ? window->GetDialog() : nullptr;
    return dialog ? dialog->GetSafeHwnd() : nullptr;
}

// The display's ShowDisplay, called on a task thread, asks this thread for the window and goes
// on; the window is made as this thread pumps its messages.
[[nodiscard]] ::testing::AssertionResult ShowFromATaskThread(FileExchange_Display& display,
                                                              const Progress_Test_Entry& entry) {
    std::thread task([&] { display.ShowDisplay(true); });
    task.join();
    if (kv_test::PumpUntil([&] { return DialogOf(entry) != nullptr; }, 20000)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window asked for from a task thread was not made within 20 s";
}

}  // namespace

TEST(EntryProgressWindow, ShowsWhatTheSendingDisplayWroteAndGoesWithIt) {
    Progress_Test_Entry entry;
    {
        FileExchange_Display display(entry, true);
        EXPECT_EQ(1, entry.refs.load()) << "a display holds the connection";
        EXPECT_TRUE(ShowFromATaskThread(display, entry));
        HWND dialog = DialogOf(entry);
        ASSERT_NE(nullptr, dialog);
        char caption[64] = "";
        ::GetWindowTextA(dialog, caption, sizeof caption);
        EXPECT_STREQ("Sending to Ann", caption);
        EXPECT_TRUE(kv_test::PumpUntil([&] { return Text(dialog, IDC_XFR_ENCRYPTION) == "On"; }))
            << "the connection's flag after the window came";

        struct Step {
            unsigned long long moved, size, earlier, batch;
            const char* fileText;
            const char* allText;
            int allPosition;
        } steps[] = {
            {0, 0, 0, 2049, "0 of 0", "0k of 3k", 0},  // an empty file first: 0 bytes are 0k
            {1, 2048, 1, 2049, "1k of 2k", "1k of 3k", 63},
            {2048, 2048, 1, 2049, "2k of 2k", "3k of 3k", 65535},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.fileText);
            std::thread task([&] {
                display.SetFileCount(2, 3);
                display.SetFileName("report, final.txt");
                display.SetCompressed(true);
                display.SetProgress(true, Gfc_uInt64(step.moved), Gfc_uInt64(0ull), Gfc_uInt64(step.size),
                                    Gfc_uInt64(step.earlier), Gfc_uInt64(0ull), Gfc_uInt64(step.batch));
            });
            task.join();
            EXPECT_TRUE(kv_test::PumpUntil([&] { return Text(dialog, IDC_XFR_FILE_BYTES) == step.fileText; }));
            EXPECT_EQ(step.allText, Text(dialog, IDC_XFR_ALL_BYTES));
            EXPECT_EQ(step.allPosition, static_cast<int>(::SendDlgItemMessageA(dialog, IDC_XFR_ALL_BAR, PBM_GETPOS, 0, 0)));
        }
        EXPECT_EQ("2 of 3", Text(dialog, IDC_XFR_FILE_COUNT));
        EXPECT_EQ("report, final.txt", Text(dialog, IDC_XFR_FILE_NAME));
        EXPECT_EQ("On", Text(dialog, IDC_XFR_COMPRESSION));
    }
    // The display went: its window goes on this thread, and the connection is let go.
    EXPECT_TRUE(kv_test::PumpUntil([&] { return entry.window.expired(); }));
    EXPECT_EQ(0, entry.refs.load());
}

TEST(EntryProgressWindow, TheDialogsCancelReachesTheDisplayAndClosesTheWindow) {
    Progress_Test_Entry entry;
    FileExchange_Display display(entry, false);
    EXPECT_TRUE(ShowFromATaskThread(display, entry));
    HWND dialog = DialogOf(entry);
    ASSERT_NE(nullptr, dialog);
    char caption[64] = "";
    ::GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_STREQ("Receiving from Ann", caption);
    std::thread task([&] {
        display.SetFileName("announced.txt");
        display.SetLocalName("C:\\Kestravon Deliveries\\announced.txt");
    });
    task.join();
    EXPECT_TRUE(kv_test::PumpUntil([&] { return Text(dialog, IDC_XFR_PATH) == "C:\\Kestravon Deliveries\\announced.txt"; }));
    EXPECT_EQ("announced.txt", Text(dialog, IDC_XFR_FILE_NAME)) << "the announced name on the first line";

    EXPECT_FALSE(display.IsCancelled());
    ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(display.IsCancelled());
    EXPECT_TRUE(kv_test::PumpUntil([&] { return !::IsWindow(dialog); })) << "the cancelled window goes";
    // Later updates of the task find no window and change nothing.
    display.SetFileCount(1, 1);
    kv_test::PumpPending();
}

// The display's wait for the window ends as the window thread makes it, or as the window is
// closed before it was made (not at the end of the wait); names the task wrote while the
// window was still to be made show in it once it is.
TEST(EntryProgressWindow, TheWaitEndsAsTheWindowIsMadeOrClosedAndEarlierFiguresShow) {
    Progress_Test_Entry entry;
    FileExchange_Display display(entry, false);  // asks for the window, does not wait
    display.ShowDisplay(true);
    auto window = entry.window.lock();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->Exists());
    display.SetFileName("early.txt");
    display.SetLocalName("C:\\Kestravon Deliveries\\early.txt");
    std::atomic<int> waitEnded{-1};
    std::thread waiter([&] { waitEnded = window->WaitUntilMade(60000) ? 1 : 0; });
    EXPECT_TRUE(kv_test::PumpUntil([&] { return waitEnded >= 0; })) << "the wait outlasts the window's making";
    waiter.join();
    EXPECT_EQ(1, waitEnded.load());
    HWND dialog = DialogOf(entry);
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(kv_test::PumpUntil([&] { return Text(dialog, IDC_XFR_FILE_NAME) == "early.txt"; }))
        << "a name written before the window was made";
    EXPECT_EQ("C:\\Kestravon Deliveries\\early.txt", Text(dialog, IDC_XFR_PATH));
    display.ShowDisplay(false);
    kv_test::PumpPending();

    // Closed before its thread made it: the wait ends with the close.
    Progress_Test_Entry other;
    FileExchange_Display second(other, true);
    second.ShowDisplay(true);
    auto unmade = other.window.lock();
    ASSERT_TRUE(unmade);
    std::atomic<int> unmadeEnded{-1};
    std::thread unmadeWaiter([&] { unmadeEnded = unmade->WaitUntilMade(60000) ? 1 : 0; });
    second.ShowDisplay(false);
    EXPECT_TRUE(kv_test::WaitUntil([&] { return unmadeEnded >= 0; })) << "the wait outlasts the close";
    unmadeWaiter.join();
    EXPECT_EQ(0, unmadeEnded.load());
    kv_test::PumpPending();
}

TEST(EntryProgressWindow, AWindowClosedBeforeItsThreadMadeItIsNeverMade) {
    Progress_Test_Entry entry;
    {
        FileExchange_Display display(entry, true);  // does not wait for the window
        display.ShowDisplay(true);
        display.ShowDisplay(false);
    }
    // The thread takes the steps one by one: the request to make the window comes first, and
    // finds it closed already.
    MSG message;
    ASSERT_TRUE(::PeekMessageA(&message, entry.courier, kCourierMessage, kCourierMessage, PM_REMOVE));
    EXPECT_EQ(static_cast<WPARAM>(Entry_Progress_Window::kMake), message.wParam);
    ::DispatchMessageA(&message);
    EXPECT_EQ(nullptr, ::FindWindowA("#32770", "Sending to Ann"));
    kv_test::PumpPending();
    EXPECT_TRUE(entry.window.expired());
    EXPECT_EQ(nullptr, ::FindWindowA("#32770", "Sending to Ann"));
}

TEST(EntryProgressWindow, TheFiguresGoToTheDialogsFields) {
    using F = FileExchange_Progress_Figures;
    using S = Xfr_Progress_State;
    F figures;
    figures.fileIndex = 4;
    figures.fileCount = 9;
    figures.firstName = "first";
    figures.secondName = "second";
    figures.compressed = true;
    figures.flag1 = true;
    figures.flag2 = true;
    figures.fileDone = 5ull << 32;
    figures.fileSize = 6ull << 32;
    figures.batchDone = 7ull << 32;
    figures.batchSize = 8ull << 32;
    figures.elapsedSeconds = 61;
    figures.secondsLeft = 3601;
    figures.bytesPerSecond = 14401;  // 115.208 kbit/s
    figures.rateKnown = true;
    struct Case {
        const char* name;
        unsigned changed;
        bool sending;
        unsigned expectChanged;
        const char* fileName;
        const char* path;
    } cases[] = {
        {"nothing changed", 0, true, 0, "", ""},
        {"count", F::kCount, true, S::FileCount, "", ""},
        {"sending's name", F::kFirstName | F::kSecondName, true, S::FileName, "first", ""},
        {"receiving's names", F::kFirstName | F::kSecondName, false, S::FileName | S::Path, "second", "first"},
        {"switches", F::kCompressed | F::kFlag1 | F::kFlag2, true, S::Compression | S::VirusFilter | S::Encryption, "", ""},
        {"progress", F::kProgress, true,
         S::FileBytes | S::AllBytes | S::Elapsed | S::Remaining | S::Throughput, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        figures.changed = c.changed;
        S state;
        Entry_Progress_Window::Transfer(figures, c.sending, state);
        EXPECT_EQ(c.expectChanged, state.changed);
        EXPECT_EQ(CString(c.fileName), state.fileName);
        EXPECT_EQ(CString(c.path), state.path);
        if (c.changed & F::kFirstName) {
            EXPECT_EQ(!c.sending, state.pathOnSecondLine);
        }
        if (c.changed & F::kCount) {
            EXPECT_EQ(4u, state.currentFile);
            EXPECT_EQ(9u, state.fileCount);
        }
        if (c.changed & F::kProgress) {
            EXPECT_EQ(5ull << 32, state.fileDone);
            EXPECT_EQ(6ull << 32, state.fileSize);
            EXPECT_EQ(7ull << 32, state.allDone);
            EXPECT_EQ(8ull << 32, state.allSize);
            EXPECT_EQ(61u, state.elapsedSeconds);
            EXPECT_EQ(3601u, state.remainingSeconds);
            EXPECT_EQ(11520u, state.throughputHundredths) << "14401 bytes a second: 115.20 kbit/s";
        }
    }
    figures.changed = F::kProgress;
    figures.rateKnown = false;
    S state;
    Entry_Progress_Window::Transfer(figures, true, state);
    EXPECT_EQ(0u, state.changed & S::Throughput) << "no rate before the first second";
}
