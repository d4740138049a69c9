#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "classes/base/osc_hook.h"

namespace {

using Answer = std::function<int()>;

// A hook at file scope, as the program keeps them: no constructor runs for it, no destructor
// at the end (the thread-safety pass refuses a file-scope object that needs either).
Osc_Hook<Answer> g_answer;

static_assert(std::is_trivially_destructible_v<Osc_Hook<Answer>>, "a hook is never destroyed");
static_assert(std::is_trivially_destructible_v<Osc_Spin_Lock>, "the hook's lock is never destroyed");

TEST(OscHook, AnEmptyHookAnswersAnEmptyBehaviour) {
    Osc_Hook<Answer> hook;
    EXPECT_FALSE(hook.Get());
    Osc_Hook<int*> pointer;
    EXPECT_EQ(pointer.Get(), nullptr);
}

TEST(OscHook, SetAnswersWhatItReplaces) {
    Osc_Hook<std::string> hook;
    EXPECT_EQ(hook.Set("first"), "");
    EXPECT_EQ(hook.Get(), "first");
    EXPECT_EQ(hook.Set("second"), "first");
    EXPECT_EQ(hook.Get(), "second");
}

TEST(OscHook, AScopePutsBackWhatWasInstalledBeforeIt) {
    g_answer.Set([] { return 1; });
    {
        Osc_Hook_Scope outer(g_answer, [] { return 2; });
        EXPECT_EQ(g_answer.Get()(), 2);
        {
            Osc_Hook_Scope inner(g_answer, [] { return 3; });
            EXPECT_EQ(g_answer.Get()(), 3);
        }
        EXPECT_EQ(g_answer.Get()(), 2);
    }
    EXPECT_EQ(g_answer.Get()(), 1);
    g_answer.Set(nullptr);
    EXPECT_FALSE(g_answer.Get());
}

TEST(OscHook, ACopyTakenStaysWhole) {
    Osc_Hook<Answer> hook;
    hook.Set([] { return 7; });
    const Answer taken = hook.Get();
    hook.Set([] { return 8; });
    EXPECT_EQ(taken(), 7);
}

// Readers copy the behaviour while writers replace it: every copy is one whole value that
// was installed, never a mix or a freed one.
TEST(OscHook, ReadersAndWritersOnManyThreadsSeeWholeValues) {
    Osc_Hook<std::string> hook;
    const std::string values[] = {std::string(4096, 'a'), std::string(300, 'b'), std::string(9000, 'c')};
    hook.Set(values[0]);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < 2; ++writer)
        threads.emplace_back([&, writer] {
            for (int round = 0; round < 20000; ++round) hook.Set(values[(round + writer) % 3]);
        });
    for (int reader = 0; reader < 3; ++reader)
        threads.emplace_back([&] {
            while (!stop.load()) {
                const std::string seen = hook.Get();
                if (seen != values[0] && seen != values[1] && seen != values[2]) ++torn;
            }
        });
    threads[0].join();
    threads[1].join();
    stop = true;
    for (std::size_t i = 2; i < threads.size(); ++i) threads[i].join();
    EXPECT_EQ(torn.load(), 0);
}

struct Table {
    int count = 0;
};

TEST(OscProcessWide, OneObjectForTheWholeProcess) {
    Table& first = Osc_Process_Wide<Table>();
    first.count = 5;
    EXPECT_EQ(&Osc_Process_Wide<Table>(), &first);
    EXPECT_EQ(Osc_Process_Wide<Table>().count, 5);
}

}  // namespace
