// Asking the telephony for a variably sized structure: the structure starts at the size a
// call names and grows to the size the telephony says it needs, and the texts in it are read
// only where they lie inside what was filled.
#pragma once

#include <afx.h>

#include <functional>
#include <vector>

namespace Cnt_Tapi_Query {

// The largest answer believed: anything beyond is a broken telephony, not a structure.
constexpr DWORD kLargestAnswer = 1 << 20;

// Calls ask with a buffer of at least `initial` bytes whose first field (dwTotalSize) holds
// its size, again with a larger one while the answer's dwNeededSize is larger. 0 with the
// buffer filled, or the telephony's error.
LONG Grow(std::vector<BYTE>& buffer, DWORD initial, const std::function<LONG(void*)>& ask);

// The text at the offset (size bytes with its NUL), empty when it lies outside the answer.
CString Text(const std::vector<BYTE>& buffer, DWORD size, DWORD offset);
// The bytes at the offset, empty when they lie outside the answer.
std::vector<BYTE> Bytes(const std::vector<BYTE>& buffer, DWORD size, DWORD offset);

template <class T>
const T& As(const std::vector<BYTE>& buffer) {
    return *reinterpret_cast<const T*>(buffer.data());
}

}  // namespace Cnt_Tapi_Query
