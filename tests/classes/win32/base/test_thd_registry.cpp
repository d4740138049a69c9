// The thread registry: families stopped when their top-level thread ends (newest first,
// grandchildren included, the deaf terminated after the wait, more members than one system
// wait takes), searches by name and handle, and the wait until no thread is left.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "thread_test_util.h"

#include "classes/base/exc_runtime.h"

using kv_test::g_journal;
using kv_test::kPatienceMs;
using kv_test::TestWorker;
using kv_test::WaitSignalled;

namespace {

using ThreadRegistry = kv_test::ThreadTest;
using Names = std::vector<std::string>;

// A top-level worker that starts the given workers from its own thread, says so, and then
// waits until the test lets it finish.
class FamilyHead : public TestWorker {
public:
    explicit FamilyHead(std::vector<TestWorker*> children) : TestWorker("Head"), m_children(std::move(children)) {
        m_bAutoDelete = FALSE;
        onRun = [this](TestWorker& self) {
            for (TestWorker* child : m_children) startedAll = StartChild(child) && startedAll;
            ready.SetEvent();
            self.WaitForStopOrFinish();
        };
    }
    // Starts the family and waits until every member runs.
    bool Start() { return CreateThread(true) && WaitSignalled(ready) && startedAll; }

    Osc_Event ready{FALSE, TRUE};
    std::atomic<bool> startedAll{true};

private:
    std::vector<TestWorker*> m_children;
};

std::unique_ptr<TestWorker> KeptWorker(const char* name) {
    std::unique_ptr<TestWorker> worker(new TestWorker(name));
    worker->m_bAutoDelete = FALSE;
    return worker;
}

}  // namespace

TEST_F(ThreadRegistry, TheEndOfATopLevelThreadStopsItsFamilyNewestFirst) {
    std::unique_ptr<TestWorker> children[3] = {KeptWorker("Child 1"), KeptWorker("Child 2"), KeptWorker("Child 3")};
    FamilyHead head({children[0].get(), children[1].get(), children[2].get()});
    std::unique_ptr<TestWorker> stranger = KeptWorker("Other family");
    ASSERT_TRUE(stranger->CreateThread(true));
    ASSERT_TRUE(head.Start());
    for (auto& child : children) {
        EXPECT_EQ(head.m_hThread, child->GetTopLevelHandle());
        EXPECT_EQ(&head, child->GetTopLevelThread());
    }

    head.finish.SetEvent();
    ASSERT_TRUE(head.Join());
    EXPECT_EQ((Names{"stop Child 3", "stop Child 2", "stop Child 1"}), g_journal.Take());
    // They were awaited, not terminated: each ran its own end.
    for (auto& child : children) {
        EXPECT_TRUE(child->exitRan);
        EXPECT_EQ(0u, child->JoinForExitCode());
    }
    EXPECT_EQ(stranger.get(), Thd_Manager::Instance().GetAt(0));
    EXPECT_EQ(1, Thd_Manager::Instance().GetCount());

    stranger->Stop();
    ASSERT_TRUE(stranger->Join());
    g_journal.Take();
}

TEST_F(ThreadRegistry, GrandchildrenAreStoppedWithTheTopLevelThreadButNotWithTheirCreator) {
    std::unique_ptr<TestWorker> grandchild = KeptWorker("Grandchild");
    std::unique_ptr<TestWorker> child = KeptWorker("Child");
    Osc_Event grandchildStarted(FALSE, TRUE);
    child->onRun = [&](TestWorker& self) {
        if (TestWorker::StartChild(grandchild.get())) grandchildStarted.SetEvent();
        self.WaitForStopOrFinish();
    };
    FamilyHead head({child.get()});
    ASSERT_TRUE(head.Start());
    ASSERT_TRUE(WaitSignalled(grandchildStarted));
    EXPECT_EQ(head.m_hThread, grandchild->GetTopLevelHandle());
    EXPECT_EQ(&head, grandchild->GetTopLevelThread());

    // Its creator ends without stopping it.
    child->finish.SetEvent();
    ASSERT_TRUE(child->Join());
    EXPECT_TRUE(g_journal.Take().empty());
    EXPECT_NE(-1, Thd_Manager::Instance().IndexOf(grandchild.get()));

    head.finish.SetEvent();
    ASSERT_TRUE(head.Join());
    EXPECT_EQ(Names{"stop Grandchild"}, g_journal.Take());
    EXPECT_EQ(0u, grandchild->JoinForExitCode());
}

TEST_F(ThreadRegistry, AMemberThatIgnoresStopIsTerminatedAfterTheWait) {
    Thd_Manager::Instance().SetFamilyStopWait(100);  // the fixture puts the real wait back
    std::unique_ptr<TestWorker> obedient = KeptWorker("Obedient");
    std::unique_ptr<TestWorker> deaf = KeptWorker("Deaf");
    deaf->ignoreStop = true;
    FamilyHead head({obedient.get(), deaf.get()});
    ASSERT_TRUE(head.Start());

    head.finish.SetEvent();
    ASSERT_TRUE(head.Join());
    EXPECT_EQ((Names{"stop Deaf", "stop Obedient"}), g_journal.Take());
    EXPECT_EQ(1u, deaf->JoinForExitCode());
    EXPECT_FALSE(deaf->exitRan);  // ended where it was
    EXPECT_EQ(0u, obedient->JoinForExitCode());
    EXPECT_TRUE(obedient->exitRan);
    EXPECT_EQ(0, Thd_Manager::Instance().GetCount());
}

TEST_F(ThreadRegistry, AFailedFamilyStopStillDeregistersTheEndingThread) {
    class RefusingWorker : public TestWorker {
    public:
        using TestWorker::TestWorker;
        void Stop() override {
            TestWorker::Stop();
            EXC_THROW(new Exc_Bad_Data("Family", "stop refused"));
        }
    };
    RefusingWorker child("Refusing");
    child.m_bAutoDelete = FALSE;
    child.ignoreStop = true;
    FamilyHead head({&child});
    ASSERT_TRUE(head.Start());

    head.finish.SetEvent();
    EXPECT_EQ(0u, head.JoinForExitCode());  // its ExitInstance failed
    EXPECT_EQ(1u, kv_test::TakeRecordedBoxes().size());
    EXPECT_EQ(-1, Thd_Manager::Instance().IndexOf(&head));
    EXPECT_EQ(0, Thd_Manager::Instance().IndexOf(&child));

    // Otherwise the main thread's wait for an empty registry would never end.
    child.finish.SetEvent();
    EXPECT_TRUE(Thd_Manager::Instance().WaitUntilNoneLeft(kPatienceMs));
    ASSERT_TRUE(child.Join());
    EXPECT_EQ(Names{"stop Refusing"}, g_journal.Take());
}

TEST_F(ThreadRegistry, AFamilyLargerThanOneSystemWaitIsStopped) {
    // More members than one system wait takes, each deleting itself (and closing its own
    // handle) as it ends while the top-level thread still waits for the others.
    const int kMembers = MAXIMUM_WAIT_OBJECTS + 6;
    std::atomic<int> destroyed{0};
    std::vector<TestWorker*> members;
    for (int i = 0; i < kMembers; ++i) {
        members.push_back(new TestWorker(("Member " + std::to_string(i)).c_str()));
        members.back()->destroyed = &destroyed;
    }
    // Copies of their handles, taken while they run, to read their exit codes afterwards.
    std::vector<HANDLE> handles;
    FamilyHead head(members);
    head.onRun = [&](TestWorker& self) {
        for (TestWorker* member : members) {
            if (!TestWorker::StartChild(member)) {
                head.startedAll = false;
                continue;
            }
            handles.push_back(kv_test::DuplicateThreadHandle(member->m_hThread));
        }
        head.ready.SetEvent();
        self.WaitForStopOrFinish();
    };
    ASSERT_TRUE(head.Start());
    ASSERT_EQ(kMembers + 1, Thd_Manager::Instance().GetCount());

    head.finish.SetEvent();
    ASSERT_TRUE(head.Join());
    EXPECT_TRUE(kv_test::TakeRecordedBoxes().empty());  // the family wait did not fail
    EXPECT_EQ(static_cast<size_t>(kMembers), g_journal.Take().size());
    EXPECT_EQ(0, Thd_Manager::Instance().GetCount());
    for (HANDLE h : handles) {
        EXPECT_EQ(0u, kv_test::ExitCodeAfterEnd(h));  // none terminated
        ::CloseHandle(h);
    }
    EXPECT_TRUE(kv_test::WaitUntil([&] { return destroyed == kMembers; }));
    EXPECT_EQ(kMembers, destroyed.load());
}

TEST_F(ThreadRegistry, SearchesByNameIgnoreCaseAndPreferTheNewest) {
    std::unique_ptr<TestWorker> first = KeptWorker("EventLogger");
    std::unique_ptr<TestWorker> phonebook = KeptWorker("Phonebook");
    std::unique_ptr<TestWorker> second = KeptWorker("EventLogger");
    for (TestWorker* worker : {first.get(), phonebook.get(), second.get()}) ASSERT_TRUE(worker->CreateThread(true));
    Thd_Manager& registry = Thd_Manager::Instance();

    EXPECT_EQ(second.get(), registry.FindByName("eventlogger"));
    EXPECT_EQ(phonebook.get(), registry.FindByName("PHONEBOOK"));
    EXPECT_EQ(nullptr, registry.FindByName("Event"));
    EXPECT_EQ(phonebook.get(), registry.FindByHandle(phonebook->m_hThread));
    EXPECT_EQ(nullptr, registry.FindByHandle(nullptr));

    EXPECT_EQ(3, registry.GetCount());
    EXPECT_EQ(0, registry.IndexOf(first.get()));
    EXPECT_EQ(2, registry.IndexOf(second.get()));
    EXPECT_EQ(first.get(), registry.GetAt(0));
    EXPECT_EQ(nullptr, registry.GetAt(3));
    EXPECT_EQ(nullptr, registry.GetAt(-1));

    for (TestWorker* worker : {first.get(), phonebook.get(), second.get()}) {
        worker->Stop();
        ASSERT_TRUE(worker->Join());
    }
    EXPECT_EQ(-1, registry.IndexOf(first.get()));
}

TEST_F(ThreadRegistry, WaitingUntilNoThreadIsLeft) {
    Thd_Manager& registry = Thd_Manager::Instance();
    std::unique_ptr<TestWorker> worker = KeptWorker("Last");
    ASSERT_TRUE(worker->CreateThread(true));
    EXPECT_FALSE(registry.WaitUntilNoneLeft(0));  // the registration took the signal back

    worker->finish.SetEvent();
    EXPECT_TRUE(registry.WaitUntilNoneLeft(kPatienceMs));
    EXPECT_EQ(0, registry.GetCount());
    EXPECT_FALSE(registry.WaitUntilNoneLeft(0));  // one signal per emptying
    ASSERT_TRUE(worker->Join());

    // Emptied before the wait begins: the wait returns at once.
    worker->finish.ResetEvent();
    ASSERT_TRUE(worker->CreateThread(true));
    worker->finish.SetEvent();
    ASSERT_TRUE(worker->Join());
    EXPECT_TRUE(registry.WaitUntilNoneLeft(0));
}

TEST_F(ThreadRegistry, AWaitThatTimesOutCanTellWhichThreadsKeepTheRegistry) {
    Thd_Manager& registry = Thd_Manager::Instance();
    EXPECT_EQ(CString(""), registry.DescribeThreads());
    std::unique_ptr<TestWorker> first = KeptWorker("Link reader");
    std::unique_ptr<TestWorker> second = KeptWorker("Delivery task");
    ASSERT_TRUE(first->CreateThread(true));
    ASSERT_TRUE(second->CreateThread(true));
    EXPECT_FALSE(registry.WaitUntilEmpty(100));
    CString expected;
    expected.Format("Link reader (%lu), Delivery task (%lu)", static_cast<unsigned long>(first->m_nThreadID),
                    static_cast<unsigned long>(second->m_nThreadID));
    EXPECT_EQ(expected, registry.DescribeThreads());

    first->finish.SetEvent();
    ASSERT_TRUE(first->Join());
    expected.Format("Delivery task (%lu)", static_cast<unsigned long>(second->m_nThreadID));
    EXPECT_EQ(expected, registry.DescribeThreads());
    EXPECT_FALSE(registry.WaitUntilEmpty(0));
    second->finish.SetEvent();
    EXPECT_TRUE(registry.WaitUntilEmpty(kPatienceMs));
    ASSERT_TRUE(second->Join());
    EXPECT_EQ(CString(""), registry.DescribeThreads());
}

namespace {

// A worker that goes on after it has left the registry (as a thread object that deletes
// itself, its thread state and its COM apartment do) until the test lets it end.
class LingeringWorker : public TestWorker {
public:
    explicit LingeringWorker(const char* name) : TestWorker(name) { m_bAutoDelete = FALSE; }
    int ExitInstance() override {
        const int result = TestWorker::ExitInstance();
        left.SetEvent();
        WaitSignalled(mayEnd);
        return result;
    }

    Osc_Event left{FALSE, TRUE};
    Osc_Event mayEnd{FALSE, TRUE};
};

}  // namespace

TEST_F(ThreadRegistry, TheWaitUntilNoThreadIsLeftWaitsForTheEndsOfTheThreadsThatLeft) {
    // The program's main thread ends the process once this wait returns: a thread still
    // running its end then would run under the process's exit. The program waits in two
    // parts, the first in slices between which it says what keeps it.
    struct Way {
        const char* what;
        std::function<BOOL(Thd_Manager&)> wait;
    };
    const Way ways[] = {
        {"the whole wait", [](Thd_Manager& registry) { return registry.WaitUntilNoneLeft(); }},
        {"its two parts",
         [](Thd_Manager& registry) {
             while (!registry.WaitUntilEmpty(50)) {
             }
             registry.WaitForThreadsThatLeft();
             return TRUE;
         }},
    };
    Thd_Manager& registry = Thd_Manager::Instance();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        LingeringWorker first("Lingering 1"), second("Lingering 2");
        ASSERT_TRUE(first.CreateThread(true));
        ASSERT_TRUE(second.CreateThread(true));
        const HANDLE threads[2] = {kv_test::DuplicateThreadHandle(first.m_hThread),
                                   kv_test::DuplicateThreadHandle(second.m_hThread)};
        std::atomic<bool> returned{false};
        std::atomic<BOOL> result{FALSE};
        std::thread waiter([&] {
            result = way.wait(registry);
            returned = true;
        });

        first.finish.SetEvent();
        second.finish.SetEvent();
        ASSERT_TRUE(WaitSignalled(first.left));
        ASSERT_TRUE(WaitSignalled(second.left));
        EXPECT_EQ(0, registry.GetCount());
        ::Sleep(300);
        EXPECT_FALSE(returned.load()) << "the wait returned while the threads that left still ran";

        first.mayEnd.SetEvent();
        ::Sleep(100);
        EXPECT_FALSE(returned.load()) << "one of the two still runs";
        second.mayEnd.SetEvent();
        EXPECT_TRUE(kv_test::WaitUntil([&] { return returned.load(); }));
        EXPECT_TRUE(result.load());
        for (HANDLE thread : threads) {
            EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread, 0)) << "ended when the wait returned";
            ::CloseHandle(thread);
        }
        waiter.join();
        ASSERT_TRUE(first.Join());
        ASSERT_TRUE(second.Join());
    }
}

TEST_F(ThreadRegistry, AThreadThatLeftAndNeverEndsHoldsTheWaitForABoundedTimeOnly) {
    Thd_Manager& registry = Thd_Manager::Instance();
    LingeringWorker worker("Lingering");
    ASSERT_TRUE(worker.CreateThread(true));
    worker.finish.SetEvent();
    ASSERT_TRUE(WaitSignalled(worker.left));
    // With a time-out of its own the wait shares it with the thread's end.
    const DWORD start = ::GetTickCount();
    EXPECT_TRUE(registry.WaitUntilNoneLeft(500));
    const DWORD took = ::GetTickCount() - start;
    EXPECT_GE(took, 400u) << "it waited for the thread's end";
    EXPECT_LT(took, 5000u) << "within its own time-out";
    worker.mayEnd.SetEvent();
    ASSERT_TRUE(worker.Join());
}

// A thread that left and outlasts a wait for the threads that left is awaited again by the
// next wait: the program's end waits in slices until it has ended, and says which thread it
// waits for.
TEST_F(ThreadRegistry, AThreadThatLeftAndOutlastsAWaitIsAwaitedAgainByTheNext) {
    Thd_Manager& registry = Thd_Manager::Instance();
    LingeringWorker worker("Lingering");
    ASSERT_TRUE(worker.CreateThread(true));
    const DWORD id = worker.m_nThreadID;
    worker.finish.SetEvent();
    ASSERT_TRUE(WaitSignalled(worker.left));
    ASSERT_TRUE(registry.WaitUntilEmpty(kPatienceMs));
    EXPECT_FALSE(registry.WaitForThreadsThatLeft(200)) << "it still runs";
    EXPECT_EQ(std::to_string(id), kv_test::Text(registry.DescribeThreadsThatLeft()));
    EXPECT_FALSE(registry.WaitForThreadsThatLeft(200)) << "the second wait waits for it again";
    worker.mayEnd.SetEvent();
    EXPECT_TRUE(registry.WaitForThreadsThatLeft(kPatienceMs));
    EXPECT_EQ("", kv_test::Text(registry.DescribeThreadsThatLeft()));
    EXPECT_TRUE(registry.WaitForThreadsThatLeft(0)) << "nothing is left to wait for";
    ASSERT_TRUE(worker.Join());
}

TEST_F(ThreadRegistry, TheCallersTopLevelThreadIsItsFamilysHead) {
    EXPECT_EQ(nullptr, Thd_Base::GetCallerTopLevelThread()) << "the test's own thread runs no Thd_Base";
    std::atomic<Thd_Base*> seenByChild{nullptr};
    std::unique_ptr<TestWorker> child = KeptWorker("Child");
    child->onRun = [&](TestWorker& self) {
        seenByChild = Thd_Base::GetCallerTopLevelThread();
        self.WaitForStopOrFinish();
    };
    FamilyHead head({child.get()});
    std::atomic<Thd_Base*> seenByLoner{nullptr};
    ASSERT_TRUE(head.Start());
    // The start waits for the child's start, not for its work.
    ASSERT_TRUE(kv_test::WaitUntil([&] { return seenByChild.load() != nullptr; }));
    EXPECT_EQ(&head, seenByChild.load());

    std::unique_ptr<TestWorker> loner = KeptWorker("Loner");
    loner->onRun = [&](TestWorker& self) {
        seenByLoner = Thd_Base::GetCallerTopLevelThread();
        self.WaitForStopOrFinish();
    };
    ASSERT_TRUE(loner->CreateThread(true));
    ASSERT_TRUE(kv_test::WaitUntil([&] { return seenByLoner.load() != nullptr; }));
    EXPECT_EQ(loner.get(), seenByLoner.load()) << "a top-level thread heads its own family";

    loner->finish.SetEvent();
    ASSERT_TRUE(loner->Join());
    head.finish.SetEvent();
    ASSERT_TRUE(head.Join());
    EXPECT_TRUE(child->Join());
    g_journal.Take();
}

// A thread found in the registry is visited under the registry's lock: one that ends meanwhile
// (and deletes itself once it has left) stays whole until the visit is over.
TEST_F(ThreadRegistry, AVisitedThreadStaysWholeUntilTheVisitEndsThoughItEndsMeanwhile) {
    Thd_Manager& registry = Thd_Manager::Instance();
    struct Case {
        const char* what;
        bool byName;
    };
    for (const Case& c : {Case{"by name", true}, Case{"every thread", false}}) {
        SCOPED_TRACE(c.what);
        std::atomic<int> destroyed{0};
        auto* worker = new TestWorker("Visited");  // deletes itself when it ends
        worker->destroyed = &destroyed;
        ASSERT_TRUE(worker->CreateThread(true));
        HANDLE ended = kv_test::DuplicateThreadHandle(worker->m_hThread);
        int visits = 0;
        std::string name;
        bool wholeThroughout = true;
        const auto visit = [&](Thd_Base& thread) {
            ++visits;
            if (&thread != worker) return;
            static_cast<TestWorker&>(thread).finish.SetEvent();
            // The thread runs to its end meanwhile; it cannot leave while the visit lasts.
            const DWORD until = ::GetTickCount() + 300;
            while (::GetTickCount() < until) {
                if (destroyed.load() != 0) wholeThroughout = false;
                ::Sleep(10);
            }
            name = kv_test::Text(thread.GetName());
        };
        if (c.byName)
            EXPECT_TRUE(registry.WithThreadNamed("visited", visit));
        else
            registry.ForEach(visit);
        EXPECT_EQ(1, visits);
        EXPECT_TRUE(wholeThroughout) << "the thread deleted itself under the visit";
        EXPECT_EQ("Visited", name);
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(ended, kPatienceMs));
        ::CloseHandle(ended);
        EXPECT_TRUE(kv_test::WaitUntil([&] { return destroyed.load() == 1; }, kPatienceMs));
        EXPECT_FALSE(registry.WithThreadNamed("Visited", [](Thd_Base&) { ADD_FAILURE() << "it left"; }));
    }
}
