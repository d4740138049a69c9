#include <gtest/gtest.h>

#include <string>

#include "classes/base/exc_runtime.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/ftr_communicator.h"
#include "gfc_test_support.h"
#include "pipe_device.h"

using kv_test::PipeConnection;
using kv_test::ThrowsOwn;

namespace {

std::string Pattern(int length) {
    std::string text(length, '\0');
    for (int i = 0; i < length; ++i) text[i] = static_cast<char>((i * 17 + 9) & 0xFF);
    return text;
}

}  // namespace

TEST(FtrCommunicator, WritesGoToTheConnectionInBlocksOf5121OrOnAFlush) {
    PipeConnection connection;
    Ftr_Communicator stage;
    stage.Attach(&connection.a);
    const std::string data = Pattern(5121);
    stage.Write(data.data(), 5120);
    EXPECT_EQ("", connection.InFlightToB());
    stage.Write(data.data() + 5120, 1);
    EXPECT_EQ(data, connection.InFlightToB());
    EXPECT_EQ(0, stage.GetPendingLength());

    stage.Write("end", 3);
    EXPECT_EQ(data, connection.InFlightToB());
    stage.Flush(0, 1);
    EXPECT_EQ(data + "end", connection.InFlightToB());
}

TEST(FtrCommunicator, ReadsUseTheReceiveTimeOutAndThePartialReadWait) {
    PipeConnection connection;
    Ftr_Communicator stage;
    stage.Attach(&connection.b);
    EXPECT_EQ(45000u, stage.GetReceiveTimeout());
    stage.SetReceiveTimeout(120);
    stage.SetPartialReadWait(7);
    connection.a.Send(reinterpret_cast<const BYTE*>("hello"), 5, 100);
    char read[16];
    EXPECT_EQ(5, stage.Read(read, sizeof read));
    EXPECT_EQ("hello", std::string(read, 5));
    EXPECT_EQ(120u, connection.deviceB->lastReadTimeout.load());
    EXPECT_EQ(7u, connection.deviceB->lastReadInterval.load());

    // Attaching again restores the defaults and forgets unsent bytes.
    stage.Write("stale", 5);
    stage.Attach(&connection.b);
    EXPECT_EQ(45000u, stage.GetReceiveTimeout());
    EXPECT_EQ(45000u, stage.GetSendTimeout());
    EXPECT_EQ(10u, stage.GetPartialReadWait());
    EXPECT_EQ(0, stage.GetPendingLength());
}

// The connection takes only part of a flush: the flush fails, the rest stays with the
// stage, and a later flush sends it after what went before.
TEST(FtrCommunicator, AFlushTheConnectionTakesInPartFailsAndKeepsTheRest) {
    PipeConnection connection;
    Ftr_Communicator stage;
    stage.Attach(&connection.a);
    const std::string data = Pattern(4000);
    stage.Write(data.data(), 4000);
    connection.deviceA->allowance = 1500;
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { stage.Flush(1, 1); }));
    EXPECT_EQ(2500, stage.GetPendingLength());
    EXPECT_EQ(data.substr(0, 1500), connection.InFlightToB());

    connection.deviceA->allowance = INT_MAX;
    stage.Flush(1, 1);
    EXPECT_EQ(data, connection.InFlightToB());

    // A device that refuses: its own error comes through and nothing is dropped.
    connection.deviceA->failWrites = true;
    stage.Write("kept", 4);
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { stage.Flush(1, 1); },
                                                   [](Exc_Communication_Error& e) {
                                                       EXPECT_EQ(ERROR_NETNAME_DELETED, e.GetPrimaryError());
                                                   }));
    EXPECT_EQ(4, stage.GetPendingLength());
}

// The link's send thread hands its gathered blocks over whole: each goes to the connection in
// one write, after whatever was buffered before; a block the connection takes in part fails
// and its rest goes first with the next send.
TEST(FtrCommunicator, ABlockGoesInOneWriteAfterWhatWasBufferedAndItsUnsentRestIsKept) {
    PipeConnection connection;
    Ftr_Communicator stage;
    stage.Attach(&connection.a);
    const std::string data = Pattern(70000);

    stage.SendWhole(data.data(), 70000);
    EXPECT_EQ(data, connection.InFlightToB());
    EXPECT_EQ(1, connection.deviceA->writeCalls.load());

    stage.Write("buffered", 8);
    stage.SendWhole(data.data(), 3000);
    EXPECT_EQ(data + "buffered" + data.substr(0, 3000), connection.InFlightToB());
    EXPECT_EQ(2, connection.deviceA->writeCalls.load());
    EXPECT_EQ(0, stage.GetPendingLength());

    connection.deviceA->allowance = 1000;
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { stage.SendWhole(data.data() + 3000, 3000); }));
    EXPECT_EQ(2000, stage.GetPendingLength());
    // Nothing taken at all while the rest is owed: the new block waits behind it.
    connection.deviceA->allowance = 0;
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { stage.SendWhole(data.data() + 6000, 500); }));
    EXPECT_EQ(2500, stage.GetPendingLength());
    connection.deviceA->allowance = INT_MAX;
    stage.SendWhole(data.data() + 6500, 100);
    EXPECT_EQ(data + "buffered" + data.substr(0, 6600), connection.InFlightToB());
    EXPECT_EQ(0, stage.GetPendingLength());
}

TEST(FtrCommunicator, WithoutAConnectionReadsWritesAndFlushesThrow) {
    Ftr_Communicator stage;
    char byte;
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { stage.Write("x", 1); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { stage.Read(&byte, 1); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { stage.Flush(0, 1); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { stage.SendWhole("x", 1); }));
    EXPECT_TRUE(stage.AbortRead());
    EXPECT_TRUE(stage.AbortWrite());
}
