// Pieces of the searches' stored forms, made by hand for the expected bytes of the tests.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "classes/transport/datapath/utl_pattern_search.h"

namespace kv_test {

inline std::string U16(std::uint16_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

inline std::string U32(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A length and the bytes.
inline std::string Counted(const std::string& bytes) { return U32(static_cast<std::uint32_t>(bytes.size())) + bytes; }

// A state with a table: its length, then a target for each byte (none where not given).
inline std::string Table(const std::map<char, std::uint32_t>& targets, int length) {
    std::string bytes = U32(static_cast<std::uint32_t>(length));
    for (int c = 0; c < length; ++c) {
        auto found = targets.find(static_cast<char>(c));
        bytes += U32(found == targets.end() ? 0xFFFFFFFFu : found->second);
    }
    return bytes;
}

// The stored form of a search, as its writer gives it.
template <class Search>
std::string StoredForm(const Search& search) {
    std::ostringstream os;
    os << search;
    return os.str();
}

}  // namespace kv_test
