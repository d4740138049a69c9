/*
 * Fetches variably sized telephony structures and reads parts of them with bounds checks. Grow
 * must fill the buffer first. Text and Bytes then take their limit from the answer's dwUsedSize
 * through Inside, and give an empty result for a part that reaches past it.
 */
#include "classes/win32/transport/device/tapi/cnttapi_query.h"

#include <cstring>

#include "classes/win32/transport/device/tapi/cnttapi_api.h"

namespace Cnt_Tapi_Query {

namespace {

// dwTotalSize, dwNeededSize, dwUsedSize open every such structure.
DWORD Field(const std::vector<BYTE>& buffer, int index) {
    DWORD value = 0;
    std::memcpy(&value, buffer.data() + index * sizeof(DWORD), sizeof value);
    return value;
}

bool Inside(const std::vector<BYTE>& buffer, DWORD size, DWORD offset) {
    const DWORD used = std::min<DWORD>(Field(buffer, 2), static_cast<DWORD>(buffer.size()));
    // Subtracting avoids the wrap-around that offset + size could have: used 100, offset 90, size
    // 20 fails as 20 > 10.
    return size > 0 && offset <= used && size <= used - offset;
}

}  // namespace

LONG Grow(std::vector<BYTE>& buffer, DWORD initial, const std::function<LONG(void*)>& ask) {
    DWORD size = initial;
    for (int tries = 0; tries < 4; ++tries) {
        buffer.assign(size, 0);
        std::memcpy(buffer.data(), &size, sizeof size);
        const LONG result = ask(buffer.data());
        if (result != 0) return result;
        const DWORD needed = Field(buffer, 1);
        if (needed <= size) return 0;
        if (needed > kLargestAnswer) return LINEERR_NOMEM;
        size = needed;
    }
    // The needed size was still growing after four asks.
    return LINEERR_STRUCTURETOOSMALL;
}

CString Text(const std::vector<BYTE>& buffer, DWORD size, DWORD offset) {
    if (!Inside(buffer, size, offset)) return CString();
    const char* text = reinterpret_cast<const char*>(buffer.data() + offset);
    // A text without a NUL ends at size.
    return CString(text, static_cast<int>(strnlen(text, size)));
}

std::vector<BYTE> Bytes(const std::vector<BYTE>& buffer, DWORD size, DWORD offset) {
    if (!Inside(buffer, size, offset)) return std::vector<BYTE>();
    return std::vector<BYTE>(buffer.begin() + offset, buffer.begin() + offset + size);
}

}  // namespace Cnt_Tapi_Query
