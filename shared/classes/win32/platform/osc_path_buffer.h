// The system's calls that write a path into the caller's buffer and ask for a bigger one
// when it is too small.
#pragma once

#include <afx.h>

#include <vector>

#include "classes/win32/platform/osc_last_error.h"

// Calls fill(buffer, size) -> length with a buffer of MAX_PATH and, when the call asks for
// more, once more with the size it asked for. 0 from the call is a failure: the last error
// is thrown (Exc_Bad_System_Call).
template <class Fill>
CString Osc_FillPath(Fill fill) {
    std::vector<char> buffer(MAX_PATH);
    DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length >= buffer.size()) {  // it grew in between
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            length = 0;
        }
    }
    if (length == 0) OSC_THROW_LAST_ERROR();
    return CString(buffer.data(), static_cast<int>(length));
}
