// What the link benchmarks share beyond the loopback peer: a link end with RC4 on both
// connection streams, running work on a thread while this one pumps the sockets' messages,
// and the plain socket copy that is their baseline (the sender sends, the receiver reads all
// and answers "done").
#pragma once

#include <afxsock.h>

#include <functional>
#include <vector>

#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/link.h"
#include "classes/win32/transport/link/stm_communicator.h"

namespace kv_bench {

const int kPiece = 64 * 1024;

// 64 KB of random bytes, the same in every run.
std::vector<char> RandomBlock();

// Runs the work on another thread while this one pumps the sockets' messages; a failure of
// ours in the work is printed.
void WhilePumping(const std::function<void()>& work);

// A connected link end over the manager's connection.
struct Link_End {
    Comm comm;
    Stm_Communicator stream;
    Link link;
    Link_End(Cnt& cnt, bool answering);
    ~Link_End();
    // The channel of that name, once both ends have opened it.
    LinkChannel* Open(const char* name);
};

// The plain copy of size bytes; the sender's seconds until the receiver's "done".
double RawSend(SOCKET s, size_t size);
void RawReceive(SOCKET s, size_t size);

}  // namespace kv_bench
