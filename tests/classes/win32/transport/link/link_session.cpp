/*
 * Brings up one end of an encrypted link in layers: a socket device on the connection object, the
 * Comm over it, the stream over that, and the link on top; teardown runs the other way. Connect
 * serves both ends, which differ in who listens and in which phrase keys which direction. Waiting
 * for the call pumps messages on the session's own thread, so tests put blocking channel work on a
 * worker through RunPumping. The remaining helpers open channels and move or generate test data
 * for that work.
 */
#include "link_session.h"

#include <atomic>
#include <thread>

#include "classes/win32/transport/device/comm/cntsock.h"
#include "datapath/crypt_test_support.h"
#include "support/message_pump.h"

namespace kv_test {

Link_Session::Link_Session() { AfxSocketInit(); }

Link_Session::~Link_Session() { End(); }

::testing::AssertionResult Link_Session::Answer(UINT port, const std::function<void()>& whenListening) {
    return Connect(true, port, whenListening);
}

::testing::AssertionResult Link_Session::Call(UINT port) {
    return Connect(false, port, [] {});
}

::testing::AssertionResult Link_Session::Connect(bool answering, UINT port, const std::function<void()>& whenWaiting) {
    cnt.hangUpOnDisconnect = false;
    auto* device = new CntSock;
    if (!answering) device->SetHost("127.0.0.1");
    device->SetPort(port);
    if (!cnt.AttachDevice(device)) return ::testing::AssertionFailure() << "no notification window";
    if (!(answering ? cnt.Listen() : cnt.Dial())) return ::testing::AssertionFailure() << "cannot listen or dial";
    // Runs only once listening has succeeded, so a peer started here finds the port open when it
    // dials.
    whenWaiting();
    ::testing::AssertionResult connected = PumpUntilCall(cnt, "connected", 30000);
    if (!connected) return connected;
    if (!m_comm.Attach(&cnt)) return ::testing::AssertionFailure() << "the Comm did not attach";
    // Set before the keys are checked, so that End still closes the stream and hangs up if they do
    // not take.
    m_connected = true;
    m_stream.Open(&m_comm);
    Crypt_Key_Set keys = answering ? KeySet("answering end", "calling end") : KeySet("calling end", "answering end");
    // The keys must be in place before the link starts, or its first packets would leave in clear.
    m_stream.SetKeys(keys);
    if (!m_stream.IsEncrypting()) return ::testing::AssertionFailure() << "the keys did not take";
    link.Start(m_stream);
    return ::testing::AssertionSuccess();
}

void Link_Session::End() {
    if (!m_connected) return;
    // Cleared first, so the destructor does nothing after an explicit End.
    m_connected = false;
    link.Stop();
    m_stream.Close();
    m_comm.Detach();
    cnt.HangUp();
}

namespace {
const char kPortVariable[] = "KV_LINK_PEER_PORT";
}  // namespace

::testing::AssertionResult Answered::Connect() {
    ::testing::AssertionResult answered = session.Answer(port, [this] {
        peer.reset(new PeerProcess(peerTest, {{kPortVariable, std::to_string(port)}}));
    });
    // The peer is still null when listening itself failed, as the callback never ran.
    if (!answered && peer) answered << "\n" << peer->Output();
    return answered;
}

::testing::AssertionResult Answered::PeerPassed(DWORD timeoutMs) {
    if (!peer) return ::testing::AssertionFailure() << "no peer";
    const long code = peer->Wait(timeoutMs);
    if (code == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the peer ended with " << code << ":\n" << peer->Output();
}

UINT PeerPort() { return static_cast<UINT>(std::stoul(EnvironmentValue(kPortVariable))); }

bool RunPumping(const std::function<void()>& work, DWORD patienceMs) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            work();
        } catch (CException* e) {
            ADD_FAILURE() << "the work threw " << e->GetRuntimeClass()->m_lpszClassName;
            e->Delete();
        }
        // Reached after a caught CException too, so a throwing work ends the wait at once.
        done = true;
    });
    // This first wait alone decides the result; work that ends during the second one still counts
    // as late.
    const bool inTime = PumpUntil([&] { return done.load(); }, patienceMs);
    // Bounded waits inside the work end it; the sockets still need this thread meanwhile.
    PumpUntil([&] { return done.load(); }, 120000);
    worker.join();
    return inTime;
}

LinkChannel* OpenBound(Link& link, const char* name, int priority, DWORD patienceMs) {
    LinkChannel* channel = link.OpenChannel(name, priority);
    if (kv_test::WaitUntil([&] { return link.GetChannelNumber(channel) > 0 && !channel->IsHeld(); }, patienceMs))
        return channel;
    // Gives up the reference here, so callers release only a channel they were handed.
    channel->Release();
    return nullptr;
}

// Each byte depends only on the seed and its absolute position, so the two ends may cut the data
// differently: byte 7 of a fill from offset 0 equals byte 0 of a fill from offset 7.
void FillData(unsigned seed, unsigned long long offset, unsigned char* data, int count) {
    for (int i = 0; i < count; ++i) {
        unsigned long long x = (offset + i) * 0x9E3779B97F4A7C15ull + seed;
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ull;
        data[i] = static_cast<unsigned char>(x >> 56);
    }
}

::testing::AssertionResult WriteAll(LinkChannel* channel, const std::string& data) {
    const int written = channel->Write(data.data(), static_cast<int>(data.size()), 10000);
    if (written == static_cast<int>(data.size())) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the channel took " << written << " of " << data.size() << " bytes";
}

std::string ReadExactly(LinkChannel* channel, int count) {
    std::string data(count, '\0');
    int read = 0;
    while (read < count) {
        const int n = channel->Read(&data[read], count - read, 10000, 0);
        if (n <= 0) break;
        read += n;
    }
    // Cuts off the unfilled zeros, so a short read shows in the size: 3 of 4 bytes give a string
    // of 3.
    data.resize(read);
    return data;
}

}  // namespace kv_test
