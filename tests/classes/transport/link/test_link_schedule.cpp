#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "classes/transport/link/link_schedule.h"

namespace {

// Serves `rounds` packets of always-busy channels and returns how many each got. The channel
// pointers are only tags here.
std::vector<int> Shares(const std::vector<int>& priorities, int rounds, DWORD clock) {
    LinkSchedule schedule(clock);
    std::vector<LinkChannel*> tags;
    for (size_t i = 0; i < priorities.size(); ++i) {
        tags.push_back(reinterpret_cast<LinkChannel*>(i + 1));
        schedule.Add(tags.back(), priorities[i]);
    }
    std::vector<int> served(priorities.size(), 0);
    for (int round = 0; round < rounds; ++round) {
        const size_t index = reinterpret_cast<size_t>(schedule.First()) - 1;
        ++served[index];
        schedule.ServedFirst(priorities[index]);
    }
    return served;
}

}  // namespace

TEST(LinkSchedule, BusyChannelsSharePacketsInProportionToOneOverTheirPriority) {
    struct Case {
        std::vector<int> priorities;
        std::vector<int> served;  // of 1320 packets
    };
    const Case cases[] = {
        {{1}, {1320}},
        {{1, 1}, {660, 660}},
        {{1, 3}, {990, 330}},
        {{1, 2, 3}, {720, 360, 240}},
        {{3, 2, 1}, {240, 360, 720}},
        {{0, 2}, {880, 440}},  // 0 counts as 1
    };
    for (DWORD clock : {0ul, 0xFFFFFF00ul}) {  // and across the wrap of the keys
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "clock " << clock << ", " << c.priorities.size() << " channels, first "
                                            << c.priorities[0]);
            const std::vector<int> served = Shares(c.priorities, 1320, clock);
            for (size_t i = 0; i < served.size(); ++i) EXPECT_NEAR(c.served[i], served[i], 1) << "channel " << i;
        }
    }
}

TEST(LinkSchedule, ANewTicketGetsNoCreditForTheTimeItWasIdle) {
    LinkSchedule schedule;
    LinkChannel* busy = reinterpret_cast<LinkChannel*>(1);
    LinkChannel* late = reinterpret_cast<LinkChannel*>(2);
    schedule.Add(busy, 1);
    for (int i = 0; i < 1000; ++i) schedule.ServedFirst(1);
    schedule.Add(late, 1);
    // Both priority 1: from now on they take turns, the newcomer first (it goes before equal
    // keys, the one just served after them).
    std::vector<LinkChannel*> order;
    for (int i = 0; i < 4; ++i) {
        order.push_back(schedule.First());
        schedule.ServedFirst(1);
    }
    EXPECT_EQ((std::vector<LinkChannel*>{late, busy, late, busy}), order);
    EXPECT_EQ(late, schedule.RemoveFirst());
    EXPECT_EQ(1, schedule.GetCount());
    EXPECT_EQ((std::vector<LinkChannel*>{busy}), schedule.RemoveAll());
    EXPECT_TRUE(schedule.IsEmpty());
    EXPECT_EQ(nullptr, schedule.First());
}
