// Modeless dialogs on a user-interface thread of their own, as a progress window lives: the
// user's keys reach the dialog's navigation through the thread's ordinary message pump, a
// dialog that destroys itself on OK or Cancel deletes its object, a refused value keeps it
// open, the end of its owner takes it along, and a dialog that is its thread's main window
// ends the thread when it goes. The test thread only posts input and waits (bounded).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "exchange_dialog.h"
#include "support/message_box_recorder.h"
#include "window_test_util.h"

using kv_test::ExchangeDialog;

namespace {

std::atomic<int> g_liveDialogs{0};

// What a dialog of the UI thread tells the test thread, guarded by one lock.
struct Outcome {
    std::mutex lock;
    std::string endedBy;  // "OK" or "Cancel"
    std::string name;
    int number = 0;
    int check = -1;
    bool focusMovedByTab = false;
};

// A modeless dialog as programs write one: OK takes the data and closes, Cancel closes, and
// the object deletes itself with its window.
class Self_Deleting_Dialog : public ExchangeDialog {
public:
    explicit Self_Deleting_Dialog(Outcome* outcome) : outcome(outcome) { ++g_liveDialogs; }
    ~Self_Deleting_Dialog() override { --g_liveDialogs; }

    Outcome* outcome;

protected:
    void OnOK() override {
        if (!UpdateData(TRUE)) return;
        Report("OK");
        DestroyWindow();
    }
    void OnCancel() override {
        Report("Cancel");
        DestroyWindow();
    }
    void PostNcDestroy() override { delete this; }

private:
    void Report(const char* endedBy) {
        std::lock_guard<std::mutex> hold(outcome->lock);
        outcome->endedBy = endedBy;
        outcome->name = static_cast<LPCTSTR>(name);
        outcome->number = number;
        outcome->check = check;
    }
};

// A user-interface thread whose start the test chooses; it publishes the windows it made.
class Dialog_Thread : public CWinThread {
public:
    std::function<BOOL(Dialog_Thread&)> start;
    CWnd owner;
    std::atomic<HWND> hOwner{nullptr};
    std::atomic<HWND> hDialog{nullptr};
    std::atomic<HWND> hSecondDialog{nullptr};
    std::atomic<bool> started{false};

    BOOL InitInstance() override {
        const BOOL ok = start(*this);
        started = true;
        return ok;
    }
};

class ModelessDialogThread : public ::testing::Test {
protected:
    void SetUp() override {
        kv_test::TakeRecordedBoxes();
        g_liveDialogs = 0;
        thread.m_bAutoDelete = FALSE;
    }
    void TearDown() override {
        // Never leave the thread running with objects that are about to go.
        if (thread.m_hThread && ::WaitForSingleObject(thread.m_hThread, 0) != WAIT_OBJECT_0) {
            thread.PostThreadMessage(WM_QUIT, 0, 0);
            if (!kv_test::WaitForThread(thread.m_hThread)) ::TerminateThread(thread.m_hThread, 1);
        }
        kv_test::SetMessageBoxReaction(nullptr);
    }

    // Starts the thread with a visible owner window as its main window and one
    // self-deleting dialog owned by it (a second when asked).
    void StartWithOwner(bool secondDialog = false) {
        thread.start = [this, secondDialog](Dialog_Thread& t) {
            if (!t.owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0))
                return FALSE;
            t.m_pMainWnd = &t.owner;
            t.hOwner = t.owner.m_hWnd;
            t.hDialog = MakeDialog(&t.owner);
            if (secondDialog) t.hSecondDialog = MakeDialog(&t.owner);
            return TRUE;
        };
        ASSERT_TRUE(thread.CreateThread());
        ASSERT_TRUE(kv_test::WaitUntil([&] { return thread.started.load(); }));
        ASSERT_NE(nullptr, thread.hDialog.load());
    }

    HWND MakeDialog(CWnd* pOwner) {
        auto* dialog = new Self_Deleting_Dialog(&outcome);
        dialog->name = "Ann";
        dialog->number = 5;
        dialog->onProbe = [this](ExchangeDialog& d) {
            // Probed after a Tab from the name box.
            std::lock_guard<std::mutex> hold(outcome.lock);
            outcome.focusMovedByTab = ::GetFocus() == d.Item(IDC_TEST_CHECK);
        };
        if (!dialog->Create(IDD_TEST_EXCHANGE, pOwner)) return nullptr;  // deleted by its PostNcDestroy
        dialog->ShowWindow(SW_SHOW);
        return dialog->m_hWnd;
    }

    static HWND Item(HWND hDialog, int nID) { return ::GetDlgItem(hDialog, nID); }

    static void PostKey(HWND hWnd, UINT vk) {
        ::PostMessageA(hWnd, WM_KEYDOWN, vk, 0x00000001);
        ::PostMessageA(hWnd, WM_KEYUP, vk, 0xC0000001);
    }
    static void PostTyping(HWND hEdit, const std::string& text) {
        ::PostMessageA(hEdit, EM_SETSEL, 0, -1);
        ::PostMessageA(hEdit, WM_CHAR, VK_BACK, 0);
        for (char c : text) ::PostMessageA(hEdit, WM_CHAR, static_cast<unsigned char>(c), 0);
    }

    bool ThreadEnded() { return kv_test::WaitForThread(thread.m_hThread); }
    std::string EndedBy() {
        std::lock_guard<std::mutex> hold(outcome.lock);
        return outcome.endedBy;
    }

    Outcome outcome;
    Dialog_Thread thread;
};

}  // namespace

TEST_F(ModelessDialogThread, KeysReachItThroughTheThreadsPumpAndOkDeletesIt) {
    ASSERT_NO_FATAL_FAILURE(StartWithOwner());
    const HWND hDialog = thread.hDialog;
    const HWND hName = Item(hDialog, IDC_TEST_NAME);
    // The focus goes to the name box (through the dialog manager); type there, then Tab.
    ::PostMessageA(hDialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hName), TRUE);
    PostTyping(hName, "Bob");
    PostKey(hName, VK_TAB);
    ::PostMessageA(hDialog, ExchangeDialog::kProbeMessage, 0, 0);
    // Space toggles the three-state box that has the focus now; Enter is the default OK.
    PostKey(Item(hDialog, IDC_TEST_CHECK), VK_SPACE);
    PostKey(Item(hDialog, IDC_TEST_CHECK), VK_RETURN);

    ASSERT_TRUE(kv_test::WaitUntil([&] { return g_liveDialogs == 0; }));
    EXPECT_EQ("OK", EndedBy());
    {
        std::lock_guard<std::mutex> hold(outcome.lock);
        EXPECT_EQ("Bob", outcome.name);
        EXPECT_EQ(5, outcome.number);
        EXPECT_TRUE(outcome.focusMovedByTab);
        EXPECT_EQ(BST_CHECKED, outcome.check);
    }
    // The object goes while its window handles its last message: the handle is freed a
    // moment later, on the dialog's thread.
    EXPECT_TRUE(kv_test::WaitUntil([&] { return !::IsWindow(hDialog); }));
    // The thread and its owner window go on without the dialog.
    EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(thread.m_hThread, 0));
    EXPECT_TRUE(::IsWindow(thread.hOwner));
    ::PostMessageA(thread.hOwner, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ThreadEnded());
    EXPECT_TRUE(kv_test::TakeRecordedBoxes().empty());
}

TEST_F(ModelessDialogThread, ARefusedValueKeepsItOpenUntilCorrected) {
    ASSERT_NO_FATAL_FAILURE(StartWithOwner());
    const HWND hDialog = thread.hDialog;
    const HWND hNumber = Item(hDialog, IDC_TEST_NUMBER);
    std::atomic<bool> openAtBox{false};
    kv_test::SetMessageBoxReaction([&](const kv_test::RecordedBox&) {
        openAtBox = ::IsWindowVisible(hDialog) != FALSE;
        PostTyping(hNumber, "12");
        PostKey(hNumber, VK_RETURN);
    });
    PostTyping(hNumber, "twelve");
    PostKey(hNumber, VK_RETURN);

    ASSERT_TRUE(kv_test::WaitUntil([&] { return g_liveDialogs == 0; }));
    const auto boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Please enter an integer.", boxes[0].text);
    EXPECT_TRUE(openAtBox);
    EXPECT_EQ("OK", EndedBy());
    std::lock_guard<std::mutex> hold(outcome.lock);
    EXPECT_EQ(12, outcome.number);
}

TEST_F(ModelessDialogThread, EscapeCancelsOneAndTheOwnersEndTakesTheOther) {
    ASSERT_NO_FATAL_FAILURE(StartWithOwner(true));
    ASSERT_EQ(2, g_liveDialogs);
    const HWND hFirst = thread.hDialog, hSecond = thread.hSecondDialog;
    PostTyping(Item(hFirst, IDC_TEST_NAME), "Bob");
    PostKey(Item(hFirst, IDC_TEST_NAME), VK_ESCAPE);
    ASSERT_TRUE(kv_test::WaitUntil([&] { return g_liveDialogs == 1; }));
    EXPECT_EQ("Cancel", EndedBy());
    {
        std::lock_guard<std::mutex> hold(outcome.lock);
        EXPECT_EQ("Ann", outcome.name);  // typed, then cancelled: not taken
    }
    // As above: the handle is freed a moment after the object went.
    EXPECT_TRUE(kv_test::WaitUntil([&] { return !::IsWindow(hFirst); }));
    EXPECT_TRUE(::IsWindow(hSecond));

    // Closing the owner destroys the dialog it owns, whose object goes with it.
    ::PostMessageA(thread.hOwner, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ThreadEnded());
    EXPECT_EQ(0, g_liveDialogs);
    EXPECT_FALSE(::IsWindow(hSecond));
}

TEST_F(ModelessDialogThread, ADialogThatIsItsThreadsMainWindowEndsTheThread) {
    thread.start = [this](Dialog_Thread& t) {
        t.hDialog = MakeDialog(nullptr);
        if (!t.hDialog) return FALSE;
        t.m_pMainWnd = CWnd::FromHandlePermanent(t.hDialog);
        return TRUE;
    };
    ASSERT_TRUE(thread.CreateThread());
    ASSERT_TRUE(kv_test::WaitUntil([&] { return thread.started.load(); }));
    ASSERT_NE(nullptr, thread.hDialog.load());
    PostKey(Item(thread.hDialog, IDC_TEST_NAME), VK_ESCAPE);
    EXPECT_TRUE(ThreadEnded());
    EXPECT_EQ("Cancel", EndedBy());
    EXPECT_EQ(0, g_liveDialogs);
    EXPECT_EQ(0u, kv_test::ExitCodeOf(thread.m_hThread));
}

namespace {

// A dialog that, as a progress window does, tells the operation it serves that the user
// cancelled, and is then only hidden (the operation ends it).
class Cancellable_Dialog : public ExchangeDialog {
public:
    bool cancelled = false;

protected:
    void OnCancel() override {
        cancelled = true;
        CDialog::OnCancel();
    }
};

}  // namespace

TEST_F(ModelessDialogThread, AnOperationPumpingBetweenItsStepsSeesTheCancel) {
    std::atomic<int> steps{0};
    std::atomic<bool> endedByCancel{false}, hiddenByCancel{false};
    thread.start = [&](Dialog_Thread& t) {
        if (!t.owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0))
            return FALSE;
        t.m_pMainWnd = &t.owner;
        t.hOwner = t.owner.m_hWnd;
        Cancellable_Dialog dialog;
        if (!dialog.Create(IDD_TEST_EXCHANGE, &t.owner)) return FALSE;
        dialog.ShowWindow(SW_SHOW);
        t.hDialog = dialog.m_hWnd;
        // The operation: a step, then the messages that came meanwhile, until cancelled.
        bool quit = false;
        for (const DWORD start = ::GetTickCount(); !dialog.cancelled && !quit;) {
            if (::GetTickCount() - start > kv_test::kPatienceMs) break;
            ++steps;
            MSG msg;
            while (!dialog.cancelled && !quit && ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
                quit = !t.PumpMessage();
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        endedByCancel = dialog.cancelled;
        hiddenByCancel = ::IsWindow(dialog.m_hWnd) && !dialog.IsWindowVisible();
        dialog.DestroyWindow();
        return TRUE;
    };
    ASSERT_TRUE(thread.CreateThread());
    ASSERT_TRUE(kv_test::WaitUntil([&] { return thread.hDialog.load() != nullptr && steps > 0; }));
    PostKey(Item(thread.hDialog, IDC_TEST_NAME), VK_ESCAPE);
    ASSERT_TRUE(kv_test::WaitUntil([&] { return thread.started.load(); }));
    EXPECT_TRUE(endedByCancel);
    EXPECT_TRUE(hiddenByCancel);
    ::PostMessageA(thread.hOwner, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ThreadEnded());
}

TEST(ModelessDialog, TheObjectsEndTakesItsWindow) {
    HWND hDialog = nullptr;
    {
        ExchangeDialog dialog;
        ASSERT_TRUE(dialog.Create(IDD_TEST_EXCHANGE));
        hDialog = dialog.m_hWnd;
        ASSERT_TRUE(::IsWindow(hDialog));
    }
    EXPECT_FALSE(::IsWindow(hDialog));
}
