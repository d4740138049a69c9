#include "classes/transport/link/request_link_channel.h"

#include <algorithm>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/base/osc_hook.h"

namespace {

// The ids a peer may send, filled by the registrations of whichever thread starts a link
// first while links of other threads may already ask.
struct Travelling_Ids {
    Osc_CriticalSection lock;
    std::vector<Request_Base::factoryId> ids OSC_GUARDED_BY(lock);
};

}  // namespace

Deploy_Link_Channel_Interface* Request_Link_Channel::GetLinkDeployer() const {
    auto* deployer = dynamic_cast<Deploy_Link_Channel_Interface*>(GetTarget());
    if (!deployer) EXC_THROW(new Exc_Bad_Cast("dynamic_cast", "Request_Target *", "Deploy_Link_Channel_Interface *"));
    return deployer;
}

void Request_Link_Channel::RegisterLinkRequest(factoryId id, Request_Link_Channel* prototype) {
    Register(id, prototype);
    Travelling_Ids& travelling = Osc_Process_Wide<Travelling_Ids>();
    Osc_Lock hold(travelling.lock);
    if (std::find(travelling.ids.begin(), travelling.ids.end(), id) == travelling.ids.end()) travelling.ids.push_back(id);
}

bool Request_Link_Channel::IsAcceptedFromPeer(factoryId id) {
    Travelling_Ids& travelling = Osc_Process_Wide<Travelling_Ids>();
    Osc_Lock hold(travelling.lock);
    return std::find(travelling.ids.begin(), travelling.ids.end(), id) != travelling.ids.end();
}

Request_Base* Request_Link_Channel::CreateFromPeer(factoryId id) {
    if (!IsAcceptedFromPeer(id)) return nullptr;
    Request_Base* prototype = FindRequest(id, false);
    // The first registration of an id wins: it may be a local one registered before.
    if (!prototype || !dynamic_cast<Request_Link_Channel*>(prototype)) return nullptr;
    return prototype->Clone(false);
}
