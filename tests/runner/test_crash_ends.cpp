// A test program that crashes must end at once with its exception code, so the run reports
// it and goes on: under Wine an unhandled exception starts the debugger named in the prefix,
// which waits with the program stopped until the entry's time-out.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "support/peer_process.h"
#include "support/wait.h"

namespace {

TEST(TestRunner, ACrashingProgramEndsAtOnceWithItsExceptionCode) {
    kv_test::PeerProcess peer("TestRunner.DISABLED_CrashOnAThread", {});
    ASSERT_TRUE(peer.Started());
    EXPECT_EQ(static_cast<long>(EXCEPTION_ACCESS_VIOLATION), peer.Wait(kv_test::kPatienceMs))
        << "the crashed program did not end by itself:\n"
        << peer.Output();
}

// The peer. GoogleTest turns an exception in the test's own thread into a failure, so the
// fault happens on a thread of its own, where nothing handles it.
TEST(TestRunner, DISABLED_CrashOnAThread) {
    std::thread([] { ::RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr); }).join();
}

}  // namespace
