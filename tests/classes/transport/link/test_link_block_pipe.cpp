// The pipe that passes blocks between two of the link's threads, and the stream buffer the
// receive thread reads its blocks through: order, back-pressure, the end of the input and an
// abort, each on the side that waits for it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <istream>
#include <string>
#include <thread>

#include "classes/transport/link/link_block_input.h"
#include "classes/transport/link/link_block_pipe.h"
#include "support/wait.h"
#include "transport/datapath/search_test_buffers.h"

namespace {

// Takes a block without waiting and fills it with the text, leaving out the terminating zero.
// Returns null when no block is free. The caller holds the block until it passes it to HandOn or
// GiveBack.
Gfc_Buffer* Filled(LinkBlockPipe& pipe, const char* text) {
    Gfc_Buffer* block = pipe.TakeEmpty(0);
    if (block) block->Append(text, static_cast<int>(std::strlen(text)));
    return block;
}

// Runs a wait that must end by itself on a thread; when it has not ended within ten seconds,
// the pipe is aborted to free it and false is returned.
bool EndsByItself(LinkBlockPipe& pipe, const std::function<void()>& wait) {
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        wait();
        done = true;
    });
    // The flag is set only after the wait has returned. The abort has to come before the join: a
    // wait that is still stuck would otherwise block the join, and with it the whole test run.
    const bool ended = kv_test::WaitUntil([&] { return done.load(); });
    if (!ended) pipe.Abort();
    waiter.join();
    return ended;
}

}  // namespace

// With a depth of 2, blocks the producer still holds count as in use, so the third request fails
// before anything has been handed on.
TEST(LinkBlockPipe, BlocksArriveInTheOrderHandedOnAndTheProducerGetsNoMoreThanTheDepth) {
    LinkBlockPipe pipe(2);
    Gfc_Buffer* first = Filled(pipe, "first");
    Gfc_Buffer* second = Filled(pipe, "second");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(nullptr, pipe.TakeEmpty(20)) << "every block is in use";
    pipe.HandOn(first);
    pipe.HandOn(second);

    Gfc_Buffer* taken = pipe.TakeFilled(0);
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ("first", TextOf(*taken));
    pipe.GiveBack(taken);
    Gfc_Buffer* again = pipe.TakeEmpty(0);
    ASSERT_NE(nullptr, again) << "a block given back is free again";
    // The block carried "first" before; it comes back with length 0, so a producer can append
    // without clearing it.
    EXPECT_EQ(0, again->GetLength());

    taken = pipe.TakeFilled(0);
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ("second", TextOf(*taken));
    // Nothing to take is not yet the end: without EndInput the consumer gets null, but IsAtEnd
    // stays false.
    EXPECT_EQ(nullptr, pipe.TakeFilled(20));
    EXPECT_FALSE(pipe.IsAtEnd());
}

TEST(LinkBlockPipe, TheEndOfTheInputComesAfterTheBlocksHandedOnAndEndsAWaitingConsumer) {
    LinkBlockPipe pipe(2);
    pipe.HandOn(Filled(pipe, "last"));
    pipe.EndInput();
    EXPECT_FALSE(pipe.IsAtEnd()) << "a block is still there";
    Gfc_Buffer* taken = pipe.TakeFilled(0);
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ("last", TextOf(*taken));
    EXPECT_TRUE(pipe.IsAtEnd());
    // A pointer value no call returns, so the null checked below must have been stored by
    // TakeFilled.
    Gfc_Buffer* after = reinterpret_cast<Gfc_Buffer*>(1);
    EXPECT_TRUE(EndsByItself(pipe, [&] { after = pipe.TakeFilled(INFINITE); }));
    EXPECT_EQ(nullptr, after);

    // A consumer already waiting when the input ends.
    LinkBlockPipe waited(1);
    // The pause lets the consumer enter its endless wait first, so that EndInput has to wake it.
    std::thread producer([&] {
        ::Sleep(50);
        waited.EndInput();
    });
    EXPECT_TRUE(EndsByItself(waited, [&] { EXPECT_EQ(nullptr, waited.TakeFilled(INFINITE)); }));
    producer.join();
}

TEST(LinkBlockPipe, AnAbortEndsTheWaitsOfBothSidesAndDropsWhatWasHandedOn) {
    struct Case {
        const char* side;
        std::function<Gfc_Buffer*(LinkBlockPipe&)> wait;
    };
    const Case cases[] = {
        {"producer with every block in use", [](LinkBlockPipe& pipe) { return pipe.TakeEmpty(INFINITE); }},
        {"consumer with nothing handed on", [](LinkBlockPipe& pipe) { return pipe.TakeFilled(INFINITE); }},
    };
    // Each case needs its own reason to wait. The held block and the filled one use up the depth
    // of 2, so TakeEmpty blocks. For the consumer the filled block is taken and given back at
    // once, which leaves nothing for TakeFilled.
    for (const Case& c : cases) {
        LinkBlockPipe pipe(2);
        Gfc_Buffer* held = pipe.TakeEmpty(0);
        pipe.HandOn(Filled(pipe, "dropped"));
        if (std::string(c.side).find("consumer") != std::string::npos) pipe.GiveBack(pipe.TakeFilled(0));
        Gfc_Buffer* got = reinterpret_cast<Gfc_Buffer*>(1);
        std::thread aborter([&] {
            ::Sleep(50);
            pipe.Abort();
        });
        EXPECT_TRUE(EndsByItself(pipe, [&] { got = c.wait(pipe); })) << c.side;
        aborter.join();
        EXPECT_EQ(nullptr, got) << c.side;
        EXPECT_TRUE(pipe.IsAborted());
        EXPECT_EQ(nullptr, pipe.TakeFilled(0)) << c.side << ": what was handed on is dropped";
        // In the consumer case one block is free at this point, yet the pipe refuses it because of
        // the abort.
        EXPECT_EQ(nullptr, pipe.TakeEmpty(0)) << c.side << ": nothing is handed out after an abort";
        // A thread may still return its block after the abort.
        pipe.GiveBack(held);
    }
}

TEST(LinkBlockPipe, ResetMakesEveryBlockFreeAndEmptyAgainAlsoThoseNeverGivenBack) {
    LinkBlockPipe pipe(3);
    // The returned pointer is dropped on purpose: the pipe keeps track of its blocks itself. With
    // the next line the three blocks are in three states: held, handed on and free.
    Filled(pipe, "kept by a thread that failed");
    pipe.HandOn(Filled(pipe, "handed on"));
    pipe.EndInput();
    pipe.Abort();
    pipe.Reset();
    EXPECT_FALSE(pipe.IsAborted());
    EXPECT_FALSE(pipe.IsAtEnd());
    // Three blocks must come out for a depth of 3; a block lost to the failed thread would show as
    // null in the last round.
    for (int i = 0; i < 3; ++i) {
        Gfc_Buffer* block = pipe.TakeEmpty(0);
        ASSERT_NE(nullptr, block) << i;
        EXPECT_EQ(0, block->GetLength()) << i;
    }
    EXPECT_EQ(nullptr, pipe.TakeFilled(0)) << "the input has not ended";
}

TEST(LinkBlockInput, ReadsTheBlocksAsOneStreamGivesEachBackAndEndsWithTheInput) {
    LinkBlockPipe pipe(3);
    pipe.HandOn(Filled(pipe, "ab"));
    pipe.HandOn(pipe.TakeEmpty(0));  // an empty block is skipped
    pipe.HandOn(Filled(pipe, "cdef"));
    LinkBlockInput blocks(pipe);
    std::istream input(&blocks);

    char bytes[5] = {};
    // The four bytes run across "ab", the empty block and the first half of "cdef". The third
    // block stays with the reader, as "ef" is still unread in it, while the first two are free
    // again for the two requests that follow.
    ASSERT_TRUE(input.read(bytes, 4));
    EXPECT_EQ("abcd", std::string(bytes));
    Gfc_Buffer* free = pipe.TakeEmpty(0);
    EXPECT_NE(nullptr, free) << "the blocks read up are given back";
    pipe.HandOn(Filled(pipe, "g"));
    pipe.GiveBack(free);
    pipe.EndInput();

    char rest[8] = {};
    // Eight bytes are asked for and three are left: "ef" from the block in hand and "g" handed on
    // since. The short read fails the stream, and gcount tells how many bytes did arrive.
    EXPECT_FALSE(input.read(rest, sizeof rest)) << "the input ended";
    EXPECT_EQ("efg", std::string(rest, static_cast<size_t>(input.gcount())));
    EXPECT_TRUE(input.eof());
    EXPECT_TRUE(pipe.IsAtEnd());
}
