/*
 * Turns the three forms of a shell name result into one CString, taking over the wide string when
 * there is one.
 */
#include "classes/win32/services/gfc_strret.h"

void Gfc_AssignFromStrRet(CString& text, STRRET& result, LPCITEMIDLIST itemIds) {
    switch (result.uType) {
    case STRRET_WSTR: {
        LPWSTR wide = result.pOleStr;
        text = wide != nullptr ? CString(static_cast<LPCWSTR>(wide)) : CString();
        CoTaskMemFree(wide);
        result.uType = STRRET_CSTR;
        result.cStr[0] = '\0';
        break;
    }
    case STRRET_OFFSET:
        text = itemIds != nullptr ? CString(reinterpret_cast<const char*>(itemIds) + result.uOffset) : CString();
        break;
    case STRRET_CSTR:
        // The array need not hold a terminating zero, so the length is capped at its size.
        text = CString(result.cStr, static_cast<int>(strnlen(result.cStr, sizeof result.cStr)));
        break;
    default:
        text.Empty();
        break;
    }
}
