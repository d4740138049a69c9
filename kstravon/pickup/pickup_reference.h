// Pickup_Reference: the connection reference a pickup of one entry holds, from the run of the
// request that asked the peer for its queued files until the peer's confirmation. It is
// released exactly once: by the confirmation, or when the link ends without one; a
// confirmation that comes before the asking request ran takes that request off the queue
// (and the request, should it be running already, takes no reference). The peer answers once
// a link, and may answer before this side asked (its link was ready first): the holding
// pickup asked after that takes no reference either. A confirmation releases nothing it did
// not take.
#pragma once

#include <afx.h>

#include "classes/base/osc_sync.h"
#include "classes/base/osc_thread_safety.h"

class Delivery_Entry_Interface;

class Pickup_Reference {
public:
    // The asking request was submitted under the id.
    void Asked(DWORD requestId);
    // The asking request runs; with hold it takes the reference unless the peer confirmed
    // already. True when it took it.
    bool Ran(DWORD requestId, bool hold, Delivery_Entry_Interface& entry);
    // The peer's confirmation arrived.
    void Confirmed(Delivery_Entry_Interface& entry);
    // The link ended.
    void LinkEnded(Delivery_Entry_Interface& entry);
    bool IsHeld();

private:
    Osc_CriticalSection m_lock;
    DWORD m_asked OSC_GUARDED_BY(m_lock) = 0;
    bool m_held OSC_GUARDED_BY(m_lock) = false;
    bool m_confirmedEarly OSC_GUARDED_BY(m_lock) = false;
};
