#include "classes/transport/link/request_link_requests.h"

#include "classes/transport/link/request_ids.h"
#include "classes/transport/link/request_link_fail.h"
#include "classes/transport/link/request_task.h"

void Request_RegisterLinkRequests() {
    static const bool registered = [] {
        // A local task: a peer's request with this id is refused (request_link_channel.h).
        Request_Base::Register(Request_Id::ConnectNow, new Request_ConnectNow);
        Request_Link_Channel::RegisterLinkRequest(Request_Id::LinkFail, new Request_Link_Fail);
        return true;
    }();
    (void)registered;
}
