// Large byte patterns for tests that write their expected bytes by hand: a pattern and its
// expected form, each repeated as often.
#pragma once

#include <windows.h>

#include <vector>

namespace kv_test {

inline std::vector<BYTE> Repeated(const std::vector<BYTE>& pattern, int times) {
    std::vector<BYTE> bytes;
    bytes.reserve(pattern.size() * static_cast<size_t>(times > 0 ? times : 0));
    for (int i = 0; i < times; ++i) bytes.insert(bytes.end(), pattern.begin(), pattern.end());
    return bytes;
}

}  // namespace kv_test
