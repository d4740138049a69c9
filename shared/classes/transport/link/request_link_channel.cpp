#include "classes/transport/link/request_link_channel.h"

#include <algorithm>
#include <vector>

#include "classes/base/exc_runtime.h"

namespace {

// Filled by the registrations while the program starts, only read afterwards.
std::vector<Request_Base::factoryId>& TravellingIds() {
    static std::vector<Request_Base::factoryId> ids;
    return ids;
}

}  // namespace

Deploy_Link_Channel_Interface* Request_Link_Channel::GetLinkDeployer() const {
    auto* deployer = dynamic_cast<Deploy_Link_Channel_Interface*>(GetTarget());
    if (!deployer) EXC_THROW(new Exc_Bad_Cast("dynamic_cast", "Request_Target *", "Deploy_Link_Channel_Interface *"));
    return deployer;
}

void Request_Link_Channel::RegisterLinkRequest(factoryId id, Request_Link_Channel* prototype) {
    Register(id, prototype);
    if (!IsAcceptedFromPeer(id)) TravellingIds().push_back(id);
}

bool Request_Link_Channel::IsAcceptedFromPeer(factoryId id) {
    const auto& ids = TravellingIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

Request_Base* Request_Link_Channel::CreateFromPeer(factoryId id) {
    if (!IsAcceptedFromPeer(id)) return nullptr;
    Request_Base* prototype = FindRequest(id, false);
    // The first registration of an id wins: it may be a local one registered before.
    if (!prototype || !dynamic_cast<Request_Link_Channel*>(prototype)) return nullptr;
    return prototype->Clone(false);
}
