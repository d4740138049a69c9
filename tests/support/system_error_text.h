// The system's message text for an error code, looked up here with FormatMessageA itself, so
// that a test compares what the code under test made with something it did not make: a
// lookup of the wrong code, or none, fails.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace kv_test {

// The text the system keeps for the code, exactly as it gives it; empty when it has none.
inline std::string SystemMessageOf(DWORD code) {
    char* buffer = nullptr;
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code,
                                          MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&buffer),
                                          0, nullptr);
    std::string text = length && buffer ? std::string(buffer, length) : std::string();
    if (buffer) ::LocalFree(buffer);
    return text;
}

// Succeeds when text is the system's message for code, and that message is not the one of
// a neighbouring code (so the comparison tells codes apart). A code the system has no text
// for must have given the system's own words for that: "Unknown System Error".
inline ::testing::AssertionResult IsSystemTextOf(const std::string& text, DWORD code) {
    const std::string expected = SystemMessageOf(code);
    if (expected.empty()) {
        if (text == "Unknown System Error") return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "code " << code << " has no system text, but got \"" << text << "\"";
    }
    if (text != expected)
        return ::testing::AssertionFailure() << "\"" << text << "\" is not the text of code " << code << ", \""
                                             << expected << "\"";
    for (DWORD other : {code - 1, code + 1}) {
        if (SystemMessageOf(other) == expected)
            return ::testing::AssertionFailure() << "codes " << code << " and " << other << " share their text";
    }
    return ::testing::AssertionSuccess();
}

// The system text inside the native text of a database failure, "[Morvenhal],[" source
// "],[" text "]"; a text of another shape comes back whole, so that no system text matches.
inline std::string SystemTextInNative(const std::string& native, const char* source) {
    const std::string head = std::string("[Morvenhal],[") + source + "],[";
    if (native.compare(0, head.size(), head) != 0 || native.size() <= head.size() || native.back() != ']')
        return native;
    return native.substr(head.size(), native.size() - head.size() - 1);
}

}  // namespace kv_test
