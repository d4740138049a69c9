/*
 * Makes request classes known to the factory by registering a default-made object under each id.
 * The library-wide function runs the link area's registration first, then the file-exchange one.
 */
#include "classes/transport/transfer/request_registration.h"

#include "classes/transport/link/request_ids.h"
#include "classes/transport/link/request_link_requests.h"
#include "classes/transport/transfer/request_fileexchange_confirmation.h"
#include "classes/transport/transfer/request_fileexchange_data.h"
#include "classes/transport/transfer/request_fileexchange_file.h"
#include "classes/transport/transfer/request_fileexchange_status.h"

void Xfr_RegisterFileExchangeRequests() {
    // The static's initialiser does the work, so threads calling at the same time wait for the
    // first; if it throws, the next call starts again from the first registration.
    static const bool registered = [] {
        Request_Link_Channel::RegisterLinkRequest(Request_Id::FileExchangeStatus, new Request_FileExchange_Status);
        Request_Link_Channel::RegisterLinkRequest(Request_Id::FileExchangeFile, new Request_FileExchange_File);
        Request_Link_Channel::RegisterLinkRequest(Request_Id::FileExchangeData, new Request_FileExchange_Data);
        Request_Link_Channel::RegisterLinkRequest(Request_Id::FileExchangeConfirmation,
                                                  new Request_FileExchange_Confirmation);
        return true;
    }();
    (void)registered;
}

void Request_RegisterClassLibraryRequests() {
    Request_RegisterLinkRequests();
    Xfr_RegisterFileExchangeRequests();
}
