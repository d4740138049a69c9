// The guards of entries that the system calls: a handler that throws (a library failure, a
// standard one or anything at all) is caught inside its guard, reported once, and the caller
// of the system function sees a normal return with the entry's failure value.
#include <gtest/gtest.h>
#include "window_test_util.h"
#include <commctrl.h>
#include <functional>
#include <objbase.h>
#include <richedit.h>
#include <prsht.h>
#include <stdexcept>
#include <string>
#include <vector>
#include "support/message_box_recorder.h"
#include "test_dialog_ids.h"

namespace {

// The kinds differ in how they travel: the two library failures are thrown by pointer through the
// Afx functions, the standard one by value, and the last is a bare int that no exception class
// matches. A guard therefore needs more than one catch clause to stop them all.
enum class Failure { LibraryException, MemoryException, StandardException, AnythingElse };

// Being [[noreturn]], it can be the last statement of a handler that has a return type, as in
// OnFail, without a dummy return value after it.
[[noreturn]] void Throw(Failure failure) {
    switch (failure) {
    case Failure::LibraryException: AfxThrowNotSupportedException();
    case Failure::MemoryException: AfxThrowMemoryException();
    case Failure::StandardException: throw std::runtime_error("the handler broke");
    case Failure::AnythingElse: throw 7;
    }
    // Reached only for a value outside the enumeration; it keeps the promise not to return.
    throw 0;
}

const char* NameOf(Failure failure) {
    switch (failure) {
    case Failure::LibraryException: return "library exception";
    case Failure::MemoryException: return "memory exception";
    case Failure::StandardException: return "standard exception";
    default: return "anything else";
    }
}

// The tests that loop over this list run every kind through the same guard, so a new kind has to
// be added here as well as in Throw and NameOf.
const Failure kAllFailures[] = {Failure::LibraryException, Failure::MemoryException, Failure::StandardException,
                                Failure::AnythingElse};

// Exactly one box was shown since the last call; returns its text.
::testing::AssertionResult ReportedOnce(std::string* pText = nullptr) {
    // Taking the boxes also empties the record, so each call counts only what came after the
    // previous one. A test that expects two reports must call this after each of them.
    std::vector<kv_test::RecordedBox> boxes = kv_test::TakeRecordedBoxes();
    if (boxes.size() != 1) return ::testing::AssertionFailure() << boxes.size() << " reports instead of one";
    if (boxes[0].text.empty()) return ::testing::AssertionFailure() << "the report has no text";
    if (pText) *pText = boxes[0].text;
    return ::testing::AssertionSuccess();
}

class EntryGuards : public ::testing::Test {
protected:
    // Drops boxes left by an earlier test; otherwise the first ReportedOnce would count them too.
    void SetUp() override { kv_test::TakeRecordedBoxes(); }
};

// A window whose handlers fail as told.
class FailingWnd : public CWnd {
public:
    // Read at the moment of the throw, so a test may change it after the window exists.
    Failure failure = Failure::LibraryException;
    // Off by default: creation then succeeds and only WM_TEST_FAIL throws.
    BOOL bFailInCreate = FALSE;
    int postNcDestroyCalls = 0;

protected:
    // A return of 0 lets the creation go on. When Throw leaves the handler instead, the answer to
    // WM_CREATE comes from the guard around the window procedure.
    afx_msg int OnCreate(LPCREATESTRUCT) {
        if (bFailInCreate) Throw(failure);
        return 0;
    }
    // The exception passes through the message map's dispatch before the guard stops it; no answer
    // is ever produced here.
    afx_msg LRESULT OnFail(WPARAM, LPARAM) { Throw(failure); }
    // Only counts. The test objects live on the stack, so nothing may delete them here.
    void PostNcDestroy() override { ++postNcDestroyCalls; }
    DECLARE_MESSAGE_MAP()
};

// WM_APP starts the range left to applications, so no system message can reach OnFail by accident.
const UINT WM_TEST_FAIL = WM_APP + 40;

BEGIN_MESSAGE_MAP(FailingWnd, CWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_TEST_FAIL, OnFail)
END_MESSAGE_MAP()

}  // namespace

// Each round uses a new window, so a failure in one kind can't disturb the next. The message is
// sent, not posted: on the same thread the window procedure runs inside SendMessageA, and both the
// answer and the report are there when it returns.
TEST_F(EntryGuards, WindowProcedureReportsEveryKindOfFailureOnceAndAnswersZero) {
    for (Failure failure : kAllFailures) {
        SCOPED_TRACE(NameOf(failure));
        FailingWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
        wnd.failure = failure;
        EXPECT_EQ(0, ::SendMessageA(wnd.m_hWnd, WM_TEST_FAIL, 0, 0));
        std::string text;
        EXPECT_TRUE(ReportedOnce(&text));
        // Of the four kinds only this one carries a text set by the test, so here the box can be
        // checked for the exception's own words.
        if (failure == Failure::StandardException) {
            EXPECT_NE(std::string::npos, text.find("the handler broke"));
        }
        EXPECT_TRUE(::IsWindow(wnd.m_hWnd));  // the window goes on
    }
}

// The failure value for WM_CREATE has to be the one that refuses the window, not the zero used for
// other messages: zero would let the creation succeed with a half-prepared object.
TEST_F(EntryGuards, AFailedCreationHandlerRefusesTheWindow) {
    FailingWnd wnd;
    wnd.bFailInCreate = TRUE;
    wnd.failure = Failure::StandardException;
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    EXPECT_TRUE(ReportedOnce());
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    // Cleanup in PostNcDestroy runs exactly once even though CreateEx failed, so an object that
    // frees itself there is neither leaked nor freed twice.
    EXPECT_EQ(1, wnd.postNcDestroyCalls);
}

namespace {

// Fails in the creation hook, where the object is attached to its new window.
class FailingSubclassWnd : public CWnd {
public:
    int postNcDestroyCalls = 0;
    // Keeps the handle for the test, because m_hWnd is null again once the creation has failed.
    HWND hWndSeen = nullptr;

protected:
    // The handle is already in m_hWnd when this runs, so the failure comes after the object and
    // the window know each other and both sides have to be undone.
    void PreSubclassWindow() override {
        hWndSeen = m_hWnd;
        throw std::runtime_error("cannot attach");
    }
    void PostNcDestroy() override { ++postNcDestroyCalls; }
};

}  // namespace

TEST_F(EntryGuards, CreationHookFailureEndsTheCreationCleanly) {
    FailingSubclassWnd wnd;
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    EXPECT_TRUE(ReportedOnce());
    // Proves that the hook ran and gives the next checks a real handle to ask about.
    ASSERT_NE(nullptr, wnd.hWndSeen);
    EXPECT_FALSE(::IsWindow(wnd.hWndSeen));  // the unattached window was destroyed
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    // The handle map must not keep the entry: the system may reuse the handle value, and a lookup
    // would then find an object that is gone.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(wnd.hWndSeen));
    EXPECT_EQ(1, wnd.postNcDestroyCalls);
    // The next creation on this thread works as usual.
    CWnd ok;
    // A creation hook or pending object left behind by the failure would show here, in a plain
    // CWnd that has nothing to do with the failing class.
    EXPECT_TRUE(ok.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
}

namespace {

// A user-interface thread whose message filter fails; it tries the filter from InitInstance
// the way a system modal loop does, and records what the thread's report saw.
class FailingFilterThread : public CWinThread {
public:
    // Starts at a value the filter never answers, so the 0 expected later can't come from a call
    // that was not made.
    LRESULT filterResult = -5;
    // Written by the new thread and read by the test only after that thread has ended, so it needs
    // no lock.
    int reports = 0;

    // Returning FALSE ends the thread without a message loop; the one filter call is all it does.
    BOOL InitInstance() override {
        MSG msg = {};
        msg.message = WM_KEYDOWN;
        msg.wParam = 'A';
        // Runs the thread's message filter hooks directly, which leads to ProcessMessageFilter
        // without a real dialog or key press.
        filterResult = ::CallMsgFilterA(&msg, MSGF_DIALOGBOX);
        return FALSE;
    }
    BOOL ProcessMessageFilter(int, LPMSG) override { Throw(Failure::LibraryException); }
    // Counts and then hands on to the base class, so the normal report is still made and can be
    // checked by ReportedOnce.
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override {
        ++reports;
        return CWinThread::ProcessWndProcException(e, pMsg);
    }
};

}  // namespace

TEST_F(EntryGuards, MessageFilterHookFailureLetsTheMessageThrough) {
    FailingFilterThread thread;
    // The object is on the stack; with automatic deletion the ending thread would delete it.
    thread.m_bAutoDelete = FALSE;
    ASSERT_TRUE(thread.CreateThread());
    // The wait must come before the fields are read, and before the object goes out of scope under
    // a running thread.
    ASSERT_TRUE(kv_test::WaitForThread(thread.m_hThread));
    EXPECT_EQ(0, thread.filterResult);  // not filtered: the modal loop handles the key itself
    EXPECT_EQ(1, thread.reports);
    // The box was raised on the other thread, yet it is found from this one.
    EXPECT_TRUE(ReportedOnce());
}

namespace {

INT_PTR CALLBACK FailingDialogProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // The lambda may capture the parameters by reference because the guard runs it before this
    // function returns.
    return KvGuardDialogProc(hWnd, nMsg, wParam, lParam, [&]() -> INT_PTR {
        // Fails only for WM_INITDIALOG; FALSE for the other messages leaves them to the dialog's
        // default handling.
        if (nMsg == WM_INITDIALOG) Throw(Failure::AnythingElse);
        return FALSE;
    });
}

}  // namespace

// CreateDialogParamA sends WM_INITDIALOG before it returns, so the failure is already reported
// when the handle arrives. The dialog and the control from its template must have survived it.
TEST_F(EntryGuards, DialogProcedureFailureLeavesTheDialogToItsDefault) {
    HWND hDlg = ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_TEST_FORM), nullptr,
                                     FailingDialogProc, 0);
    ASSERT_NE(nullptr, hDlg);
    EXPECT_TRUE(ReportedOnce());
    EXPECT_NE(nullptr, ::GetDlgItem(hDlg, IDC_TEST_EDIT));
    ::DestroyWindow(hDlg);
}

namespace {

// Global because the test has to see it from outside the callback; the test resets it first.
int g_pageCallbacks = 0;

UINT CALLBACK FailingPageCallback(HWND, UINT, LPPROPSHEETPAGEA) {
    // Fails for whatever message comes, so both the creation and the release of a page go through
    // the guard.
    return KvGuardPropertySheetCallback([&]() -> UINT {
        ++g_pageCallbacks;
        Throw(Failure::StandardException);
    });
}

int g_enumVisits = 0;

BOOL CALLBACK FailingEnumCallback(HWND, LPARAM) {
    // Captures nothing: its only state is the global counter, which is raised before the throw so
    // that the failed visit counts.
    return KvGuardEnumCallback([]() -> BOOL {
        ++g_enumVisits;
        Throw(Failure::LibraryException);
    });
}

}  // namespace

TEST_F(EntryGuards, PropertyPageCallbackFailureAnswersZero) {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    g_pageCallbacks = 0;
    PROPSHEETPAGEA page = {};
    page.dwSize = sizeof page;
    // Without this flag the system ignores pfnCallback and the test would see no calls.
    page.dwFlags = PSP_USECALLBACK;
    page.hInstance = ::GetModuleHandleA(nullptr);
    page.pszTemplate = MAKEINTRESOURCEA(IDD_TEST_FORM);
    page.pfnCallback = FailingPageCallback;
    // The page's callback hears of the new page (PSPCB_ADDREF) inside the call that makes it.
    HPROPSHEETPAGE hPage = ::CreatePropertySheetPageA(&page);
    ASSERT_NE(nullptr, hPage);
    ASSERT_EQ(1, g_pageCallbacks);
    EXPECT_TRUE(ReportedOnce());
    ::DestroyPropertySheetPage(hPage);  // PSPCB_RELEASE fails and is reported as well
    // One call for making the page and one for releasing it: 1 + 1 = 2. The first failure did not
    // stop the second call, and each gets its own report.
    EXPECT_EQ(2, g_pageCallbacks);
    EXPECT_TRUE(ReportedOnce());
}

TEST_F(EntryGuards, SortFailureStopsTheComparisonsAfterOneReport) {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    HWND hList = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 100, 100, parent.m_hWnd,
                                   nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, hList);
    for (int i = 0; i < 5; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<char*>("row");
        // Gives the rows the values 10, 9, 8, 7 and 6; the control passes such values to the
        // comparison, which ignores them here.
        item.lParam = 10 - i;
        ::SendMessageA(hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    int comparisons = 0;
    // The sort object carries the lambda and the failure state. Param() hands it to the static
    // Proc as a plain number, so the object must outlive the LVM_SORTITEMS call.
    auto sort = KvMakeGuardedSort([&](LPARAM, LPARAM) -> int {
        ++comparisons;
        Throw(Failure::LibraryException);
    });
    ::SendMessageA(hList, LVM_SORTITEMS, sort.Param(), reinterpret_cast<LPARAM>(&decltype(sort)::Proc));
    EXPECT_TRUE(sort.Failed());
    // Sorting five rows takes at least four comparisons, so a count of 1 shows that the lambda is
    // not entered again after it has failed.
    EXPECT_EQ(1, comparisons);
    EXPECT_TRUE(ReportedOnce());
    EXPECT_EQ(5, ::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));  // nothing lost
}

TEST_F(EntryGuards, StreamFailureEndsTheTransferWithTheGuardsError) {
    // Loading the library registers the RichEdit20A class, so it must come before the control is
    // created.
    HMODULE hRichEdit = ::LoadLibraryA("riched20.dll");
    ASSERT_NE(nullptr, hRichEdit);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    HWND hEdit = ::CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | ES_MULTILINE, 0, 0, 100, 100, parent.m_hWnd,
                                   nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, hEdit);
    int calls = 0;
    // The template needs a type that can be written out, which a lambda lacks; std::function
    // supplies it.
    KvGuardedStream<std::function<DWORD(LPBYTE, LONG, LONG*)>> reader([&](LPBYTE, LONG, LONG*) -> DWORD {
        ++calls;
        Throw(Failure::StandardException);
    });
    // A local copy, because the control writes the callback's error into dwError, where the test
    // reads it afterwards.
    EDITSTREAM es = reader.Stream();
    ::SendMessageA(hEdit, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
    // A nonzero answer ends the transfer, so the control doesn't ask for more data after the first
    // failure.
    EXPECT_EQ(1, calls);
    EXPECT_EQ(KV_STREAM_CALLBACK_FAILED, es.dwError);
    EXPECT_TRUE(ReportedOnce());
    EXPECT_EQ(0, ::GetWindowTextLengthA(hEdit));
    ::DestroyWindow(hEdit);
}

namespace {

// A stream whose reads fail as told; everything else is minimal.
class FailingStream : public IStream {
public:
    Failure failure = Failure::LibraryException;
    int reads = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IStream || riid == IID_ISequentialStream) {
            *ppv = static_cast<IStream*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: the stream lives on the test's stack, so no Release may ever lead to its
    // deletion.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG*) override {
        // The exception becomes an HRESULT here, before it could reach the system code that called
        // Read.
        return KvGuardComMethod([&]() -> HRESULT {
            ++reads;
            Throw(failure);
        });
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
};

}  // namespace

TEST_F(EntryGuards, ComMethodFailureBecomesAFailureCode) {
    struct Case {
        Failure failure;
        HRESULT expected;
    };
    // Only the memory failure has a code of its own; the other three share E_UNEXPECTED, so the
    // box is what tells them apart.
    const Case cases[] = {{Failure::LibraryException, E_UNEXPECTED},
                          {Failure::MemoryException, E_OUTOFMEMORY},
                          {Failure::StandardException, E_UNEXPECTED},
                          {Failure::AnythingElse, E_UNEXPECTED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.failure));
        FailingStream stream;
        stream.failure = c.failure;
        CLSID clsid = {};
        // The system's own code reads the class id through the stream.
        EXPECT_EQ(c.expected, ::ReadClassStm(&stream, &clsid));
        // The caller gave up at the first failed read instead of trying again.
        EXPECT_EQ(1, stream.reads);
        EXPECT_TRUE(ReportedOnce());
    }
}

TEST_F(EntryGuards, EnumerationCallbackFailureStopsTheEnumeration) {
    // Two windows are needed: with a single one, a visit count of 1 would not show that the
    // enumeration stopped early.
    CWnd a, b;
    ASSERT_TRUE(a.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    ASSERT_TRUE(b.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    g_enumVisits = 0;
    // EnumThreadWindows returns FALSE once the callback does, so the guard's failure value reaches
    // the caller as well.
    EXPECT_FALSE(::EnumThreadWindows(::GetCurrentThreadId(), FailingEnumCallback, 0));
    EXPECT_EQ(1, g_enumVisits);
    EXPECT_TRUE(ReportedOnce());
}

namespace {

UINT AFX_CDECL FailingWorker(LPVOID) { Throw(Failure::StandardException); }

}  // namespace

TEST_F(EntryGuards, ThreadProcedureFailureEndsTheThreadWithExitCodeOne) {
    // Starts suspended, because a running thread could end and delete its CWinThread before the
    // handle is copied.
    CWinThread* pThread = AfxBeginThread(FailingWorker, nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pThread);
    // The copy stays valid after pThread is gone; from the resume on, only the copy may be used.
    HANDLE hThread = kv_test::DuplicateThreadHandle(pThread->m_hThread);
    pThread->ResumeThread();
    ASSERT_TRUE(kv_test::WaitForThread(hThread));
    EXPECT_EQ(1u, kv_test::ExitCodeOf(hThread));
    ::CloseHandle(hThread);
    EXPECT_TRUE(ReportedOnce());
}

namespace {

Failure g_timerFailure = Failure::LibraryException;
int g_timerCalls = 0;

// A timer procedure: the system calls it from the dispatch of its WM_TIMER and expects no
// answer, as the telephony calls its line callback.
void CALLBACK FailingTimerProc(HWND, UINT, UINT_PTR idEvent, DWORD) {
    KvGuardNotifyCallback([&] {
        // The counting and the stopping of the timer both come before the throw; otherwise the
        // timer would keep firing and the count of 1 could not hold.
        ++g_timerCalls;
        ::KillTimer(nullptr, idEvent);
        Throw(g_timerFailure);
    });
}

}  // namespace

TEST_F(EntryGuards, NotifyCallbackFailureIsReportedOnceAndTheCallbackReturns) {
    for (Failure failure : kAllFailures) {
        SCOPED_TRACE(NameOf(failure));
        g_timerFailure = failure;
        g_timerCalls = 0;
        // With no window the system chooses the timer's id and passes it to the procedure as
        // idEvent, which is how the procedure can stop its own timer.
        ASSERT_NE(0u, ::SetTimer(nullptr, 0, 1, FailingTimerProc));
        EXPECT_TRUE(kv_test::PumpUntil([] { return g_timerCalls > 0; }));
        // Gives a second timer message the chance to arrive; it would raise the count to 2.
        kv_test::PumpPending();
        EXPECT_EQ(1, g_timerCalls);
        EXPECT_TRUE(ReportedOnce());
    }
}
