// Writing and reading single values on string streams registered with given format flags.
#pragma once

#include <iterator>
#include <sstream>
#include <string>

#include "classes/scoped_stream_mode.h"
#include "classes/base/stm_flags.h"

namespace kv_test {

// The flag combinations a value's text form is checked under.
constexpr Stm_Flags kPlain = 0;
constexpr Stm_Flags kFramed = Stm_Flag_Delimiters;
constexpr Stm_Flags kVersioned = Stm_Flag_Versioned | Stm_Flag_Delimiters;
constexpr Stm_Flags kBinary = Stm_Flag_Delimiters | Stm_Flag_Raw;

template <class T>
std::string WrittenWith(Stm_Flags flags, const T& value) {
    std::ostringstream os;
    ScopedStreamMode mode(os, flags);
    os << value;
    return os.str();
}

// Reads one value from the bytes; returns whether the stream is still good (end of data
// after the value does not count as a failure), and what was left unread in rest.
template <class T>
bool ReadWith(Stm_Flags flags, const std::string& bytes, T& value, std::string* rest = nullptr) {
    std::istringstream is(bytes);
    ScopedStreamMode mode(is, flags);
    is >> value;
    const bool good = !is.fail();
    if (rest) {
        is.clear();
        rest->assign(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
    }
    return good;
}

// Bytes that may hold zeros: std::string(text, size) without counting by hand.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

}  // namespace kv_test
