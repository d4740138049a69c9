/*
 * Keeps two counts and an idle choice, and derives the one tray icon from them. The public methods
 * take m_lock and leave the shell work to updateLocked and removeLocked, which expect it to be
 * held. An update adds the icon if the shell does not have it yet, then modifies it to the chosen
 * picture and tip. The window has to be set before an update can place the icon.
 */
#include "connection/utl_tray_status.h"

#include <atomic>
#include <utility>

namespace {
// Shared by all instances and so outside any one's m_lock, hence atomic. Null stands for the
// program's own module.
std::atomic<HMODULE> g_iconModule{nullptr};

HICON LoadTrayIcon(UINT id) {
    HMODULE module = g_iconModule.load();
    if (!module) module = ::GetModuleHandleA(nullptr);
    return static_cast<HICON>(::LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                           ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
}
}  // namespace

Utl_Tray_Status::~Utl_Tray_Status() {
    Osc_Lock lock(m_lock);
    removeLocked();
    m_currentIcon.Reset();
}

void Utl_Tray_Status::SetIconModule(HMODULE module) { g_iconModule.store(module); }

// Only stores the pair; the shell gets it with the next update.
void Utl_Tray_Status::setWindow(UINT callbackMessage, HWND window) {
    Osc_Lock lock(m_lock);
    m_callbackMessage = callbackMessage;
    m_window = window;
}

void Utl_Tray_Status::connectedUp() {
    Osc_Lock lock(m_lock);
    ++m_connected;
    updateLocked();
}

void Utl_Tray_Status::connectedDown() {
    Osc_Lock lock(m_lock);
    // A down without a matching up is ignored, so the next up still counts from 0 to 1.
    if (m_connected > 0) --m_connected;
    updateLocked();
}

void Utl_Tray_Status::waitingUp() {
    Osc_Lock lock(m_lock);
    ++m_waiting;
    updateLocked();
}

void Utl_Tray_Status::waitingDown() {
    Osc_Lock lock(m_lock);
    if (m_waiting > 0) --m_waiting;
    updateLocked();
}

void Utl_Tray_Status::setIdleIcon(bool show, bool updateNow) {
    Osc_Lock lock(m_lock);
    m_idleIcon = show;
    if (updateNow) updateLocked();
}

void Utl_Tray_Status::update() {
    Osc_Lock lock(m_lock);
    updateLocked();
}

void Utl_Tray_Status::remove() {
    Osc_Lock lock(m_lock);
    removeLocked();
}

int Utl_Tray_Status::getConnectedCount() {
    Osc_Lock lock(m_lock);
    return m_connected;
}

int Utl_Tray_Status::getWaitingCount() {
    Osc_Lock lock(m_lock);
    return m_waiting;
}

bool Utl_Tray_Status::isShown() {
    Osc_Lock lock(m_lock);
    return m_shown;
}

UINT Utl_Tray_Status::getShownIconId() {
    Osc_Lock lock(m_lock);
    return m_shownIconId;
}

UINT Utl_Tray_Status::getShownTipId() {
    Osc_Lock lock(m_lock);
    return m_shownTipId;
}

void Utl_Tray_Status::updateLocked() {
    UINT iconId = 0, tipId = 0;
    // A connection outranks waiting, and waiting outranks idle. With one of each count the icon is
    // 235; after connectedDown it is 237; after waitingDown it is 239 if the idle icon is wanted,
    // otherwise it is removed.
    if (m_connected > 0) {
        iconId = kConnectedIcon;
        tipId = kConnectedTip;
    } else if (m_waiting > 0) {
        iconId = kWaitingIcon;
        tipId = kWaitingTip;
    } else if (m_idleIcon) {
        iconId = kIdleIcon;
        tipId = kIdleTip;
    }
    if (!iconId) {
        if (m_shown) removeLocked();
        return;
    }
    KvScopedIcon icon(LoadTrayIcon(iconId));
    if (!m_added) {
        // The shell did not take it (no window yet, or no tray): the next change tries again.
        if (!m_icon.add(kIconId, icon.Get(), kAddTip, m_callbackMessage, m_window)) return;
        m_added = true;
        m_shown = true;
    }
    // Runs right after a first add too, because the add used the general tip and not the one for
    // this state.
    m_icon.modify(kIconId, icon.Get(), tipId, m_callbackMessage, m_window);
    // The shell keeps its own copy of the icon; ours lives until the next one replaces it.
    m_currentIcon = std::move(icon);
    m_shownIconId = iconId;
    m_shownTipId = tipId;
}

void Utl_Tray_Status::removeLocked() {
    // The flags below are cleared even when the window is gone, so a later update adds the icon
    // afresh instead of modifying one the shell no longer has.
    if (m_window && ::IsWindow(m_window)) m_icon.remove(kIconId, m_window);
    m_shown = false;
    m_added = false;
    m_shownIconId = 0;
    m_shownTipId = 0;
}
