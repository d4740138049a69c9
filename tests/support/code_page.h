// Tests of double-byte text (file names, strings) under the Japanese ANSI code page, 932,
// where the second byte of a character may be "\" or "|" and must never be taken for one.
// This machine's code page is set by the locale a test program runs in: the CTest entry
// that runs the test programs under LANG=ja_JP.UTF-8 runs them; in any other run they skip
// and say why.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

namespace kv_test {

// One character whose second byte is "\" (0x95 0x5C), and one whose second byte is "|"
// (0x83 0x7C).
constexpr char kKanjiEndingInBackslash[] = "\x95\x5C";
constexpr char kKanaEndingInBar[] = "\x83\x7C";

// A fixture whose tests run only under the Japanese ANSI code page.
class Japanese_Code_Page_Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (::GetACP() != 932)
            GTEST_SKIP() << "needs the Japanese ANSI code page 932 (this run has " << ::GetACP()
                         << "); the test entry run under LANG=ja_JP.UTF-8 has it";
    }
};

}  // namespace kv_test
