// Mailslots between two processes: this program starts a second copy of itself, which runs
// one of the disabled peer tests below as the other end of the slot.
#include <gtest/gtest.h>

#include "classes/base/exc_runtime.h"
#include "osc_mailbox_test_support.h"
#include "support/peer_process.h"
#include "support/wait.h"

using kv_test::EnvironmentValue;
using kv_test::PeerProcess;
using kv_test::ReadMessage;
using kv_test::UniqueSlotName;
using kv_test::WriteMessage;

namespace {

const char kPeerSlot[] = "KV_MAILBOX_PEER_SLOT";    // the slot the peer writes to
const char kPeerReply[] = "KV_MAILBOX_PEER_REPLY";  // the slot the peer creates and reads
const DWORD kPeerTimeout = 60000;
const char kEnd[] = "end of exchange";

// Opens the client once the other process has created the slot.
bool OpenWhenCreated(Osc_Mail_Box_Client& client, const CString& name) {
    return kv_test::WaitUntil(
        [&] {
            try {
                client.Open(name);
            } catch (Exc_Communication_Error* e) {
                e->Delete();
            }
            return client.IsOpen();
        },
        30000);
}

std::string PeerReport(PeerProcess& peer) { return "peer output:\n" + peer.Output(); }

}  // namespace

TEST(OscMailBoxProcesses, MessagesFromAnotherProcessKeepOrderAndBoundaries) {
    Osc_Mail_Box_Server server(0);
    server.Open(UniqueSlotName("from-peer"), 30000);
    PeerProcess peer("OscMailBoxPeer.DISABLED_WritesBoundaryMessages", {{kPeerSlot, (LPCTSTR)server.GetName()}});
    ASSERT_TRUE(peer.Started());
    for (const auto& expected : kv_test::DeliveredMessages()) EXPECT_EQ(expected, ReadMessage(server)) << PeerReport(peer);
    EXPECT_EQ(0, peer.Wait(kPeerTimeout)) << PeerReport(peer);
    server.SetReadTimeout(0);
    EXPECT_EQ("", ReadMessage(server)) << "nothing more was sent";
}

TEST(OscMailBoxProcesses, RoundTripThroughAnEchoingProcess) {
    Osc_Mail_Box_Server replies(0);
    replies.Open(UniqueSlotName("replies"), 30000);
    const CString requests = UniqueSlotName("requests");
    PeerProcess peer("OscMailBoxPeer.DISABLED_EchoesUntilTheEnd",
                     {{kPeerSlot, (LPCTSTR)replies.GetName()}, {kPeerReply, (LPCTSTR)requests}});
    ASSERT_TRUE(peer.Started());
    Osc_Mail_Box_Client client;
    ASSERT_TRUE(OpenWhenCreated(client, requests)) << PeerReport(peer);

    // The peer's slot belongs to the peer: this process cannot create it again.
    Osc_Mail_Box_Server rival(0);
    try {
        rival.Open(requests, 0);
        ADD_FAILURE() << "a second server of the peer's slot was created";
    } catch (Exc_Communication_Error* e) {
        EXPECT_EQ(ERROR_ALREADY_EXISTS, e->GetPrimaryError());
        e->Delete();
    }

    for (const auto& message : kv_test::BoundaryMessages()) WriteMessage(client, message);
    WriteMessage(client, kEnd);
    for (const auto& expected : kv_test::DeliveredMessages()) EXPECT_EQ(expected, ReadMessage(replies)) << PeerReport(peer);
    EXPECT_EQ(kEnd, ReadMessage(replies)) << PeerReport(peer);
    EXPECT_EQ(0, peer.Wait(kPeerTimeout)) << PeerReport(peer);
}

// The peers: run only inside the second process that the tests above start.

TEST(OscMailBoxPeer, DISABLED_WritesBoundaryMessages) {
    const std::string slot = EnvironmentValue(kPeerSlot);
    if (slot.empty()) GTEST_SKIP() << "runs only as the second process of a mailslot test";
    Osc_Mail_Box_Client client;
    client.Open(slot.c_str());
    for (const auto& message : kv_test::BoundaryMessages())
        ASSERT_EQ(message.size(), client.Write(message.data(), static_cast<DWORD>(message.size())));
}

TEST(OscMailBoxPeer, DISABLED_EchoesUntilTheEnd) {
    const std::string slot = EnvironmentValue(kPeerSlot), own = EnvironmentValue(kPeerReply);
    if (slot.empty() || own.empty()) GTEST_SKIP() << "runs only as the second process of a mailslot test";
    Osc_Mail_Box_Server server(0);
    server.Open(own.c_str(), 30000);
    Osc_Mail_Box_Client client;
    client.Open(slot.c_str());
    for (;;) {
        const std::string message = ReadMessage(server);
        ASSERT_FALSE(message.empty()) << "no message within the time-out";
        WriteMessage(client, message);
        if (message == kEnd) break;
    }
}
