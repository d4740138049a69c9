// Where Wine is known to behave otherwise than Windows, a test does not skip: it asserts the
// Windows behaviour on Windows and, under Wine, asserts what Wine does instead with this mark.
// The run then shows the deviation (in its output and the test's XML record), and the test
// fails once Wine changes, so the mark can go.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace kv_test {

// True when this program runs under Wine rather than Windows.
inline bool RunningUnderWine() {
    HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

// Marks the test as one whose Wine behaviour is asserted in place of Windows'.
inline void MarkKnownWineDeviation(const std::string& what) {
    ::testing::Test::RecordProperty("known_wine_deviation", what);
    std::printf("[ KNOWN DEVIATION ] Wine: %s\n", what.c_str());
    std::fflush(stdout);
}

}  // namespace kv_test
