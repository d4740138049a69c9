// CWinThread: start (also suspended), posted thread messages, the end through WM_QUIT with
// ExitInstance's code, workers, self-deleting objects and which thread finds which object.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>
#include "support/message_box_recorder.h"
#include "window_test_util.h"

namespace {

const UINT WM_TEST_RECORD = WM_APP + 20;
const UINT WM_TEST_QUIT = WM_APP + 21;
// The system assigns this number at run time, so it cannot be a constant, and the message map
// needs the registered form of the entry, which takes a variable.
UINT g_registeredThreadMessage = ::RegisterWindowMessageA("KvWinThreadTestRegistered");

// A user-interface thread that records what its thread messages carried.
class RecordingThread : public CWinThread {
    DECLARE_DYNCREATE(RecordingThread)
public:
    // Atomic because the test reads it while the thread exists but has not ended. The other
    // members are set before the start or read after the end, so the wait for the thread is their
    // only synchronisation.
    std::atomic<int> initCalls{0};
    std::vector<std::string> log;  // written by the thread, read after it ended
    BOOL initResult = TRUE;
    CWinThread* seenAsCurrent = nullptr;

    bool initThrows = false;

    BOOL InitInstance() override {
        ++initCalls;
        seenAsCurrent = AfxGetThread();
        // Thrown after the call was counted and the current thread noted, so both are set on this
        // path too.
        if (initThrows) throw new CNotSupportedException;
        return initResult;
    }
    // The 100 marks codes that passed through here: WM_QUIT with 7 gives 107, and a thread that
    // never entered its loop gives 100.
    int ExitInstance() override { return CWinThread::ExitInstance() + 100; }

protected:
    afx_msg void OnRecord(WPARAM wParam, LPARAM lParam) {
        log.push_back(std::to_string(wParam) + ":" + std::to_string(lParam));
    }
    afx_msg void OnRegistered(WPARAM wParam, LPARAM) { log.push_back("registered " + std::to_string(wParam)); }
    // Ends the loop with a code the test chooses. Messages posted earlier are handled first, so
    // the log is complete by then.
    afx_msg void OnQuit(WPARAM wParam, LPARAM) { ::PostQuitMessage(static_cast<int>(wParam)); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(RecordingThread, CWinThread)

BEGIN_MESSAGE_MAP(RecordingThread, CWinThread)
    ON_THREAD_MESSAGE(WM_TEST_RECORD, OnRecord)
    ON_REGISTERED_THREAD_MESSAGE(g_registeredThreadMessage, OnRegistered)
    ON_THREAD_MESSAGE(WM_TEST_QUIT, OnQuit)
END_MESSAGE_MAP()

// Counts the objects of this class that were deleted.
std::atomic<int> g_selfDeletedThreads{0};

// Leaves automatic deletion on, so the library deletes the object when its thread ends. Since the
// object cannot be asked afterwards, the destructor reports through a global counter.
class SelfDeletingThread : public CWinThread {
    // Needed so that AfxBeginThread can create the object from its runtime class alone.
    DECLARE_DYNCREATE(SelfDeletingThread)
public:
    ~SelfDeletingThread() override { ++g_selfDeletedThreads; }
    // The quit message is queued before the loop starts, so the loop ends at its first message.
    // ExitInstance is not overridden, and the thread's exit code is the plain 3.
    BOOL InitInstance() override {
        ::PostQuitMessage(3);
        return TRUE;
    }
};

IMPLEMENT_DYNCREATE(SelfDeletingThread, CWinThread)

struct WorkerArgs {
    // Written by the worker into the test's own variable, which must therefore outlive the thread;
    // the test reads it only after the wait.
    CWinThread* seenAsCurrent = nullptr;
    UINT result = 0;
};

// The return value becomes the thread's exit code, with no InitInstance or ExitInstance of a test
// class involved.
UINT AFX_CDECL Worker(LPVOID pParam) {
    WorkerArgs* args = static_cast<WorkerArgs*>(pParam);
    args->seenAsCurrent = AfxGetThread();
    return args->result;
}

// pParam is the address of the caller's pointer variable, not a thread object.
DWORD WINAPI PlainThreadProc(LPVOID pParam) {
    *static_cast<CWinThread**>(pParam) = AfxGetThread();
    return 0;
}

}  // namespace

TEST(WinThread, StartedSuspendedItRunsNothingUntilResumedAndKeepsPostedMessages) {
    RecordingThread thread;
    // The object lives on the stack, so automatic deletion must be off before the thread can end;
    // otherwise the library would call delete on it. The other tests with a local thread object do
    // the same.
    thread.m_bAutoDelete = FALSE;
    ASSERT_TRUE(thread.CreateThread(CREATE_SUSPENDED));
    ASSERT_NE(nullptr, thread.m_hThread);
    EXPECT_NE(0u, thread.m_nThreadID);
    // The queue exists already: messages posted now wait for the thread.
    EXPECT_TRUE(thread.PostThreadMessage(WM_TEST_RECORD, 1, 2));
    EXPECT_TRUE(thread.PostThreadMessage(g_registeredThreadMessage, 3, 0));
    EXPECT_TRUE(thread.PostThreadMessage(WM_TEST_RECORD, 4, 5));
    EXPECT_TRUE(thread.PostThreadMessage(WM_TEST_QUIT, 7, 0));
    // Four messages are waiting, yet no code of the class has run.
    EXPECT_EQ(0, thread.initCalls.load());

    // The return value is the suspend count before the call, so 1 means that the thread runs now.
    EXPECT_EQ(1u, thread.ResumeThread());  // it was suspended once
    ASSERT_TRUE(kv_test::WaitForThread(thread.m_hThread));
    EXPECT_EQ(1, thread.initCalls.load());
    EXPECT_EQ(&thread, thread.seenAsCurrent);
    // Both kinds of message share one queue and arrive in the order they were posted. The quit
    // message leaves no entry.
    EXPECT_EQ((std::vector<std::string>{"1:2", "registered 3", "4:5"}), thread.log);
    // Run ended through WM_QUIT(7); ExitInstance's result is the thread's exit code.
    EXPECT_EQ(107u, kv_test::ExitCodeOf(thread.m_hThread));
}

TEST(WinThread, AFailedInitInstanceEndsTheThreadThroughExitInstance) {
    RecordingThread thread;
    thread.m_bAutoDelete = FALSE;
    thread.initResult = FALSE;
    ASSERT_TRUE(thread.CreateThread());
    ASSERT_TRUE(kv_test::WaitForThread(thread.m_hThread));
    EXPECT_EQ(100u, kv_test::ExitCodeOf(thread.m_hThread));
}

TEST(WinThread, AFailureThrownByInitInstanceIsShownAndEndsTheThreadThroughExitInstance) {
    RecordingThread thread;
    thread.m_bAutoDelete = FALSE;
    thread.initThrows = true;
    // Empties the recorder, so that the single box expected below can only come from this thread.
    kv_test::TakeRecordedBoxes();
    ASSERT_TRUE(thread.CreateThread());
    ASSERT_TRUE(kv_test::WaitForThread(thread.m_hThread));
    EXPECT_EQ(100u, kv_test::ExitCodeOf(thread.m_hThread));
    auto boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(static_cast<unsigned>(MB_ICONSTOP), boxes[0].type);
}

TEST(WinThread, WorkersRunTheirFunctionAndFindTheirObject) {
    WorkerArgs args;
    args.result = 31;
    // Started suspended so that m_bAutoDelete can be cleared before the function runs. A worker
    // already running could end and delete its object, leaving pThread and its handle invalid.
    CWinThread* pThread = AfxBeginThread(Worker, &args, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pThread);
    pThread->m_bAutoDelete = FALSE;
    EXPECT_EQ(THREAD_PRIORITY_NORMAL, pThread->GetThreadPriority());
    pThread->ResumeThread();
    ASSERT_TRUE(kv_test::WaitForThread(pThread->m_hThread));
    EXPECT_EQ(31u, kv_test::ExitCodeOf(pThread->m_hThread));
    EXPECT_EQ(pThread, args.seenAsCurrent);
    // With automatic deletion off the object belongs to the test, which may delete it only after
    // the last use of m_hThread.
    delete pThread;
}

TEST(WinThread, ThreadsOfARuntimeClassDeleteThemselves) {
    // The counter is global, so it starts from 0 here even if the test is repeated in one process.
    g_selfDeletedThreads = 0;
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(SelfDeletingThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pThread);
    EXPECT_TRUE(pThread->IsKindOf(RUNTIME_CLASS(SelfDeletingThread)));
    // After ResumeThread the object may vanish at any moment, and its handle with it. The test
    // waits on a handle of its own and does not touch pThread again.
    HANDLE hThread = kv_test::DuplicateThreadHandle(pThread->m_hThread);
    pThread->ResumeThread();
    ASSERT_TRUE(kv_test::WaitForThread(hThread));
    EXPECT_EQ(3u, kv_test::ExitCodeOf(hThread));
    // Checked after the wait: the object is deleted by its own thread before that thread ends.
    EXPECT_EQ(1, g_selfDeletedThreads.load());
    ::CloseHandle(hThread);

    // A class that is no thread is refused.
    EXPECT_EQ(nullptr, AfxBeginThread(RUNTIME_CLASS(CWnd)));
}

TEST(WinThread, AThreadNotStartedThroughTheLibraryHasNoObject) {
    // A non-null dummy, so that null afterwards can only have been written by the thread.
    CWinThread* seen = reinterpret_cast<CWinThread*>(1);
    HANDLE hThread = ::CreateThread(nullptr, 0, PlainThreadProc, &seen, 0, nullptr);
    ASSERT_TRUE(kv_test::WaitForThread(hThread));
    ::CloseHandle(hThread);
    EXPECT_EQ(nullptr, seen);
}

TEST(WinThread, AfxEndThreadEndsTheCallingThreadWithItsCode) {
    // The lambda captures nothing, which lets it convert to the plain function pointer that
    // AfxBeginThread takes.
    CWinThread* pThread = AfxBeginThread(
        [](LPVOID) -> UINT {
            // Does not return, so the function needs no return value; 9 becomes the exit code.
            // FALSE tells the library to leave the thread object alone, since the test still reads
            // its handle and deletes it.
            AfxEndThread(9, FALSE);
        },
        nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pThread);
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    ASSERT_TRUE(kv_test::WaitForThread(pThread->m_hThread));
    EXPECT_EQ(9u, kv_test::ExitCodeOf(pThread->m_hThread));
    delete pThread;
}

namespace {

// Sees the messages of the system's modal loops through the message filter.
class FilteringThread : public CWinThread {
public:
    // MSGF_DIALOGBOX is 0, so the start value must differ from 0 to show a filter that was never
    // called.
    int filteredCode = -1;
    UINT filteredMessage = 0;
    BOOL consumedByFilter = FALSE;

    // Does all its work here and returns FALSE, so the thread ends without a message loop of its
    // own and the only filtered message is the one made below.
    BOOL InitInstance() override {
        MSG msg = {};
        msg.message = WM_APP + 60;
        // What a dialog box's own loop does with each message it gets.
        consumedByFilter = ::CallMsgFilterA(&msg, MSGF_DIALOGBOX);
        return FALSE;
    }
    BOOL ProcessMessageFilter(int code, LPMSG lpMsg) override {
        filteredCode = code;
        filteredMessage = lpMsg->message;
        // Nonzero means handled, and it comes back to the loop as the result of CallMsgFilterA.
        return TRUE;
    }
};

}  // namespace

TEST(WinThread, MessagesOfSystemModalLoopsPassTheThreadsFilter) {
    FilteringThread thread;
    thread.m_bAutoDelete = FALSE;
    ASSERT_TRUE(thread.CreateThread());
    ASSERT_TRUE(kv_test::WaitForThread(thread.m_hThread));
    EXPECT_EQ(MSGF_DIALOGBOX, thread.filteredCode);
    EXPECT_EQ(static_cast<UINT>(WM_APP + 60), thread.filteredMessage);
    EXPECT_TRUE(thread.consumedByFilter);
}

namespace {

// Initialises OLE twice and tells whether the apartment was there.
class OleThread : public CWinThread {
public:
    BOOL firstInit = FALSE;
    BOOL secondInit = FALSE;
    // Neither S_OK nor S_FALSE, so a check that never ran cannot pass for either.
    HRESULT apartmentCheck = E_FAIL;

    BOOL InitInstance() override {
        firstInit = AfxOleInit();
        secondInit = AfxOleInit();
        // A second initialisation by hand reports S_FALSE: the apartment exists.
        apartmentCheck = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // S_FALSE counts as success and adds a reference as well, so it must be balanced here.
        if (SUCCEEDED(apartmentCheck)) ::CoUninitialize();
        return FALSE;
    }
};

}  // namespace

TEST(WinThread, OleIsInitialisedOnceAndEndsWithTheThread) {
    OleThread thread;
    thread.m_bAutoDelete = FALSE;
    ASSERT_TRUE(thread.CreateThread());
    ASSERT_TRUE(kv_test::WaitForThread(thread.m_hThread));
    EXPECT_TRUE(thread.firstInit);
    EXPECT_TRUE(thread.secondInit);
    // S_OK would mean that AfxOleInit had left the thread without an apartment, and
    // RPC_E_CHANGED_MODE that it had one of another kind.
    EXPECT_EQ(S_FALSE, thread.apartmentCheck);
}
