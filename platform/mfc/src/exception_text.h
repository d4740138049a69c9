// Filling the caller's buffer in GetErrorMessage.
#pragma once

#include <windows.h>

namespace kv_exception {

// Copies at most nMaxError - 1 characters of the text and a NUL; FALSE when there is no
// room at all.
inline BOOL CopyErrorText(LPCSTR text, LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    if (pnHelpContext != nullptr) *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0) return FALSE;
    lstrcpynA(lpszError, text, static_cast<int>(nMaxError > 0x7FFFFFFF ? 0x7FFFFFFF : nMaxError));
    return TRUE;
}

}  // namespace kv_exception
