#include "deliveryentry/delivery_entry.h"

#include <map>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/osc_sync.h"

namespace {
Osc_CriticalSection g_entriesLock;
std::map<Request_Target*, Delivery_Entry_Interface*>& Entries() {
    static std::map<Request_Target*, Delivery_Entry_Interface*> entries;
    return entries;
}
}  // namespace

void Delivery_SetEntryFor(Request_Target* target, Delivery_Entry_Interface* entry) {
    Osc_Lock hold(g_entriesLock);
    if (entry)
        Entries()[target] = entry;
    else
        Entries().erase(target);
}

Delivery_Entry_Interface* Delivery_FindEntryFor(Request_Target* target) {
    Osc_Lock hold(g_entriesLock);
    auto found = Entries().find(target);
    return found == Entries().end() ? nullptr : found->second;
}

Delivery_Entry_Interface& Delivery_GetEntryFor(Request_Target* target) {
    Delivery_Entry_Interface* entry = Delivery_FindEntryFor(target);
    if (!entry) EXC_THROW(new Exc_Invalid_State("Delivery_GetEntryFor", "The request's task belongs to no open entry."));
    return *entry;
}
