// What every test program's main does: no test may ever block on a message box or start the
// help engine, and a temporary object kept past its time fails loudly.
#include "support/test_run.h"

#include <gtest/gtest.h>
#include <afxwin.h>
#include <stdlib.h>

#include <string>

#include "support/help_recorder.h"
#include "support/message_box_recorder.h"

namespace {

// A program run as one shard of several (CTest gives it GTEST_TOTAL_SHARDS and
// GTEST_SHARD_INDEX) starts copies of itself as the other side of some tests, and each copy
// must run the one test it is asked for, not a shard of it. GoogleTest has picked this run's
// tests before it sets up the environments, so the variables can be dropped there.
class ShardOfThisRunOnly : public ::testing::Environment {
    void SetUp() override {
        for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"}) {
            ::SetEnvironmentVariableA(name, nullptr);
            _putenv((std::string(name) + "=").c_str());
        }
    }
};

}  // namespace

int kv_test::RunAllTests(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ShardOfThisRunOnly);
    kv_test::InstallMessageBoxRecorder();
    kv_test::InstallHelpRecorder();
    KvPoisonFreedTemporaries(TRUE);
    return RUN_ALL_TESTS();
}
