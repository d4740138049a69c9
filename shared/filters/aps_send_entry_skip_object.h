// Aps_Send_Entry_Skip_Object<SendEntry>: selects, for a skipping iterator over an entry's send
// queue, the send entries whose state is one of the states the mask names: bit 1 state 1
// (waiting), bit 2 state 2 (committed to the delivery under way), bit 4 state 4, bit 8 state 8.
//
// SendEntry offers `int getState() const` (the queued send entry).
#pragma once

#include "classes/records/gfciter.h"

// Whether a state is one the mask names; the bits are tested in the order 1, 2, 4, 8.
inline bool Aps_SendStateSelected(int mask, int state) {
    for (int bit : {1, 2, 4, 8})
        if ((mask & bit) && state == bit) return true;
    return false;
}

template <class SendEntry>
class Aps_Send_Entry_Skip_Object : public Gfc_Unary_Function<SendEntry, bool> {
public:
    explicit Aps_Send_Entry_Skip_Object(int mask) : m_mask(mask) {}

    bool operator()(SendEntry* entry) override { return entry && Aps_SendStateSelected(m_mask, entry->getState()); }

private:
    int m_mask;
};
