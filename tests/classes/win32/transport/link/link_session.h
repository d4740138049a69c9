// One end of a link between two processes of ours: a TCP/IP connection on loopback (the
// answering end listens, the calling end dials), a Comm over its telnet device, a connection
// stream with RC4 keys on both directions, and a Link started on it. The thread that makes
// the session owns the sockets and must pump messages while the link runs (RunPumping).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/link.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "comm_test_support.h"
#include "support/peer_process.h"

namespace kv_test {

// Both ends bid the same first tick, so every session begins with a tie; the ticks that
// follow differ between the processes.
class Test_Link : public Link {
public:
    static constexpr DWORD kFirstTick = 12345;
    Test_Link() { SetStartTick(kFirstTick); }

protected:
    DWORD ReadTickCounter() override { return ::GetTickCount() + ::GetCurrentProcessId(); }
};

class Link_Session {
public:
    Link_Session();
    ~Link_Session();

    // Connects (listening on or dialling the port), attaches the Comm, sets the keys and
    // starts the link. The answering end's sending key is the calling end's receiving key.
    // The answering end runs whenListening once it listens (to start the other end).
    ::testing::AssertionResult Answer(UINT port, const std::function<void()>& whenListening);
    ::testing::AssertionResult Call(UINT port);
    // Stops the link, closes the stream and hangs up.
    void End();

    Test_Link link;
    Recording_Cnt cnt;
    // The communications object under the link (its device is the telnet device).
    Comm& GetComm() { return m_comm; }

private:
    ::testing::AssertionResult Connect(bool answering, UINT port, const std::function<void()>& whenWaiting);
    Comm m_comm;
    Stm_Communicator m_stream;
    bool m_connected = false;
};

// The answering end of a test between two processes: listens on a free loopback port, starts
// the peer test (a disabled test of this program, run by a second copy of it) and answers its
// call. The peer finds the port with PeerPort.
struct Answered {
    const char* peerTest;
    UINT port = UnusedLoopbackPort();
    std::unique_ptr<PeerProcess> peer;
    Link_Session session;
    explicit Answered(const char* peerTest) : peerTest(peerTest) {}
    ::testing::AssertionResult Connect();
    // The peer's verdict: its exit code, with its output when it failed.
    ::testing::AssertionResult PeerPassed(DWORD timeoutMs = 120000);
};

// In the peer: the port the answering end listens on.
UINT PeerPort();

// Runs the work on a thread of its own while this thread pumps; false when it did not end
// within the patience (the work must then give up by itself: every wait in it is bounded).
bool RunPumping(const std::function<void()>& work, DWORD patienceMs = 60000);

// Opens the channel (priority) and waits, pumping, until both ends bound it; null when that
// does not happen within the patience.
LinkChannel* OpenBound(Link& link, const char* name, int priority, DWORD patienceMs = 10000);

// Bytes of a channel's test data: the same on both ends for the same seed and offset.
void FillData(unsigned seed, unsigned long long offset, unsigned char* data, int count);

// Writes all of it, failing the test when the channel takes less within 10 s.
::testing::AssertionResult WriteAll(LinkChannel* channel, const std::string& data);
// Reads exactly count bytes, waiting at most 10 s for each piece; what came.
std::string ReadExactly(LinkChannel* channel, int count);

}  // namespace kv_test
