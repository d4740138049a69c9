#pragma once
// Small readings the tests compare: a string's bytes as the standard library holds them, what
// is left in a stream.

#include <afx.h>

#include <istream>
#include <iterator>
#include <string>

namespace kv_test {

// The bytes of a string, its terminator left out, embedded zeros kept.
inline std::string BytesOf(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

// Whatever the stream has not yet given, its state cleared first.
inline std::string RestOf(std::istream& is) {
    is.clear();
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

}  // namespace kv_test
