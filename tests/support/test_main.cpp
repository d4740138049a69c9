// Entry point of every test program: no test may ever block on a message box.
#include <gtest/gtest.h>
#include "support/message_box_recorder.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    kv_test::InstallMessageBoxRecorder();
    return RUN_ALL_TESTS();
}
