// Whether this PC has a network connection of its own: the half of the "online" decision
// that does not depend on dial-up networking (LAN and broadband lines).
#pragma once

struct _IP_ADAPTER_ADDRESSES_LH;

// True when an adapter other than loopback is up and has an address. The adapter list is
// read through the IP helper library, bound when needed; false when it is missing or
// cannot answer.
bool Osc_HasActiveNetwork();
// The same decision over an adapter list (the form GetAdaptersAddresses fills in).
bool Osc_HasActiveNetwork(const _IP_ADAPTER_ADDRESSES_LH* adapters);
