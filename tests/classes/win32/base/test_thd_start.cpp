// Starting framework threads: the creator waits for the new thread's initialisation and
// learns its result, the thread is registered before it runs, names (given, taken from the
// class, chosen by the thread itself), the two refused creations, and waiting for the end.
#include <memory>

#include "thread_test_util.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"

using kv_test::g_journal;
using kv_test::kPatienceMs;
using kv_test::TestWorker;
using kv_test::Text;

// Global, so that its default name is the class name alone.
class Thd_Request_Probe : public TestWorker {};

namespace {

using ThreadStart = kv_test::ThreadTest;

// Exceptions here are thrown as heap pointers and have to be released through their own Delete(),
// not with operator delete. As a unique_ptr deleter this releases a caught one on leaving the
// catch block.
struct Deleter {
    void operator()(CException* e) const { e->Delete(); }
};

// What a thread sees of itself while its creator waits in CreateThread.
struct SelfView {
    // Filled on the new thread and read by the creator only after CreateThread has returned, so
    // the fields need no lock.
    bool registered = false;
    std::string currentName;
    std::string nameInException;
};

// Has to be called on the thread that self stands for, since both names are looked up for the
// calling thread. Called from onInit, it also proves that registration comes before InitInstance.
void LookAtSelf(TestWorker& self, SelfView& view) {
    view.registered = Thd_Manager::Instance().IndexOf(&self) >= 0;
    view.currentName = Text(Thd_Base::GetCurrentThreadName());
    try {
        EXC_THROW(new Exc_Null_Ptr);
    } catch (Exc_Exception* e) {
        // The name is copied out before Delete(), after which the exception must not be touched.
        view.nameInException = Text(e->GetThreadName());
        e->Delete();
    }
}

// The own fields of an exception as the log shows them.
std::string OwnLogPart(const Exc_Exception& e) {
    std::ostringstream os;
    kv_test::ScopedStreamMode mode(os, kv_test::kLogFlags);
    e.WriteTo(os);
    const std::string text = os.str();
    // Cuts the text before the process details, which differ from run to run. If that label is
    // missing, find gives npos and the whole text is kept, so a comparison fails showing
    // everything.
    return text.substr(0, text.find("Process         : "));
}

}  // namespace

TEST_F(ThreadStart, CreatorWaitsForTheInitialisationOfARegisteredThread) {
    SelfView view;
    std::atomic<bool> initDone{false};
    TestWorker worker("Poller");
    worker.m_bAutoDelete = FALSE;
    worker.onInit = [&](TestWorker& self) {
        LookAtSelf(self, view);
        ::Sleep(20);  // the creator must still be waiting after this
        // Set before the base call: once that has reported the start, the creator may go on and
        // read the flag.
        initDone = true;
        // The qualified name calls the base version directly instead of going through virtual
        // dispatch.
        return self.Thd_Worker::InitInstance();  // the start is reported here
    };
    ASSERT_TRUE(worker.CreateThread(true));
    EXPECT_TRUE(initDone);  // CreateThread returned only after InitInstance
    EXPECT_TRUE(view.registered);
    EXPECT_EQ("Poller", view.currentName);
    EXPECT_EQ("Poller", view.nameInException);
    EXPECT_EQ(worker.m_hThread, worker.GetTopLevelHandle());  // a top-level thread heads its family
    EXPECT_EQ(&worker, worker.GetTopLevelThread());
    EXPECT_EQ(&worker, Thd_Manager::Instance().GetAt(0));

    worker.finish.SetEvent();
    ASSERT_TRUE(worker.Join());
    // IndexOf gives -1 for a thread that is not registered; by the time its end has been awaited,
    // the thread has already left.
    EXPECT_EQ(-1, Thd_Manager::Instance().IndexOf(&worker));
    EXPECT_TRUE(g_journal.Take().empty());  // a family of one stops nobody
}

// Each name is checked in three ways: from the object, through the registry's search, and from
// inside the running thread.
TEST_F(ThreadStart, ThreadNames) {
    struct Case {
        const char* description;
        // A factory instead of a finished object, so that each worker is created in the loop pass
        // that uses and frees it.
        std::function<TestWorker*()> make;
        const char* expected;
    } cases[] = {
        {"unnamed: its class", [] { return new Thd_Request_Probe; }, "class Thd_Request_Probe"},
        {"named by its owner", [] { return new TestWorker("Folder Change Notify for C:\\In"); },
         "Folder Change Notify for C:\\In"},
        {"names itself when it starts",
         [] {
             TestWorker* worker = new TestWorker;
             worker->onInit = [](TestWorker& self) {
                 // Renames before the start is reported, so the creator already finds the new name
                 // when CreateThread returns.
                 self.SetName("EventLogger");
                 return self.Thd_Worker::InitInstance();
             };
             return worker;
         },
         "EventLogger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        std::unique_ptr<TestWorker> worker(c.make());
        worker->m_bAutoDelete = FALSE;
        std::string seenByThread;
        worker->onRun = [&](TestWorker& self) {
            seenByThread = Text(Thd_Base::GetCurrentThreadName());
            self.WaitForStopOrFinish();
        };
        ASSERT_TRUE(worker->CreateThread(true));
        EXPECT_EQ(c.expected, Text(worker->GetName()));
        EXPECT_EQ(worker.get(), Thd_Manager::Instance().FindByName(c.expected));
        worker->finish.SetEvent();
        ASSERT_TRUE(worker->Join());
        // Compared only after Join, when the thread can no longer be writing the string.
        EXPECT_EQ(c.expected, seenByThread);
    }
}

TEST_F(ThreadStart, OutsideFrameworkThreadsTheNameIsMainThread) {
    EXPECT_EQ("Main Thread", Text(Thd_Base::GetCurrentThreadName()));
    std::string onPlainThread;
    // A thread of the class library that has a CWinThread but no Thd_Base; it gets the same name
    // as the main thread.
    CWinThread* plain = AfxBeginThread(
        [](LPVOID pParam) -> UINT {
            *static_cast<std::string*>(pParam) = Text(Thd_Base::GetCurrentThreadName());
            return 0;
        },
        &onPlainThread, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, plain);
    // Cleared while the thread is still suspended. Otherwise a quick thread could delete its
    // object before the wait below reads the handle.
    plain->m_bAutoDelete = FALSE;
    plain->ResumeThread();
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(plain->m_hThread, kPatienceMs));
    delete plain;
    EXPECT_EQ("Main Thread", onPlainThread);
}

TEST_F(ThreadStart, AFailedInitialisationIsReportedAndTheThreadLeaves) {
    for (BOOL autoDelete : {FALSE, TRUE}) {
        SCOPED_TRACE(autoDelete ? "object deletes itself" : "object kept");
        std::atomic<int> destroyed{0};
        TestWorker* worker = new TestWorker("Refuser");
        worker->m_bAutoDelete = autoDelete;
        worker->destroyed = &destroyed;
        // Returns without calling the base InitInstance, so the creator has to learn of the
        // failure in another way than by a reported start.
        worker->onInit = [](TestWorker&) { return FALSE; };
        EXPECT_FALSE(worker->CreateThread(true));
        // In this case the worker pointer may already dangle, so only the local counter is looked
        // at.
        if (autoDelete) {
            // Gone once it has left the registry.
            EXPECT_TRUE(kv_test::WaitUntil([&] { return destroyed != 0; }));
            EXPECT_EQ(1, destroyed.load());
        } else {
            ASSERT_TRUE(worker->Join());
            // ExitInstance runs even though InitInstance failed, and that is where the thread
            // leaves the registry.
            EXPECT_TRUE(worker->exitRan);
            delete worker;
        }
        EXPECT_EQ(0, Thd_Manager::Instance().GetCount());
    }
}

TEST_F(ThreadStart, ANotTopLevelThreadNeedsAFrameworkThreadAsCreator) {
    // Held in a std::function so that its address can be passed through the thread parameter and
    // the same checks run on either thread.
    std::function<void(const char*)> expectRefused = [](const char* where) {
        SCOPED_TRACE(where);
        TestWorker worker;
        worker.m_bAutoDelete = FALSE;
        try {
            worker.CreateThread(false);
            ADD_FAILURE() << "created";
        } catch (Exc_Bad_Cast* e) {
            std::unique_ptr<Exc_Bad_Cast, Deleter> owned(e);
            EXPECT_EQ("Cast Type : dynamic_cast\nCast From : Thd_Base *\nCast To   : CWinThread *\n", OwnLogPart(*e));
            EXPECT_EQ("Main Thread", Text(e->GetThreadName()));
            EXPECT_TRUE(kv_test::IsSourceFile(Text(e->GetThrowFile()), "classes/win32/base/thd_base.cpp"));
        }
        // The refusal comes before anything is created: there is no handle and no registration to
        // undo.
        EXPECT_EQ(nullptr, worker.m_hThread);
        EXPECT_EQ(0, Thd_Manager::Instance().GetCount());
    };
    expectRefused("from the main thread");

    // From a thread of the class library that is not one of the framework's.
    CWinThread* plain = AfxBeginThread(
        [](LPVOID pParam) -> UINT {
            (*static_cast<std::function<void(const char*)>*>(pParam))("from a plain thread");
            return 0;
        },
        &expectRefused, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, plain);
    plain->m_bAutoDelete = FALSE;
    plain->ResumeThread();
    // The thread works with a function object on this stack, so its end is awaited before the test
    // goes on.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(plain->m_hThread, kPatienceMs));
    delete plain;
}

TEST_F(ThreadStart, AThreadObjectRunsOneThreadAtATime) {
    TestWorker worker("Twice");
    worker.m_bAutoDelete = FALSE;
    ASSERT_TRUE(worker.CreateThread(true));
    try {
        // The refusal depends on m_hThread alone and leaves the running thread and its
        // registration as they were.
        worker.CreateThread(true);
        ADD_FAILURE() << "created twice";
    } catch (Exc_Invalid_State* e) {
        std::unique_ptr<Exc_Invalid_State, Deleter> owned(e);
        EXPECT_EQ("Corrupted Object  : Thd_Base::CreateThread()\nDescription       : m_hThread!=0\n", OwnLogPart(*e));
        EXPECT_EQ("Main Thread", Text(e->GetThreadName()));
        EXPECT_TRUE(kv_test::IsSourceFile(Text(e->GetThrowFile()), "classes/win32/base/thd_base.cpp"));
    }
    EXPECT_EQ(1, Thd_Manager::Instance().GetCount());  // registered once

    // After WaitForDeath the same object starts again.
    worker.finish.SetEvent();
    ASSERT_TRUE(worker.Join());
    // The event stays signalled after the first run; without the reset the second thread would
    // finish at once.
    worker.finish.ResetEvent();
    ASSERT_TRUE(worker.CreateThread(true));
    worker.finish.SetEvent();
    ASSERT_TRUE(worker.Join());
}

TEST_F(ThreadStart, WaitForDeath) {
    TestWorker worker("Waited");
    worker.m_bAutoDelete = FALSE;
    // An object without a thread counts as ended. Even an unlimited wait returns immediately.
    EXPECT_EQ(Thd_Base::Thd_Wait_Ended, worker.WaitForDeath(INFINITE));  // never started

    std::atomic<bool> selfWaitRefused{false};
    std::string refusal;
    worker.onRun = [&](TestWorker& self) {
        try {
            // Refused even with a zero time-out, where a plain wait would merely time out.
            self.WaitForDeath(0);
        } catch (Exc_Invalid_State* e) {
            selfWaitRefused = true;
            refusal = OwnLogPart(*e);
            e->Delete();
        }
        // Keeps the thread running after the refusal, so that the creator's zero wait below finds
        // it alive and times out.
        self.WaitForStopOrFinish();
    };
    ASSERT_TRUE(worker.CreateThread(true));
    EXPECT_EQ(Thd_Base::Thd_Wait_Timeout, worker.WaitForDeath(0));

    // Copied beforehand, because a successful WaitForDeath sets the member to null.
    const HANDLE hThread = worker.m_hThread;
    worker.finish.SetEvent();
    EXPECT_EQ(Thd_Base::Thd_Wait_Ended, worker.WaitForDeath(kPatienceMs));
    EXPECT_EQ(nullptr, worker.m_hThread);
    DWORD flags = 0;
    EXPECT_FALSE(::GetHandleInformation(hThread, &flags)) << "the ended thread's handle is closed";
    EXPECT_EQ(Thd_Base::Thd_Wait_Ended, worker.WaitForDeath(0));

    // The thread wrote both values before it waited for finish, so they are complete now that it
    // has ended.
    EXPECT_TRUE(selfWaitRefused);
    EXPECT_EQ("Corrupted Object  : Thd_Base\nDescription       : Thread is waiting for itself to die\n", refusal);
}

TEST_F(ThreadStart, AStopTheThreadMissedIsGivenAgainUntilItEnds) {
    TestWorker worker("Busy");
    worker.m_bAutoDelete = FALSE;
    // Deaf to the first three stops, as a thread busy inside a request is.
    std::atomic<int> stops{0};
    // Ends at the fourth stop. The direct call below makes the count 1, and the repeated requests,
    // 20 ms apart, bring it to 2, 3 and 4 after roughly 60 ms.
    worker.onRun = [&](TestWorker& self) {
        while (stops.load() < 4 && ::WaitForSingleObject(self.finish, 1) == WAIT_TIMEOUT) {
        }
    };
    ASSERT_TRUE(worker.CreateThread(true));
    const auto stop = [&] { ++stops; };
    stop();
    EXPECT_EQ(Thd_Base::Thd_Wait_Ended, worker.WaitForDeathAskingAgain(kPatienceMs, 20, stop));
    EXPECT_GE(stops.load(), 4) << "asked again after each pause until it ended";
    // Not needed when the wait above succeeded; if it timed out, this still lets the thread end
    // before the locals it uses go away.
    worker.finish.SetEvent();
    EXPECT_TRUE(worker.Join());

    // A thread that never ends: the wait gives up at its time-out, having asked on the way.
    TestWorker deaf("Deaf");
    deaf.m_bAutoDelete = FALSE;
    deaf.onRun = [](TestWorker& self) { ::WaitForSingleObject(self.finish, kPatienceMs); };
    ASSERT_TRUE(deaf.CreateThread(true));
    int asked = 0;
    EXPECT_EQ(Thd_Base::Thd_Wait_Timeout, deaf.WaitForDeathAskingAgain(300, 20, [&] { ++asked; }));
    // About 14 requests fit into 300 ms at 20 ms each, but a loaded machine may manage fewer, so
    // just one is demanded.
    EXPECT_GE(asked, 1);
    deaf.finish.SetEvent();
    EXPECT_TRUE(deaf.Join());
}

TEST_F(ThreadStart, ARenamedThreadIsAlwaysSeenUnderAWholeName) {
    // The lengths differ widely, so a name read halfway through a change would match neither of
    // them.
    const CString names[2] = {"A", "Deliveries log viewer with a long name"};
    TestWorker worker(names[0]);
    worker.m_bAutoDelete = FALSE;
    worker.onRun = [&](TestWorker& self) {
        // The zero wait only polls for finish between renames; the upper bound ends the loop even
        // if the event is never set.
        for (int i = 0; ::WaitForSingleObject(self.finish, 0) != WAIT_OBJECT_0 && i < 1000000; ++i)
            self.SetName(names[i % 2]);
    };
    ASSERT_TRUE(worker.CreateThread(true));
    int torn = 0;
    int strangers = 0;
    for (int i = 0; i < 100000; ++i) {
        const CString seen = worker.GetName();
        if (seen != names[0] && seen != names[1]) ++torn;
        Thd_Base* found = Thd_Manager::Instance().FindByName(names[i % 2]);
        // Finding nothing is allowed, because the worker may bear the other name at that moment.
        // Only a different thread counts as an error.
        if (found != nullptr && found != &worker) ++strangers;
    }
    worker.finish.SetEvent();
    ASSERT_TRUE(worker.Join());
    // Mismatches are counted in the loop and judged once here, so a failure gives one message
    // instead of up to 100000.
    EXPECT_EQ(0, torn);
    EXPECT_EQ(0, strangers);
}
