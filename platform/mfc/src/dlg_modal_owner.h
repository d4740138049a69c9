// The window a modal dialog belongs to, for the layer's dialogs and common dialogs alike.
#pragma once

#include "afxwin.h"

namespace kv_dialog {

// The dialog's parent, else the thread's main window; the top-level window above it is the
// one disabled while the dialog runs. Null when there is none on this thread.
inline HWND ModalOwner(CWnd* pParentWnd) {
    HWND hWnd = pParentWnd->GetSafeHwnd();
    if (!hWnd) hWnd = AfxGetMainWnd()->GetSafeHwnd();
    if (!hWnd || !::IsWindow(hWnd)) return nullptr;
    // A window of another thread cannot own the dialog's loop.
    if (::GetWindowThreadProcessId(hWnd, nullptr) != ::GetCurrentThreadId()) return nullptr;
    HWND hWndTop = ::GetAncestor(hWnd, GA_ROOT);
    return hWndTop ? hWndTop : hWnd;
}

}  // namespace kv_dialog
