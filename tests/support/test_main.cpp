// The main of a test program that starts nothing of the class library: what it registers,
// its tests register themselves.
#include "support/test_run.h"

int main(int argc, char** argv) { return kv_test::RunAllTests(argc, argv); }
