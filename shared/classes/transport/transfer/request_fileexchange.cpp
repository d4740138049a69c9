/*
 * Narrows a request's target to a transfer side; a null target fails the cast too and throws, so
 * callers use the result unchecked.
 */
#include "classes/transport/transfer/request_fileexchange.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"

Deploy_FileExchange_Interface* Request_FileExchange::GetFileExchangeDeployer() const {
    auto* deployer = dynamic_cast<Deploy_FileExchange_Interface*>(GetTarget());
    if (!deployer)
        EXC_THROW(new Exc_Bad_Cast("dynamic_cast", "Request_Target *", "Deploy_FileExchange_Interface *"));
    return deployer;
}
