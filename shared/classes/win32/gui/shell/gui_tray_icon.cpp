/*
 * Puts an icon into the tray, changes it and takes it out by sending the shell one freshly filled
 * record per request. Adding is done in two steps, a bare add and then a modify that carries the
 * icon and tip. The overloads with a string id load the text and pass it to those taking a string.
 * All requests leave through one function pointer, which is the shell's unless another is
 * installed for the whole program.
 */
#include "classes/win32/gui/shell/gui_tray_icon.h"

namespace {

Osc_Hook<Gui_Tray_Icon::NotifyFunction> g_trayNotify;

CString LoadTip(UINT tipStringId) {
    // An id without a string leaves the tip empty, which shows as no tip.
    CString tip;
    tip.LoadString(tipStringId);
    return tip;
}

}  // namespace

Gui_Tray_Icon::NotifyFunction Gui_Tray_Icon::SetNotifyFunction(NotifyFunction function) {
    const NotifyFunction previous = g_trayNotify.Set(function);
    // Null is never returned, so the caller can hand the result back later to restore what was in
    // use.
    return previous ? previous : &::Shell_NotifyIconA;
}

Osc_Hook<Gui_Tray_Icon::NotifyFunction>& Gui_Tray_Icon::NotifyFunctionHook() { return g_trayNotify; }

NOTIFYICONDATAA Gui_Tray_Icon::NewRecord(UINT id, HWND window) {
    NOTIFYICONDATAA data = {};
    // This first layout holds a tip of 64 characters with its NUL, which is where the limit of 63
    // comes from.
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = window;
    data.uID = id;
    return data;
}

BOOL Gui_Tray_Icon::Notify(DWORD message, NOTIFYICONDATAA& data) {
    const NotifyFunction function = g_trayNotify.Get();
    return (function ? function : &::Shell_NotifyIconA)(message, &data);
}

BOOL Gui_Tray_Icon::add(UINT id, HICON icon, const CString& tip, UINT callbackMessage, HWND window) {
    NOTIFYICONDATAA data = NewRecord(id, window);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = callbackMessage;
    if (!Notify(NIM_ADD, data)) return FALSE;
    // From here on the answer is the modify's, not the add's.
    return modify(id, icon, tip, callbackMessage, window);
}

BOOL Gui_Tray_Icon::add(UINT id, HICON icon, UINT tipStringId, UINT callbackMessage, HWND window) {
    return add(id, icon, LoadTip(tipStringId), callbackMessage, window);
}

BOOL Gui_Tray_Icon::modify(UINT id, HICON icon, const CString& tip, UINT callbackMessage, HWND window) {
    NOTIFYICONDATAA data = NewRecord(id, window);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = callbackMessage;
    data.hIcon = icon;
    // The count includes the closing NUL: with 64, a tip of 80 characters keeps its first 63.
    lstrcpynA(data.szTip, tip, kLongestTip + 1);
    return Notify(NIM_MODIFY, data);
}

BOOL Gui_Tray_Icon::modify(UINT id, HICON icon, UINT tipStringId, UINT callbackMessage, HWND window) {
    return modify(id, icon, LoadTip(tipStringId), callbackMessage, window);
}

BOOL Gui_Tray_Icon::remove(UINT id, HWND window) {
    // No flags are set, since the window and id alone tell the shell which icon goes.
    NOTIFYICONDATAA data = NewRecord(id, window);
    return Notify(NIM_DELETE, data);
}
