// A link channel task's end: closing the task stops its reader wherever the reader is, also
// in the middle of a request whose rest has not come (and never will, when the peer stopped
// sending or its bytes were dropped with the stop). A reader held at the worst moment stands
// for one that a loaded machine pre-empts there.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>

#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/transport/link/link_channel.h"
#include "classes/transport/link/link_packet.h"
#include "classes/transport/link/request_link_channel.h"
#include "classes/transport/link/request_stream.h"
#include "classes/win32/tasks/deploy_link_channel.h"
#include "classes/win32/transport/link/link.h"
#include "support/wait.h"

using namespace kv_test;

namespace {

// Two numbers; reading it stops after the first one while the test holds the gate.
class Gated_Read_Request : public Request_Link_Channel {
public:
    static constexpr int kFactoryId = 9011;
    Gated_Read_Request(int first = 0, int second = 0) : m_first(first), m_second(second) {}

    Request_Base* Clone(bool copy) const override {
        return copy ? new Gated_Read_Request(*this) : new Gated_Read_Request;
    }
    factoryId GetFactoryId() const override { return kFactoryId; }
    bool Prepare() override { return true; }
    bool Run() override { return true; }
    std::ostream& Write(std::ostream& os) const override {
        os << Stm_OutVersion(1) << m_first << Stm_OutSeparator << m_second << Stm_OutSeparator;
        return Request_Link_Channel::Write(os);
    }
    std::istream& Read(std::istream& is) override {
        int version = 1;
        is >> Stm_InVersion(version) >> m_first >> Stm_InSeparator;
        s_held = true;
        ::WaitForSingleObject(s_gate, 3 * kPatienceMs);
        is >> m_second >> Stm_InSeparator;
        return Request_Link_Channel::Read(is);
    }

    static HANDLE s_gate;  // manual reset, made by the test
    static std::atomic<bool> s_held;

private:
    int m_first;
    int m_second;
};
HANDLE Gated_Read_Request::s_gate = nullptr;
std::atomic<bool> Gated_Read_Request::s_held{false};

std::string FramedForChannel(const Request_Base& request) {
    std::ostringstream framed;
    Stm_Ios_List::Add(framed, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    Request_WriteFramed(framed, request);
    Stm_Ios_List::Remove(framed);
    return framed.str();
}

void DeliverAsFromPeer(LinkChannel* channel, const std::string& text) {
    LinkPacket* packet = new LinkPacket(1);
    packet->Append(text.data(), static_cast<int>(text.size()));
    if (!channel->Deliver(packet, kPatienceMs)) delete packet;
}

}  // namespace

TEST(DeployLinkChannel, CloseEndsAReaderThatWasStoppedInTheMiddleOfARequest) {
    Request_Link_Channel::RegisterLinkRequest(Gated_Read_Request::kFactoryId, new Gated_Read_Request);
    Gated_Read_Request::s_gate = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Gated_Read_Request::s_held = false;
    // Opening a channel needs a link session, not the link's threads: the peer's bytes are
    // handed to the channel here.
    Link link;
    link.BeginSession();
    Deploy_Link_Channel task("Gated-reads");
    ASSERT_TRUE(task.Open(&link));

    // The request's first number has come, its second has not.
    const std::string whole = FramedForChannel(Gated_Read_Request(5, 6));
    const size_t cut = whole.find("5 ,");
    ASSERT_NE(std::string::npos, cut) << whole;
    DeliverAsFromPeer(task.GetChannel(), whole.substr(0, cut + 3));
    ASSERT_TRUE(WaitUntil([] { return Gated_Read_Request::s_held.load(); })) << "the reader did not read the request";

    // The task closes while its reader is inside the request, not waiting for the channel.
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        task.Close();
        closed = true;
    });
    const bool stopped = WaitUntil([&] { return !task.IsReceiverRunning(); });
    ::SetEvent(Gated_Read_Request::s_gate);
    const bool ended = stopped && WaitUntil([&] { return closed.load(); }, 3 * kPatienceMs);
    // A reader still waiting for the rest is freed by closing its channel, so that the test ends.
    if (!ended) link.EndSession();
    closer.join();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(ended) << "the reader waited for the rest of a request after it was stopped";
    link.EndSession();
    ::CloseHandle(Gated_Read_Request::s_gate);
}
