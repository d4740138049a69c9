// Requests on a link channel's stream (Stm_Flag_Versioned + Stm_Flag_Delimiters):
//
//     <factory id> ,<the request's own text form, ending in "<id>)"><13-byte resync marker>
//
// for example a Request_Link_Fail for feature 7 with id 4660: "100 ,< 1 >7 ,4660)" and the
// marker. The marker ends every request, so a reader that cannot build or read one skips to
// the next marker (at most 49999 characters on) and goes on with the request after it.
#pragma once

#include <functional>
#include <istream>
#include <ostream>

#include "classes/transport/link/request_base.h"

class Deploy_Link_Channel_Interface;

// Writes one request in its channel form and flushes. A stream that failed afterwards:
// Exc_Communication_Error.
void Request_WriteFramed(std::ostream& os, const Request_Base& request);

// Why Request_ReadRequests returned.
enum class Request_Read_End {
    Stopped,      // keepReading said no
    StreamEnded,  // the stream has no more data (the channel closed or the read was aborted)
    LostSync,     // no marker within the search budget: what followed was dropped to the stream's end
};

// The reading loop of a link channel: reads each request, builds it from the factory (only
// ids that travel between PCs), reads its body and the marker after it, gives it the deployer
// as its target and executes it. A request that cannot be handled (an id that is not a number,
// an unknown or local-only id, a body that does not parse, a version it does not know) is
// skipped to its marker and answered with Request_Link_Fail through the deployer, carrying
// the factory id read (-1 when none could be). A request whose execution throws is logged and
// the loop goes on. keepReading is asked before each request (and should also answer false
// once the channel is closed). A search for the marker that gives up ends the requests of the
// stream: the rest is read and dropped until the stream ends or keepReading says no, so that
// the data of a channel nobody reads any more never hold up its link. A request that runs on
// a thread of its own gets it from startThread.
Request_Read_End Request_ReadRequests(std::istream& is, Deploy_Link_Channel_Interface& deployer,
                                      const std::function<bool()>& keepReading,
                                      const Request_Thread_Starter& startThread);
