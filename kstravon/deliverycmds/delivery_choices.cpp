/*
 * Maps plain arguments to command and string ids without touching any state, and searches the
 * desktop for an entry's open wizard. The search passes a stack record through EnumWindows to
 * CheckWindow, which reads a window's data as a pointer only after its process and title have
 * matched.
 */
#include "deliverycmds/delivery_choices.h"

#include "deliverycmds/delivery_cmds_ids.h"

UINT Delivery_FollowUpCommand(int connectionStatus, const Aps_Instant_Delivery_Settings::Fields_Data& settings,
                              bool alreadyQueued) {
    if (connectionStatus != 0) return Delivery_Command::DeliverNow;
    if (settings.skipWizard == 0) return Delivery_Command::InstantDelivery;
    if (settings.deliveryMode == Aps_Instant_Delivery_Settings::QueueForPickup)
        return alreadyQueued ? 0u : static_cast<UINT>(Delivery_Command::QueueForPickup);
    return Delivery_Command::DeliverNow;
}

UINT Delivery_EmptyCollectorText(bool connected) { return connected ? IDS_DELIVERY_EMPTY_CONNECTED : IDS_DELIVERY_EMPTY; }

UINT Delivery_DeliverItemText(bool connected) { return connected ? IDS_DELIVERY_SEND_NOW : IDS_DELIVERY_DELIVER_NOW; }

namespace {

struct Wizard_Search {
    const CString* key;
    HWND found;
};

BOOL CALLBACK CheckWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Wizard_Search*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    // Another process's window data means nothing in this one.
    if (process != ::GetCurrentProcessId()) return TRUE;
    char title[64] = {};
    ::GetWindowTextA(window, title, sizeof title);
    if (CString(title) != "Kestravon Delivery") return TRUE;
    // The wizard stores the address of its own key member here; null means a window with this
    // title that has not set it yet.
    const auto* key = reinterpret_cast<const CString*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!key || *key != *search->key) return TRUE;
    search->found = window;
    // FALSE ends the enumeration at the first match. EnumWindows then returns FALSE as well, so
    // its result is ignored and found alone tells.
    return FALSE;
}

}  // namespace

HWND Delivery_FindOpenWizard(const CString& entryKey) {
    Wizard_Search search{&entryKey, nullptr};
    ::EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
