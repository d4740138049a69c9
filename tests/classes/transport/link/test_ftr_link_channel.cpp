#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "classes/base/exc_runtime.h"
#include "classes/transport/link/ftr_link_channel.h"
#include "classes/transport/link/link_channel.h"
#include "gfc_test_support.h"
#include "link_channel_test_support.h"
#include "support/wait.h"

using kv_test::ChannelHandle;
using kv_test::NotingOwner;
using kv_test::TakeSent;
using kv_test::ThrowsOwn;

TEST(FtrLinkChannel, WritesGoToTheChannelInBlocksOf2048OrOnAFlush) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    Ftr_Link_Channel stage;
    stage.Attach(channel.channel);
    const std::string block(2047, 'a');
    stage.Write(block.data(), 2047);
    EXPECT_EQ(0, channel->GetBytesOutstanding());
    stage.Write("b", 1);
    EXPECT_EQ(2048, channel->GetBytesOutstanding());
    EXPECT_EQ(0, stage.GetPendingLength());

    stage.Write("tail", 4);
    EXPECT_EQ(block + "b", TakeSent(channel.channel));
    stage.Flush(0, 1);
    EXPECT_EQ("tail", TakeSent(channel.channel));
    stage.Detach();
}

TEST(FtrLinkChannel, ReadsTakeWhatTheChannelHas) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    Ftr_Link_Channel stage;
    stage.Attach(channel.channel);
    LinkPacket* packet = new LinkPacket(2);
    packet->Append("hello", 5);
    channel->Deliver(packet, 0);
    char read[64];
    // The read does not wait for the rest of what was asked once data has come.
    EXPECT_EQ(5, stage.Read(read, 64));
    EXPECT_EQ("hello", std::string(read, 5));
    stage.Detach();
}

TEST(FtrLinkChannel, HoldsOneReferenceWhileAttached) {
    NotingOwner owner;
    ChannelHandle first(&owner, "First");
    ChannelHandle second(&owner, "Second");
    Ftr_Link_Channel stage;
    stage.Attach(first.channel);
    EXPECT_EQ(3, first->GetReferenceCount());
    stage.Attach(second.channel);
    EXPECT_EQ(2, first->GetReferenceCount());
    EXPECT_EQ(3, second->GetReferenceCount());
    stage.Detach();
    EXPECT_EQ(2, second->GetReferenceCount());
    EXPECT_EQ(0, owner.removed.load());
}

TEST(FtrLinkChannel, WithoutAChannelReadsWritesAndFlushesThrow) {
    Ftr_Link_Channel stage;
    char byte;
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { stage.Write("x", 1); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { stage.Read(&byte, 1); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { stage.Flush(1, 1); }));
    EXPECT_TRUE(stage.AbortRead());
    EXPECT_TRUE(stage.AbortWrite());
}

// The channel takes only part of a flush (its window fills and the write is aborted): the
// flush fails and the bytes not taken stay with the stage.
TEST(FtrLinkChannel, AFlushTheChannelCutsShortFailsAndKeepsTheRest) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    // 127 full packets and 1904 bytes in a 128th: 144 bytes short of the 256 KB window.
    const std::string filler(262000, 'f');
    channel->Write(filler.data(), 262000, 0);

    Ftr_Link_Channel stage;
    stage.Attach(channel.channel);
    const std::string data(1500, 'd');
    stage.Write(data.data(), 1500);
    std::atomic<bool> failed{false};
    std::thread flusher([&] {
        try {
            stage.Flush(1, 1);
        } catch (Exc_Communication_Error* e) {
            e->Delete();
            failed = true;
        }
    });
    // The window takes 144 more bytes, then the flush waits until the write is aborted.
    EXPECT_TRUE(kv_test::WaitUntil([&] { return channel->GetBytesOutstanding() >= LinkChannel::SendWindow; }, 5000));
    channel->AbortWrite();
    flusher.join();
    EXPECT_TRUE(failed.load());
    EXPECT_EQ(1500 - 144, stage.GetPendingLength());

    // Once the sender made room a second flush sends the rest, in order.
    EXPECT_EQ(filler + data.substr(0, 144), TakeSent(channel.channel));
    stage.Flush(1, 1);
    EXPECT_EQ(data.substr(144), TakeSent(channel.channel));
    EXPECT_EQ(0, stage.GetPendingLength());

    // A channel closed under the stage fails the flush the same way.
    stage.Write("kept", 4);
    channel->SetOpen(false);
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { stage.Flush(1, 1); }));
    EXPECT_EQ(4, stage.GetPendingLength());
    stage.Detach();
}

TEST(FtrLinkChannel, ABypassedStagePassesDataOnUntouched) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    Ftr_Link_Channel stage, next;
    stage.Attach(channel.channel);
    next.Attach(channel.channel);
    stage.SetPushNext(&next);
    stage.SetPullNext(&next);
    stage.SetBypass(1);
    stage.Write("via next", 8);
    EXPECT_EQ(0, stage.GetPendingLength());
    EXPECT_EQ(8, next.GetPendingLength());
    stage.Flush(0, 1);
    EXPECT_EQ("via next", TakeSent(channel.channel));
    stage.Detach();
    next.Detach();
}
