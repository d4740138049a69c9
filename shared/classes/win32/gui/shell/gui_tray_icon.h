// Gui_Tray_Icon: one icon in the shell's notification area (the tray), shown for a window that
// receives the icon's mouse events as its callback message. Every call fills a fresh record,
// so nothing of an earlier call carries over; each returns what the shell answered.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <afx.h>

#include "classes/base/osc_hook.h"

class Gui_Tray_Icon {
public:
    // The longest tip the icon shows; a longer one is cut.
    static constexpr int kLongestTip = 63;

    // What the shell offers for the notification area (Shell_NotifyIconA).
    using NotifyFunction = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAA data);

    // Adds the icon (an id already present for the window fails and changes nothing); the
    // icon and tip are set by a modify that follows.
    BOOL add(UINT id, HICON icon, const CString& tip, UINT callbackMessage, HWND window);
    BOOL add(UINT id, HICON icon, UINT tipStringId, UINT callbackMessage, HWND window);
    // Changes icon, tip and callback message; an empty tip clears the tip.
    BOOL modify(UINT id, HICON icon, const CString& tip, UINT callbackMessage, HWND window);
    BOOL modify(UINT id, HICON icon, UINT tipStringId, UINT callbackMessage, HWND window);
    BOOL remove(UINT id, HWND window);

    // Replaces the shell's function (tests answer for a shell that shows no tray); null puts
    // the shell's back. Returns the one replaced.
    static NotifyFunction SetNotifyFunction(NotifyFunction function);
    // The installed function (none: the shell's).
    static Osc_Hook<NotifyFunction>& NotifyFunctionHook();

private:
    // A zeroed record of the size every shell version takes, for the window and id.
    static NOTIFYICONDATAA NewRecord(UINT id, HWND window);
    static BOOL Notify(DWORD message, NOTIFYICONDATAA& data);
};
