#include "classes/transport/link/request_stream.h"

#include <memory>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/transport/link/request_link_channel.h"
#include "classes/transport/link/request_link_fail.h"
#include "classes/base/stm_manip.h"

void Request_WriteFramed(std::ostream& os, const Request_Base& request) {
    os << request.GetFactoryId() << Stm_OutSeparator;
    request.Write(os);
    os << Stm_OutResync;
    os.flush();
    if (os.fail()) EXC_THROW(new Exc_Communication_Error);
}

namespace {

// The factory id in front of a request; false when there is none. A stream that ended is
// told apart from one holding something else by its end-of-file state.
bool ReadFactoryId(std::istream& is, Request_Base::factoryId& id) {
    Request_Base::factoryId read = 0;
    is >> read >> Stm_InSeparator;
    if (is.fail()) return false;
    id = read;
    return true;
}

// After the search for a marker gave up: what the channel still brings is read and dropped
// until it ends or the reader is told to stop. No request of it runs any more, but the link,
// which hands every channel its packets in turn, is never held up by a channel nobody reads.
void DropTheRest(std::istream& is, const std::function<bool()>& keepReading) {
    constexpr std::streamsize kStep = 4096;
    is.clear();
    while (keepReading() && is.ignore(kStep).good()) {
    }
    is.clear();
}

// Runs a request; what it throws (other than a request to end the thread) is logged.
void ExecuteLogged(Request_Base& request, const Request_Thread_Starter& startThread) {
    try {
        request.Execute(startThread);
    } catch (CException* e) {
        if (e->IsKindOf(RUNTIME_CLASS(ExcThreadShutdown))) throw;
        Exc_EndException(e, __FILE__, __LINE__);
    }
}

}  // namespace

Request_Read_End Request_ReadRequests(std::istream& is, Deploy_Link_Channel_Interface& deployer,
                                      const std::function<bool()>& keepReading,
                                      const Request_Thread_Starter& startThread) {
    Request_Base::factoryId lastId = -1;
    for (;;) {
        if (is.fail()) {
            const bool ended = is.eof();
            is.clear();
            if (!keepReading()) return Request_Read_End::Stopped;
            if (ended) return Request_Read_End::StreamEnded;
            is >> Stm_InResync;
            if (is.fail()) {
                if (is.eof()) return Request_Read_End::StreamEnded;
                DropTheRest(is, keepReading);
                return Request_Read_End::LostSync;
            }
            deployer.SendRequest(Request_Link_Fail(lastId));
        }
        if (!keepReading()) return Request_Read_End::Stopped;

        lastId = -1;
        if (!ReadFactoryId(is, lastId)) continue;
        std::unique_ptr<Request_Base> request(Request_Link_Channel::CreateFromPeer(lastId));
        if (!request) {
            is.setstate(std::ios_base::failbit);
            continue;
        }
        request->Read(is);
        is >> Stm_InResync;
        if (is.fail()) continue;
        request->SetTarget(&deployer);
        ExecuteLogged(*request, startThread);
    }
}
