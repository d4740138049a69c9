/*
 * Watches one delivery's deadline: each Run compares it with the clock, and once it has come asks
 * the entry registered for the task to give the notice and takes the request off the queue.
 */
#include "entrywindow/entry_delivery_deadline.h"

#include <utility>

#include "classes/base/osc_hook.h"
#include "classes/transport/link/request_ids.h"
#include "deliveryentry/delivery_entry.h"
#include "entrywindow/entry_delivery.h"

namespace {

Osc_Hook<Req_Delivery_Deadline::Clock> g_clock;

}  // namespace

Req_Delivery_Deadline::Req_Delivery_Deadline(const COleDateTime& deadline)
    : Request_Task(false, false, false, false), m_deadline(deadline) {}

Request_Base* Req_Delivery_Deadline::Clone(bool copy) const {
    return copy ? new Req_Delivery_Deadline(*this) : new Req_Delivery_Deadline;
}

Request_Base::factoryId Req_Delivery_Deadline::GetFactoryId() const { return Request_Id::DeliveryDeadline; }

Req_Delivery_Deadline::Clock Req_Delivery_Deadline::SetClock(Clock clock) { return g_clock.Set(std::move(clock)); }

COleDateTime Req_Delivery_Deadline::Now() {
    const Clock clock = g_clock.Get();
    return clock ? clock() : COleDateTime::GetCurrentTime();
}

bool Req_Delivery_Deadline::Run() {
    // Returning without RemoveRequest keeps the request queued, so the notice comes with the first
    // pass at or after the deadline.
    if (Now() < m_deadline) return true;
    Deploy_Task_Interface* task = GetTask();
    // Null when no entry is registered for the task; the request is still removed.
    if (auto* delivery = dynamic_cast<Entry_Delivery*>(Delivery_FindEntryFor(task)))
        delivery->NoticeMissedDeadline(m_deadline);
    task->RemoveRequest(GetId());
    return true;
}
