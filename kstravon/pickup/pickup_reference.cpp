#include "pickup/pickup_reference.h"

#include "deliveryentry/delivery_entry.h"

void Pickup_Reference::Asked(DWORD requestId) {
    Osc_Lock hold(m_lock);
    // A confirmation that came already stays noted: the peer answers once a link, and its
    // answer can come before this side has even asked (its link was ready first).
    m_asked = requestId;
}

bool Pickup_Reference::Ran(DWORD requestId, bool holdConnection, Delivery_Entry_Interface& entry) {
    Osc_Lock hold(m_lock);
    if (m_asked == requestId) m_asked = 0;
    // A pickup that holds nothing leaves an early confirmation to the one that would hold.
    if (!holdConnection) return false;
    if (m_confirmedEarly) {
        m_confirmedEarly = false;
        return false;
    }
    if (m_held) return false;
    entry.AddConnectRef();
    m_held = true;
    return true;
}

void Pickup_Reference::Confirmed(Delivery_Entry_Interface& entry) {
    Osc_Lock hold(m_lock);
    if (m_held) {
        m_held = false;
        entry.ReleaseConnectRef();
        return;
    }
    if (m_asked != 0) {
        entry.RemoveTaskRequest(m_asked);
        m_asked = 0;
    }
    // Before the holding pickup ran, or before it was asked at all: it takes no reference.
    m_confirmedEarly = true;
}

void Pickup_Reference::LinkEnded(Delivery_Entry_Interface& entry) {
    Osc_Lock hold(m_lock);
    if (m_held) entry.ReleaseConnectRef();
    m_held = false;
    m_asked = 0;
    m_confirmedEarly = false;
}

bool Pickup_Reference::IsHeld() {
    Osc_Lock hold(m_lock);
    return m_held;
}
