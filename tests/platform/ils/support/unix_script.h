// Runs a Unix program of the tests (a shell or Python script) from a test under Wine. Wine
// starts the program but does not wait for it, so every such program reports through a state
// file, which is polled.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kv_test {

// Starts the program with the arguments (the command line's rest, quoted by the caller) after
// deleting the state file, then waits up to 60 s for the state file's first line. Success
// when it begins with expectedState; the line itself in state.
::testing::AssertionResult RunUnixScript(const std::string& program, const std::string& arguments,
                                         const std::string& unixStatePath, const char* expectedState,
                                         std::string& state);

// The first line of a state file, or "" while there is none.
std::string ReadStateLine(const std::string& unixStatePath);

// A folder for one server's files: the test build's work folder, the program's name and a
// number counted up in the process.
std::string NewWorkFolder(const char* kind);

// The Windows name (Z:\...) of a Unix path.
std::string WindowsPathOf(const std::string& unixPath);

}  // namespace kv_test
