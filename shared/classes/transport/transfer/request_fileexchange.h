// The requests of a file transfer between the two PCs, exchanged on one link channel by the
// sending side and the receiving side: the announcement of a file (and the receiver's reply
// to it), data blocks, status reports and the receiver's confirmation of a file. Each runs by
// handing itself to the side that read it, through Deploy_FileExchange_Interface.
//
// Text form of every one (delimited, versioned streams), after its factory id:
//     < 1 ><its fields, each followed by " ,"><request id>)
// Request_FileExchange_Status (500), _File (501), _Data (502), _Confirmation (503).
#pragma once

#include "classes/files/fil_obj.h"
#include "classes/transport/link/request_link_channel.h"

class Request_FileExchange_File;
class Request_FileExchange_Status;
class Request_FileExchange_Data;
class Request_FileExchange_Confirmation;

// What file-exchange requests ask of the side of the transfer that read them.
class Deploy_FileExchange_Interface : public Request_Target {
public:
    virtual void OnFile(const Request_FileExchange_File& request) = 0;
    virtual void OnStatus(const Request_FileExchange_Status& request) = 0;
    virtual void OnData(const Request_FileExchange_Data& request) = 0;
    virtual void OnConfirmation(const Request_FileExchange_Confirmation& request) = 0;
};

class Request_FileExchange : public Request_Link_Channel {
public:
    static constexpr int Version = 1;
    // The longest text a peer may send: a file name (or a virus name) no longer than the
    // longest path. A reader fails the stream at a longer one before reading it.
    static constexpr long MaxNameLength = Fil_MaxPathLength - 1;

    bool Prepare() override { return true; }

    // The target as a side of a transfer; Exc_Bad_Cast when it is of another kind.
    Deploy_FileExchange_Interface* GetFileExchangeDeployer() const;
};
