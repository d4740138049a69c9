// User-interface threads of the framework: the message loop with thread messages, commands
// routed through the main window's map and idle updates; Stop closing the main window; the
// end of such a thread ending its workers, down to an empty registry; exceptions from its
// window procedures shown and logged; which messages start idle processing.
#include <memory>

#include "thread_test_util.h"
#include "classes/base/exc_application.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/base/thd_gui.h"

using kv_test::CapturedLog;
using kv_test::g_journal;
using kv_test::kPatienceMs;
using kv_test::LogField;
using kv_test::TakeRecordedBoxes;
using kv_test::TestWorker;

namespace {

using GuiThread = kv_test::ThreadTest;
using Names = std::vector<std::string>;

const UINT ID_SEND = 601;    // handled, and enabled by its update handler
const UINT ID_LOCKED = 602;  // disabled by its update handler
const UINT WM_TEST_RECORD = WM_APP + 50;
const UINT WM_TEST_THROW_APPLICATION = WM_APP + 51;
const UINT WM_TEST_THROW_OURS = WM_APP + 52;
const UINT WM_TEST_THROW_FOREIGN = WM_APP + 53;

class EntryWindow : public CWnd {
public:
    std::atomic<int> idleUpdates{0};

protected:
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
        UpdateDialogControls(this, static_cast<BOOL>(wParam));
        ++idleUpdates;
        return 0;
    }
    afx_msg void OnSend() { g_journal.Add("command send"); }
    afx_msg void OnUpdateSend(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    afx_msg void OnUpdateLocked(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg LRESULT OnThrowApplication(WPARAM, LPARAM) { EXC_THROW(new Exc_Application("Disk full")); }
    afx_msg LRESULT OnThrowOurs(WPARAM, LPARAM) { EXC_THROW(new Exc_Null_Ptr); }
    afx_msg LRESULT OnThrowForeign(WPARAM, LPARAM) { throw new CException(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EntryWindow, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_COMMAND(ID_SEND, OnSend)
    ON_UPDATE_COMMAND_UI(ID_SEND, OnUpdateSend)
    ON_UPDATE_COMMAND_UI(ID_LOCKED, OnUpdateLocked)
    ON_MESSAGE(WM_TEST_THROW_APPLICATION, OnThrowApplication)
    ON_MESSAGE(WM_TEST_THROW_OURS, OnThrowOurs)
    ON_MESSAGE(WM_TEST_THROW_FOREIGN, OnThrowForeign)
END_MESSAGE_MAP()

// The thread of one open entry: a visible main window with two buttons, and the workers it
// is given, started from its own thread before its windows.
class EntryThread : public Thd_GUI {
public:
    EntryWindow window;
    CWnd buttons[2];
    std::vector<TestWorker*> workers;

    EntryThread() {
        m_bAutoDelete = FALSE;
        SetName("Entry");
    }
    BOOL InitInstance() override {
        for (TestWorker* worker : workers)
            if (!worker->CreateThread(false)) return FALSE;
        if (!window.CreateEx(0, nullptr, "entry", WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160), nullptr, 0))
            return FALSE;
        // Both start disabled, so that only the idle update can enable one.
        const UINT ids[2] = {ID_SEND, ID_LOCKED};
        for (int i = 0; i < 2; ++i) {
            if (!buttons[i].Create("BUTTON", "b", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON,
                                   CRect(0, i * 20, 60, i * 20 + 18), &window, ids[i]))
                return FALSE;
        }
        window.ShowWindow(SW_SHOWNOACTIVATE);
        m_pMainWnd = &window;
        return Thd_GUI::InitInstance();
    }
    int ExitInstance() override {
        g_journal.Add("exit " + kv_test::Text(GetName()));
        return Thd_GUI::ExitInstance();
    }
    HWND Item(UINT nID) const { return ::GetDlgItem(window.m_hWnd, static_cast<int>(nID)); }

protected:
    afx_msg void OnRecord(WPARAM wParam, LPARAM lParam) {
        g_journal.Add("thread message " + std::to_string(wParam) + ":" + std::to_string(lParam));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EntryThread, Thd_GUI)
    ON_THREAD_MESSAGE(WM_TEST_RECORD, OnRecord)
END_MESSAGE_MAP()

}  // namespace

TEST_F(GuiThread, PumpsPostedMessagesRoutesCommandsAndUpdatesAtIdleTime) {
    EntryThread entry;
    ASSERT_TRUE(entry.CreateThread(true));
    ASSERT_TRUE(entry.PostThreadMessage(WM_TEST_RECORD, 1, 2));
    ASSERT_TRUE(::PostMessageA(entry.window.m_hWnd, WM_COMMAND, ID_SEND, 0));
    ASSERT_TRUE(::PostMessageA(entry.window.m_hWnd, WM_COMMAND, ID_LOCKED, 0));  // nobody handles it

    // The idle pass enables the control first and counts itself when it is done.
    ASSERT_TRUE(kv_test::WaitUntil(
        [&] { return ::IsWindowEnabled(entry.Item(ID_SEND)) != FALSE && entry.window.idleUpdates.load() > 0; }));
    EXPECT_FALSE(::IsWindowEnabled(entry.Item(ID_LOCKED)));

    // Stop closes the main window, which ends the loop.
    entry.Stop();
    EXPECT_EQ(0u, kv_test::ExitCodeAfterEnd(entry.m_hThread));
    ASSERT_EQ(Thd_Base::Thd_Wait_Ended, entry.WaitForDeath(kPatienceMs));
    EXPECT_EQ((Names{"thread message 1:2", "command send", "exit Entry"}), g_journal.Take());
}

TEST_F(GuiThread, ItsEndStopsItsWorkersAndEmptiesTheRegistry) {
    std::unique_ptr<TestWorker> dialer(new TestWorker("Dialer"));
    std::unique_ptr<TestWorker> sender(new TestWorker("Sender"));
    dialer->m_bAutoDelete = sender->m_bAutoDelete = FALSE;
    EntryThread entry;
    entry.workers = {dialer.get(), sender.get()};
    ASSERT_TRUE(entry.CreateThread(true));
    EXPECT_EQ(&entry, sender->GetTopLevelThread());
    EXPECT_FALSE(Thd_Manager::Instance().WaitUntilNoneLeft(0));

    entry.Stop();
    // As the program's main thread ends: when the registry is empty.
    EXPECT_TRUE(Thd_Manager::Instance().WaitUntilNoneLeft(kPatienceMs));
    EXPECT_EQ((Names{"exit Entry", "stop Sender", "stop Dialer"}), g_journal.Take());
    EXPECT_TRUE(dialer->exitRan && sender->exitRan);
    ASSERT_EQ(Thd_Base::Thd_Wait_Ended, entry.WaitForDeath(kPatienceMs));
    ASSERT_TRUE(dialer->Join() && sender->Join());
}

TEST_F(GuiThread, ExceptionsFromWindowProceduresAreShownAndLogged) {
    CapturedLog log;
    EntryThread entry;
    ASSERT_TRUE(entry.CreateThread(true));
    const struct Case {
        UINT message;
        const char* box;  // null: none
        UINT boxType;
    } cases[] = {
        {WM_TEST_THROW_APPLICATION, "Disk full", 0},
        {WM_TEST_THROW_OURS, "\nUnhandled Exception Encountered\n\nAttempt to access or use a null pointer", MB_ICONSTOP},
        // The class library's own handling: a failure without a text of its own.
        {WM_TEST_THROW_FOREIGN, "No error message is available.", MB_ICONEXCLAMATION | MB_SYSTEMMODAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DWORD_PTR result = 99;
        ASSERT_TRUE(::SendMessageTimeoutA(entry.window.m_hWnd, c.message, 0, 0, SMTO_NORMAL, kPatienceMs, &result));
        EXPECT_EQ(0u, result);
        const std::vector<kv_test::RecordedBox> boxes = TakeRecordedBoxes();
        if (!c.box) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.box, boxes[0].text);
        EXPECT_EQ(c.boxType, boxes[0].type);
    }
    entry.Stop();
    ASSERT_EQ(Thd_Base::Thd_Wait_Ended, entry.WaitForDeath(kPatienceMs));

    const std::vector<std::string> records = log.Records();
    ASSERT_EQ(2u, records.size()) << log.Text();
    const char* classes[2] = {"Exc_Application", "Exc_Null_Ptr"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(classes[i], LogField(records[i], "Exception"));
        EXPECT_EQ("Entry", LogField(records[i], "Thread"));
        EXPECT_TRUE(kv_test::IsSourceFile(LogField(records[i], "Catch File"), "classes/win32/base/thd_gui.cpp"))
            << LogField(records[i], "Catch File");
        EXPECT_NE("0", LogField(records[i], "Catch Line"));
    }
    EXPECT_NE(LogField(records[0], "Catch Line"), LogField(records[1], "Catch Line"));
}

TEST(GuiThreadIdle, OnlyMessagesOfTheUserStartIdleProcessing) {
    EntryThread thread;  // never started: only its test is used
    const struct Case {
        UINT message;
        BOOL idle;
    } cases[] = {
        {WM_TIMER, FALSE},     {WM_MOUSEMOVE, FALSE}, {WM_KEYDOWN, FALSE},   {WM_KEYUP, FALSE},
        {WM_CHAR, FALSE},      {0x0373, FALSE},       {WM_USER, FALSE},      {WM_USER + 1, FALSE},
        {WM_APP + 3, FALSE},   {WM_PAINT, FALSE},     {WM_COMMAND, TRUE},    {WM_LBUTTONDOWN, TRUE},
        {WM_NULL, TRUE},       {WM_USER - 1, TRUE},   {WM_SYSKEYDOWN, TRUE},
    };
    for (const Case& c : cases) {
        MSG msg = {};
        msg.message = c.message;
        msg.pt.x = 40;  // a mouse move to a new place would count for the class library
        EXPECT_EQ(c.idle, thread.IsIdleMessage(&msg)) << "message " << c.message;
    }
}
