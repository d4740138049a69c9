// Seeded mutation fuzzing of what the link reads from a peer: control messages into the
// parser and into both ends of a settled pair, and streams of framed requests into the
// request reader. Whatever comes, nothing is thrown, the ends keep their roles and a sound
// table, and the reader ends without running more than it could have read.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "classes/transport/link/link_control.h"
#include "classes/transport/link/request_stream.h"
#include "classes/transport/link/request_task.h"
#include "link_mux_test_support.h"
#include "request_test_support.h"
#include "scoped_stream_mode.h"
#include "support/mutation_fuzz.h"

using namespace kv_test;

TEST(LinkFuzz, MutatedControlMessagesNeverUpsetEitherEnd) {
    CapturedLog log;  // the drops are logged; keep them out of the test's output
    const std::vector<std::string> corpus = {"A 1 12345", "C 2 Files", "c 2 Files", "C 94 Chat", "c 3 Chat",
                                             "C 5 " + std::string(95, 'n')};
    TestMux a(300), b(100);
    a.BeginSession();
    b.BeginSession();
    Settle(a, b);
    LinkChannel* filesA = a.OpenChannel("Files", 1);
    LinkChannel* filesB = b.OpenChannel("Files", 1);
    Settle(a, b);
    Mutator mutator(20261212);
    for (int round = 0; round < 3000; ++round) {
        const std::string mutant = mutator.Mutate(corpus);
        SCOPED_TRACE(round);
        LinkControl::Message message;
        CString reason;
        if (LinkControl::Parse(reinterpret_cast<const unsigned char*>(mutant.data()), static_cast<int>(mutant.size()),
                               message, reason)) {
            // What parses is what the formatter would have written.
            const std::string again = message.kind == LinkControl::Kind::Bid ? LinkControl::FormatBid(message.tick)
                                      : message.kind == LinkControl::Kind::Assign
                                          ? LinkControl::FormatAssign(message.number, message.name)
                                          : LinkControl::FormatAcknowledge(message.number, message.name);
            ASSERT_LE(again.size(), 100u);
            ASSERT_TRUE(LinkControl::IsValidName(message.name) || message.kind == LinkControl::Kind::Bid);
        }
        DeliverControl(round % 2 ? a : b, mutant);
        // Answers go out and come back; they are mutated no further.
        Settle(a, b);
        ASSERT_TRUE(a.IsAssigner());
        ASSERT_FALSE(b.IsAssigner());
        ASSERT_LE(b.GetChannelCount(), 1 + 93);
        ASSERT_LE(a.GetChannelCount(), 1 + 93);
    }
    // The channel both opened may have been closed by a hostile renumbering; if not, it works.
    if (filesA->IsOpen() && filesB->IsOpen() && a.GetChannelNumber(filesA) == b.GetChannelNumber(filesB)) {
        filesA->Write("ok", 2, 0);
        Carry(a, b);
        char read[2] = {};
        EXPECT_EQ(2, filesB->Read(read, 2, 0, 0));
    }
    filesA->Release();
    filesB->Release();
}

TEST(LinkFuzz, MutatedRequestStreamsEndCleanlyAndRunNoMoreThanTheyHold) {
    CapturedLog log;
    const std::vector<std::string> corpus = {
        Framed(Test_Number_Request(1, "one")) + Framed(Test_Number_Request(2, "two")),
        Framed(Request_Link_Fail(7)) + Framed(Test_Number_Request(3, "three")),
        Framed(Request_ConnectNow()) + Framed(Test_Number_Request(4, "four")),
        "9001 ,< 1 >5 ,five ,0 ,77)" + Marker() + "100 ,< 1 >9 ,78)" + Marker(),
    };
    Mutator mutator(424242);
    for (int round = 0; round < 3000; ++round) {
        const std::string mutant = mutator.Mutate(corpus) + mutator.Mutate(corpus);
        SCOPED_TRACE(round);
        size_t markers = 0;
        for (size_t at = mutant.find(Marker()); at != std::string::npos; at = mutant.find(Marker(), at + 1)) ++markers;
        std::istringstream is(mutant);
        ScopedStreamMode mode(is, Stm_Flag_Versioned | Stm_Flag_Delimiters);
        Recording_Deployer deployer;
        const Request_Read_End end = Request_ReadRequests(is, deployer, [] { return true; }, StartTestRequestThread);
        ASSERT_NE(Request_Read_End::Stopped, end);
        // A mutated id may name the request that runs on a thread of its own.
        ASSERT_TRUE(deployer.WaitForRequestThreads());
        // Each request run or answered used up one marker (the last answer may follow the
        // end of a stream whose final marker was cut away).
        ASSERT_LE(deployer.ran.size() + deployer.failed.size(), markers + 1);
        // An answer carries an id that was in the stream, or -1.
        for (int id : deployer.failed) ASSERT_TRUE(id == -1 || mutant.find(std::to_string(id)) != std::string::npos) << id;
    }
}
