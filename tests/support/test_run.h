// The body of every test program's main (test_main*.cpp): the run's set-up, then every test.
#pragma once

namespace kv_test {

int RunAllTests(int argc, char** argv);

}  // namespace kv_test
