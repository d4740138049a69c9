// Request_Link_Channel: the base of the requests that travel between the two PCs on a link
// channel. No fields of its own: its text form is the base part's.
//
// Only these requests are built from a peer's factory id: a class registers itself with
// RegisterLinkRequest, and an id that was registered only as a local task (or not at all) is
// answered with Request_Link_Fail like an unknown one, so a peer can never make a task that
// expects an entry's task thread run on a channel's reader.
#pragma once

#include "classes/base/exc_fault_tally.h"
#include "classes/transport/link/request_base.h"

// What a request that arrived on a link channel may ask of the deployer that read it.
class Deploy_Link_Channel_Interface : public Request_Target {
public:
    // Writes a request to the peer on the deployer's channel (any thread). A failed stream:
    // Exc_Communication_Error.
    virtual void SendRequest(const Request_Base& request) = 0;
    // The faults the peer caused on this connection so far, counted so that one repeated
    // fault is logged once (exc_fault_tally.h); null when the deployer counts none.
    virtual Exc_Fault_Tally* GetPeerFaults() { return nullptr; }
};

class Request_Link_Channel : public Request_Base {
public:
    Request_Link_Channel() = default;
    explicit Request_Link_Channel(bool ownThread) : Request_Base(ownThread) {}

    // The target as the link-channel deployer that read the request; Exc_Bad_Cast when it is
    // of another kind (or there is none).
    Deploy_Link_Channel_Interface* GetLinkDeployer() const;

    // Registers the prototype in the request factory and accepts the id from peers.
    static void RegisterLinkRequest(factoryId id, Request_Link_Channel* prototype);
    static bool IsAcceptedFromPeer(factoryId id);
    // A new default request for an id a peer sent (owned by the caller): null when the id is
    // not one that travels on a link.
    static Request_Base* CreateFromPeer(factoryId id);
};
