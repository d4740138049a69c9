#pragma once
// The searches' tests write their patterns and read their outputs as strings of bytes.

#include <string>

#include "classes/base/gfcbuffr.h"

inline Gfc_Buffer BufferOf(const std::string& bytes) { return Gfc_Buffer(bytes.data(), static_cast<int>(bytes.size())); }

inline std::string TextOf(const Gfc_Buffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), static_cast<size_t>(buffer.GetLength()));
}
