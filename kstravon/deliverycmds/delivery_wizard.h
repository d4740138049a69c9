// The delivery wizard of an entry: the entry's sheet in its delivery form (dialog mode 2) run
// as a wizard, titled "Kestravon Delivery". While it is open its window data points to the
// entry's key, by which a second request for the entry's wizard finds it (this process only);
// command 40090 brings it forward.
#pragma once

#include <afxwin.h>

#include <functional>

#include "entries/aps_kestravon_entry.h"

// Runs the wizard modally over the entry, owned by the window, starting at the page; shown
// hears of the wizard's window once it exists and of null when it goes. The sheet's result.
int Delivery_RunWizard(Aps_Kestravon_Entry& entry, HWND owner, int firstPage, std::function<void(HWND)> shown);
