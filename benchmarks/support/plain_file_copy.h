// The plain socket copy of a file between two processes, the baseline of a delivery's time to
// its first byte and of its rate: the receiving process listens and writes what one connection
// brings into a file; the sending process connects, reads the file from disk in pieces of
// 64 KB and sends them, while it watches the receiving folder as a delivery is watched
// (file_arrival.h), from the moment it starts to connect.
#pragma once

#include <afxsock.h>

#include <string>

#include "support/file_arrival.h"

namespace kv_bench {

// Accepts one connection on the listener and writes what arrives into the file (made new)
// until size bytes are written or the sender hangs up. The bytes written.
unsigned long long ReceiveIntoFile(SOCKET listener, const std::string& path, unsigned long long size);

// Connects to the loopback port and sends the first size bytes of the file, watching the
// receiving folder for the file name until it holds them or limitSeconds pass. false, with
// the reason printed, when the connection or the file failed or the file did not arrive.
bool SendFileWatched(unsigned port, const std::string& path, unsigned long long size, const std::string& folder,
                     const std::string& name, double limitSeconds, Arrival& arrival);

}  // namespace kv_bench
