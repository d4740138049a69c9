/*
 * Keeps one process-wide map from request targets to their entries. Registering a null entry
 * removes the target, and Delivery_GetEntryFor turns a failed lookup into an exception.
 */
#include "deliveryentry/delivery_entry.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/osc_hook.h"
#include "classes/base/osc_locked_map.h"

namespace {
// A type of its own, because Osc_Process_Wide gives one object per type and a plain map type could
// be shared.
struct Delivery_Entries : Osc_Locked_Map<Request_Target*, Delivery_Entry_Interface*> {};
Delivery_Entries& Entries() { return Osc_Process_Wide<Delivery_Entries>(); }
}  // namespace

void Delivery_SetEntryFor(Request_Target* target, Delivery_Entry_Interface* entry) {
    if (entry)
        Entries().Set(target, entry);
    else
        Entries().Erase(target);
}

Delivery_Entry_Interface* Delivery_FindEntryFor(Request_Target* target) { return Entries().Find(target); }

Delivery_Entry_Interface& Delivery_GetEntryFor(Request_Target* target) {
    Delivery_Entry_Interface* entry = Delivery_FindEntryFor(target);
    if (!entry) EXC_THROW(new Exc_Invalid_State("Delivery_GetEntryFor", "The request's task belongs to no open entry."));
    return *entry;
}
