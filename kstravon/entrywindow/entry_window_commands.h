// The delivery commands of an entry's window: its menu items, toolbar buttons and the commands
// the window posts to itself (after a drop on the collector, from a start line's switches).
// The window's frame carries out Deliver Now itself; the delivery commands (deliverycmds/)
// carry out the others.
#pragma once

#include <windows.h>

namespace Delivery_Command {
enum : UINT {
    RefreshEntryWindow = 574,
    InstantDelivery = 40050,
    DeliverNow = 40051,
    QueueForPickup = 40052,
    QueueForPickupPrompt = 40060,
    SendNote = 33636,
    AcceptedDroppedItems = 33660,
    PickupQueuedFiles = 33639,
    NoFilesQueued = 33686,
    ShowDeliveryWindow = 40090,
};
}
