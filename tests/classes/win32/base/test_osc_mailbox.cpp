// Mailslots within one process: opening and closing, reading with time-outs and aborts,
// message boundaries, and the failures of both ends.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "classes/base/exc_runtime.h"
#include "classes/gfc_test_support.h"
#include "osc_mailbox_test_support.h"
#include "support/wait.h"

using kv_test::ReadMessage;
using kv_test::ThrowsOwn;
using kv_test::UniqueSlotName;
using kv_test::WriteMessage;

namespace {

// Succeeds when the call throws Exc_Communication_Error with that system code.
template <class Call>
::testing::AssertionResult ThrowsCommunicationError(Call&& call, long code) {
    // The handler copies the code out of the exception, since the exception itself is not at hand
    // for the comparison below. If nothing fitting was thrown, -1 is never compared.
    long got = -1;
    ::testing::AssertionResult thrown =
        ThrowsOwn<Exc_Communication_Error>(call, [&](Exc_Communication_Error& e) { got = e.GetPrimaryError(); });
    // A missing or wrong exception keeps the explanation ThrowsOwn gave. Only the right type with
    // the wrong code, such as 2 where 183 was expected, reaches the message below.
    if (!thrown || got == code) return thrown;
    return ::testing::AssertionFailure() << "system code " << got << ", expected " << code;
}

// A server and a client on one fresh slot; reads give up after 5 s so a lost message fails
// the test instead of hanging it.
class OscMailBoxPair : public ::testing::Test {
protected:
    void SetUp() override {
        // The server has to come first: a client can open only a slot that already exists.
        server.Open(UniqueSlotName("pair"), 5000);
        client.Open(server.GetName());
    }

    // Declared before the client and therefore destroyed after it, so the slot outlives its
    // writer.
    Osc_Mail_Box_Server server{0};
    Osc_Mail_Box_Client client;
};

}  // namespace

TEST(OscMailBox, NewObjectsAreClosedAndCloseDoesNothing) {
    Osc_Mail_Box_Server server(400);
    Osc_Mail_Box_Client client;
    EXPECT_FALSE(server.IsOpen());
    EXPECT_FALSE(client.IsOpen());
    EXPECT_EQ(CString(), server.GetName());
    EXPECT_EQ(400u, server.GetMaxMessageSize());
    EXPECT_EQ(0u, client.GetMaxMessageSize());
    EXPECT_EQ(Osc_Mail_Box_Server::kNoTimeout, server.GetReadTimeout());
    EXPECT_FALSE(server.IsReading());
    // Closing an end that was never opened must neither throw nor change its state.
    server.Close();
    client.Close();
    EXPECT_FALSE(server.IsOpen());
}

// With the escapes resolved the text is \\.\mailslot\eventlog, the form Windows uses for a
// mailslot on the local machine.
TEST(OscMailBox, EventLogSlotName) { EXPECT_STREQ("\\\\.\\mailslot\\eventlog", OSC_EVENTLOG_MAILSLOT); }

TEST(OscMailBox, SecondOpenKeepsTheFirstNameAndTimeOut) {
    const CString first = UniqueSlotName("first"), second = UniqueSlotName("second");
    Osc_Mail_Box_Server server(0);
    server.Open(first, 1234);
    // Open on a server that is already open returns without an exception and drops both arguments,
    // so 1234 stays in force instead of 99.
    server.Open(second, 99);
    EXPECT_EQ(first, server.GetName());
    EXPECT_EQ(1234u, server.GetReadTimeout());
    // The second name was never created: a client can open only the first.
    Osc_Mail_Box_Client client;
    // The failed attempt leaves the client closed, which is why the next Open can still succeed.
    EXPECT_TRUE(ThrowsCommunicationError([&] { client.Open(second); }, ERROR_FILE_NOT_FOUND));
    client.Open(first);
    // No slot has this name, yet nothing is thrown: an open client ignores a further Open before
    // it looks for the slot.
    client.Open(second);
    EXPECT_EQ(first, client.GetName());
    EXPECT_TRUE(client.IsOpen());
}

TEST(OscMailBox, TimeOutMinusOneMeansNoLimit) {
    Osc_Mail_Box_Server server(0);
    server.Open(UniqueSlotName("forever"), 0xFFFFFFFF);
    EXPECT_EQ(Osc_Mail_Box_Server::kNoTimeout, server.GetReadTimeout());
    EXPECT_TRUE(server.SetReadTimeout(10));
    EXPECT_EQ(10u, server.GetReadTimeout());
    EXPECT_TRUE(server.SetReadTimeout(0xFFFFFFFF));
    // Setting -1 later is converted just as it is in Open: the getter returns 0x7FFFFFFF and not
    // the 0xFFFFFFFF passed in.
    EXPECT_EQ(0x7FFFFFFFu, server.GetReadTimeout());
}

TEST(OscMailBox, CloseEndsTheSlotAndItsNameCanBeUsedAgain) {
    const CString name = UniqueSlotName("reuse");
    Osc_Mail_Box_Server server(0);
    server.Open(name, 0);
    server.Close();
    EXPECT_FALSE(server.IsOpen());
    Osc_Mail_Box_Client client;
    // IsOpen alone could be a mere flag. That the name can no longer be found proves the slot
    // itself is gone.
    EXPECT_TRUE(ThrowsCommunicationError([&] { client.Open(name); }, ERROR_FILE_NOT_FOUND));
    server.Open(name, 0);
    EXPECT_TRUE(server.IsOpen());
}

TEST(OscMailBox, ClientOfAMissingSlotFailsWithFileNotFound) {
    Osc_Mail_Box_Client client;
    const CString name = UniqueSlotName("missing");
    EXPECT_TRUE(ThrowsCommunicationError([&] { client.Open(name); }, ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(client.IsOpen());
    // The name is stored even though the open failed, so only IsOpen tells whether the client is
    // usable.
    EXPECT_EQ(name, client.GetName());
}

TEST(OscMailBox, ClientOfTheEventLogBeforeItsServerFailsWithFileNotFound) {
    // The slot's name is fixed: another program of this prefix may be holding it.
    Osc_Mail_Box_Server probe(0);
    try {
        // Creating the slot is the test for a rival: it fails if any other process already serves
        // this name.
        probe.Open(OSC_EVENTLOG_MAILSLOT, 0);
    } catch (Exc_Communication_Error* e) {
        // Library exceptions are thrown as pointers and belong to the catcher. The delete must
        // precede GTEST_SKIP, which returns from the test.
        e->Delete();
        GTEST_SKIP() << "another process of this Wine prefix holds the event-log slot";
    }
    // Without this the client below would find the probe's own slot and open it.
    probe.Close();
    Osc_Mail_Box_Client client;
    EXPECT_TRUE(ThrowsCommunicationError([&] { client.Open(OSC_EVENTLOG_MAILSLOT); }, ERROR_FILE_NOT_FOUND));
}

TEST(OscMailBox, SecondServerOfOneNameFailsAndStaysClosed) {
    const CString name = UniqueSlotName("twice");
    Osc_Mail_Box_Server first(0), second(0);
    first.Open(name, 0);
    // A name has one server at a time, even when both objects live in the same process.
    EXPECT_TRUE(ThrowsCommunicationError([&] { second.Open(name, 0); }, ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(second.IsOpen());
}

TEST(OscMailBox, NullBuffersAreRefused) {
    Osc_Mail_Box_Server server(0);
    Osc_Mail_Box_Client client;
    // Both ends are closed here, so the pointer must be checked before the handle; otherwise the
    // invalid-handle error of the next test would come instead.
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { server.Read(nullptr, 10); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { client.Write(nullptr, 10); }));
}

TEST(OscMailBox, ClosedEndsCannotReadOrWrite) {
    Osc_Mail_Box_Server server(0);
    Osc_Mail_Box_Client client;
    char buffer[4];
    // The limit can be set while the server is closed. It also bounds the read, should the call
    // wait instead of failing.
    server.SetReadTimeout(100);
    EXPECT_TRUE(ThrowsCommunicationError([&] { server.Read(buffer, sizeof buffer); }, ERROR_INVALID_HANDLE));
    // The reading flag has to be cleared on the failure path too, not only after a successful
    // read.
    EXPECT_FALSE(server.IsReading());
    EXPECT_TRUE(ThrowsCommunicationError([&] { client.Write("x", 1); }, ERROR_INVALID_HANDLE));
}

TEST_F(OscMailBoxPair, MessagesKeepTheirOrderAndBoundaries) {
    for (const auto& message : kv_test::BoundaryMessages()) EXPECT_EQ(message.size(), client.Write(message.data(), static_cast<DWORD>(message.size())));
    // Compared with a list of its own, not with what was written, because a read passes over empty
    // messages.
    for (const auto& expected : kv_test::DeliveredMessages()) EXPECT_EQ(expected, ReadMessage(server));
}

TEST_F(OscMailBoxPair, TimeOutZeroReturnsAtOnceAndLeavesTheMessage) {
    WriteMessage(client, "waiting");
    server.SetReadTimeout(0);
    char buffer[16];
    // A result of 0 does not mean the slot is empty: with a time-out of 0 the waiting message is
    // neither returned nor removed.
    EXPECT_EQ(0u, server.Read(buffer, sizeof buffer));
    server.SetReadTimeout(5000);
    EXPECT_EQ("waiting", ReadMessage(server));
}

TEST_F(OscMailBoxPair, NothingWithinTheTimeOutReadsZero) {
    server.SetReadTimeout(50);
    // Running out of time is no error: the read yields nothing after 50 ms and throws no
    // exception.
    EXPECT_EQ("", ReadMessage(server));
    EXPECT_FALSE(server.IsReading());
}

TEST_F(OscMailBoxPair, EmptyMessageDoesNotEndARead) {
    WriteMessage(client, "");
    std::thread writer([this] {
        // The reader is already past the empty message when this one comes.
        kv_test::WaitUntil([&] { return server.IsReading(); });
        ::Sleep(100);
        // The second thread uses a client of its own and leaves the fixture's to the main thread.
        Osc_Mail_Box_Client late;
        late.Open(server.GetName());
        WriteMessage(late, "after the empty one");
    });
    // Had the empty message ended the read, this would be an empty string.
    EXPECT_EQ("after the empty one", ReadMessage(server));
    writer.join();
}

TEST_F(OscMailBoxPair, MessageLongerThanTheBufferFailsAndStaysWaiting) {
    WriteMessage(client, "0123456789");
    // Ten bytes do not fit into nine. The read must fail without cutting the message or taking it
    // out, so that the larger buffer below still gets all of it.
    EXPECT_TRUE(ThrowsCommunicationError([&] { ReadMessage(server, 9); }, ERROR_INSUFFICIENT_BUFFER));
    EXPECT_FALSE(server.IsReading());
    EXPECT_EQ("0123456789", ReadMessage(server, 10));
}

TEST_F(OscMailBoxPair, AbortEndsAReadThatHasNoTimeLimit) {
    server.SetReadTimeout(0xFFFFFFFF);
    std::atomic<bool> done{false};
    std::thread aborter([&] {
        // An abort sent before the read has begun would have no effect, as the next test shows, so
        // the thread waits for the reading flag.
        kv_test::WaitUntil([&] { return server.IsReading(); });
        server.AbortRead();
        // Should the abort be lost, a message ends the read so the test fails instead of
        // hanging.
        kv_test::WaitUntil([&] { return done.load(); });
        if (!done) WriteMessage(client, "abort was lost");
    });
    EXPECT_EQ("", ReadMessage(server));
    // Set before the join: otherwise the aborter would sit out its whole wait and then write the
    // fallback message.
    done = true;
    aborter.join();
    EXPECT_FALSE(server.IsReading());
}

TEST_F(OscMailBoxPair, AbortWhileNotReadingDoesNotCarryOver) {
    // If this request were remembered, the read below would end at once and return an empty
    // string.
    server.AbortRead();
    WriteMessage(client, "still read");
    EXPECT_EQ("still read", ReadMessage(server));
}

TEST_F(OscMailBoxPair, WritersInSeveralThreadsEachDeliverWholeMessages) {
    const int kWriters = 4, kEach = 5;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([this, w] {
            Osc_Mail_Box_Client own;
            own.Open(server.GetName());
            // Length and letter both identify the writer: number 2 sends 102 times 'c'. A mixed or
            // cut message would match no writer's pattern.
            for (int i = 0; i < kEach; ++i) WriteMessage(own, std::string(100 + w, char('a' + w)));
        });
    // All writers finish first, so the 20 messages wait in the slot before the first read.
    for (auto& writer : writers) writer.join();
    int counts[kWriters] = {};
    for (int i = 0; i < kWriters * kEach; ++i) {
        const std::string message = ReadMessage(server);
        ASSERT_FALSE(message.empty());
        const int w = message[0] - 'a';
        // Guards the index into counts; a letter outside 'a' to 'd' ends the test here.
        ASSERT_TRUE(w >= 0 && w < kWriters);
        EXPECT_EQ(std::string(100 + w, char('a' + w)), message);
        ++counts[w];
    }
    // The order between writers is left open; only the number from each one is fixed.
    for (int count : counts) EXPECT_EQ(kEach, count);
}
