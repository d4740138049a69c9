// Entry point of every test program: no test may ever block on a message box, and a
// temporary object kept past its time fails loudly.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "support/message_box_recorder.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    kv_test::InstallMessageBoxRecorder();
    KvPoisonFreedTemporaries(TRUE);
    return RUN_ALL_TESTS();
}
