// Controls made in place of a placeholder of a dialog template: a template holds a plain
// control where the program wants one of its own classes, and the program replaces it by a
// control of that class with the same id, rectangle and style (plus the class's own style).
#pragma once

#include <afxwin.h>
#include <afx_window_handles.h>

// Replaces the parent's control with the id: reads its style and its rectangle in the
// parent's client coordinates, destroys it, then calls create(style | extraStyle, rect,
// parent, id), whose result is the answer. False (and nothing changed) when the parent has no
// such control.
template <class Create>
bool Gui_ReplacePlaceholder(CWnd* parent, UINT id, DWORD extraStyle, Create create) {
    if (!parent || !parent->m_hWnd) return false;
    HWND placeholder = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    if (!placeholder) return false;
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(placeholder, GWL_STYLE));
    RECT rect;
    ::GetWindowRect(placeholder, &rect);
    ::MapWindowPoints(nullptr, parent->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    // The new control takes the placeholder's place in the tab order.
    HWND before = KvGetWindow(placeholder, GW_HWNDPREV);
    ::DestroyWindow(placeholder);
    const bool created = create(style | extraStyle, CRect(rect), parent, id) != FALSE;
    if (created) {
        HWND made = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
        if (made) ::SetWindowPos(made, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return created;
}
