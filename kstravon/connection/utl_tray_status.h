// Utl_Tray_Status: the program's one icon in the tray. It shows whether a connection is up,
// answer mode waits for calls, or the program is idle; answer mode owns it and gives it its
// window and tray message, the entry windows count their connections on it.
//
// Threads: the entry windows' threads and answer mode's thread change the counts; a lock keeps
// the counts and the icon they decide together.
#pragma once

#include <windows.h>

#include <afx.h>

#include "classes/base/osc_sync.h"
#include "classes/base/osc_thread_safety.h"
#include "classes/win32/gui/shell/gui_tray_icon.h"
#include "kv_scoped_handle.h"

class Utl_Tray_Status {
public:
    static constexpr UINT kIconId = 100;
    static constexpr UINT kDefaultCallbackMessage = 1024;
    // Icons (icon-group resources) and tips.
    static constexpr UINT kConnectedIcon = 235;
    static constexpr UINT kWaitingIcon = 237;
    static constexpr UINT kIdleIcon = 239;
    static constexpr UINT kConnectedTip = 32594;  // "Kestravon+ is connected"
    static constexpr UINT kWaitingTip = 32595;    // "Kestravon+ is waiting for calls"
    static constexpr UINT kIdleTip = 32596;       // "Kestravon+ is idle"
    static constexpr UINT kAddTip = 32565;        // "Kestravon"

    Utl_Tray_Status() = default;
    // Removes the icon.
    ~Utl_Tray_Status();
    Utl_Tray_Status(const Utl_Tray_Status&) = delete;
    Utl_Tray_Status& operator=(const Utl_Tray_Status&) = delete;

    // The window that receives the icon's mouse events as callbackMessage.
    void setWindow(UINT callbackMessage, HWND window);

    // Each change of a count or of the idle choice updates the icon. Counts never go below 0.
    void connectedUp();
    void connectedDown();
    void waitingUp();
    void waitingDown();
    // Whether an idle program shows its icon; update now: apply at once.
    void setIdleIcon(bool show, bool updateNow);
    // Shows the icon the counts decide, or removes it when none is to be shown.
    void update();
    // Removes the icon when the window exists.
    void remove();

    int getConnectedCount();
    int getWaitingCount();
    bool isShown();
    // The icon resource and tip string now shown (0 when none).
    UINT getShownIconId();
    UINT getShownTipId();

    // Where icons are loaded from (the program's resources by default; tests give theirs).
    static void SetIconModule(HMODULE module);

private:
    void updateLocked() OSC_REQUIRES(m_lock);
    void removeLocked() OSC_REQUIRES(m_lock);

    Osc_CriticalSection m_lock;
    bool m_shown OSC_GUARDED_BY(m_lock) = false;
    bool m_idleIcon OSC_GUARDED_BY(m_lock) = false;
    Gui_Tray_Icon m_icon OSC_GUARDED_BY(m_lock);
    int m_connected OSC_GUARDED_BY(m_lock) = 0;
    int m_waiting OSC_GUARDED_BY(m_lock) = 0;
    KvScopedIcon m_currentIcon OSC_GUARDED_BY(m_lock);
    HWND m_window OSC_GUARDED_BY(m_lock) = nullptr;
    UINT m_callbackMessage OSC_GUARDED_BY(m_lock) = kDefaultCallbackMessage;
    bool m_added OSC_GUARDED_BY(m_lock) = false;
    UINT m_shownIconId OSC_GUARDED_BY(m_lock) = 0;
    UINT m_shownTipId OSC_GUARDED_BY(m_lock) = 0;
};
