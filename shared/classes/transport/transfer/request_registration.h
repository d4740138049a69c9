// The request classes of the transfer area, and every request class of the class library,
// registered with the request factory by explicit calls (see request_link_requests.h).
#pragma once

// Registers the four file-exchange requests, which travel between PCs. Once; again changes
// nothing.
void Xfr_RegisterFileExchangeRequests();

// Registers every request class of the class library: the link area's and the transfer
// area's. Whoever starts a link calls it while the program starts.
void Request_RegisterClassLibraryRequests();
