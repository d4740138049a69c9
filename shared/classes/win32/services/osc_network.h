// Whether this PC has a network connection of its own: the half of the "online" decision
// that does not depend on dial-up networking (LAN and broadband lines).
#pragma once

#include <afx.h>

#include <vector>

struct _IP_ADAPTER_ADDRESSES_LH;

// The PC's adapter list as the IP helper library reports it, read when the object is made.
// The library is bound for the reading only; when it is missing or cannot answer the list is
// empty.
class Osc_Adapter_List {
public:
    Osc_Adapter_List();
    // The first adapter (the others follow through Next); null for an empty list.
    const _IP_ADAPTER_ADDRESSES_LH* First() const;

private:
    std::vector<unsigned char> m_buffer;  // the adapter records, linked among themselves
    bool m_filled = false;
};

// True when an adapter other than loopback or a tunnel is up and has an address.
bool Osc_HasActiveNetwork(const _IP_ADAPTER_ADDRESSES_LH* adapters);
// The same over the PC's own adapter list.
bool Osc_HasActiveNetwork();

// The text that answer mode's tray menu shows as this PC's own address. The program does not
// show the user's own address: the text is empty.
CString Osc_GetLocalAddressText();
