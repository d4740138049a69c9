// Window handles in one form. A window handle is a 32-bit value in every process; a 64-bit
// process holds it sign-extended. Under Wine some calls hand it back zero-extended instead
// (the parent, the windows of GetWindow, the top child, the next dialog item), which shows
// only once a handle has its top bit set: after some 32,768 windows (or other user objects)
// were made and destroyed in one slot of the handle table. The two forms of one window then
// compare unequal, find no object in the handle maps, and are even refused by some calls
// (IsChild). Every handle the layer and the program compare or keep goes through these, so
// each window has one form: the sign-extended one, which the window was created with.
#pragma once

#include <windows.h>

// The handle sign-extended from its low 32 bits (all that a handle carries); null stays null.
template <class Handle>
inline Handle KvFullHandle(Handle h) {
    return reinterpret_cast<Handle>(static_cast<INT_PTR>(static_cast<LONG>(reinterpret_cast<UINT_PTR>(h))));
}

inline HWND KvGetParent(HWND hWnd) { return KvFullHandle(::GetParent(hWnd)); }
inline HWND KvGetWindow(HWND hWnd, UINT uCmd) { return KvFullHandle(::GetWindow(hWnd, uCmd)); }
inline HWND KvGetTopWindow(HWND hWnd) { return KvFullHandle(::GetTopWindow(hWnd)); }
inline HWND KvGetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    return KvFullHandle(::GetNextDlgTabItem(hDlg, hCtl, bPrevious));
}
inline HWND KvGetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    return KvFullHandle(::GetNextDlgGroupItem(hDlg, hCtl, bPrevious));
}
