// What the delivery commands decide without a window: the command that follows a drop on the
// collector, the texts of an empty collector and of the deliver item, and the open delivery
// wizard of an entry.
#pragma once

#include <afxwin.h>

#include "entrywindow/entry_window_commands.h"
#include "settings/aps_instant_delivery_settings.h"

// The command that follows files accepted by the collector (0: none): Deliver Now, unless the
// entry is idle (connection status 0), where the entry's delivery settings decide: the wizard
// unless it is skipped, else Queue for Pickup (none when already queued) or Deliver Now.
UINT Delivery_FollowUpCommand(int connectionStatus, const Aps_Instant_Delivery_Settings::Fields_Data& settings,
                              bool alreadyQueued);
// The string of an empty collector's message (Deliver Now) and of the deliver item's text.
UINT Delivery_EmptyCollectorText(bool connected);
UINT Delivery_DeliverItemText(bool connected);

// The "Kestravon Delivery" window open for the entry: a top-level window of this process with
// that title whose window data points to the entry's key. A window of another process is never
// looked at (its data is no pointer here). Null when none.
HWND Delivery_FindOpenWizard(const CString& entryKey);
