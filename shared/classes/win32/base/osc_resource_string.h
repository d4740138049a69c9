#pragma once

#include <afxwin.h>

// A string of the module's resources; empty when the module has no string of that number.
inline CString Osc_ResourceString(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}
