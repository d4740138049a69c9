// The link's channel table, control protocol and send schedule, with two ends joined back to
// back in one thread (link_mux_test_support.h): the bytes that cross, the numbers both ends
// agree on, and what becomes of what a peer must not send.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "gfc_test_support.h"
#include "link_mux_test_support.h"

using namespace kv_test;

namespace {

// The buffer starts at the requested count and is cut to what the channel returned, so a short
// read compares equal to just the bytes that came and an empty channel gives "".
std::string Read(LinkChannel* channel, int count) {
    std::string data(count, '\0');
    data.resize(channel->Read(&data[0], count, 0, 0));
    return data;
}

void Write(LinkChannel* channel, const std::string& data) {
    channel->Write(data.data(), static_cast<int>(data.size()), 0);
}

// Two ends whose arbitration is over: a (tick 300) numbers the channels, b (tick 100) does not.
struct SettledPair {
    TestMux a{300}, b{100};
    // Both ends begin their session before anything is carried, so each has its own bid to compare
    // when the other's arrives.
    SettledPair() {
        a.BeginSession();
        b.BeginSession();
        Settle(a, b);
    }
};

// A channel opened on both ends of a settled pair, with the users' references.
struct BothEnds {
    // These are the users' references and the destructor gives them back. A test that releases one
    // early must set it to null, or it would be released twice. Declare a BothEnds after its
    // SettledPair, so that it is destroyed while the two ends still exist.
    LinkChannel* a;
    LinkChannel* b;
    BothEnds(SettledPair& pair, const char* name, int priority = 1)
        : a(pair.a.OpenChannel(name, priority)), b(pair.b.OpenChannel(name, priority)) {
        // Carries the announcement and its acknowledgement, so that the channel is numbered on
        // both ends and can send as soon as the constructor returns.
        Settle(pair.a, pair.b);
    }
    ~BothEnds() {
        if (a) a->Release();
        if (b) b->Release();
    }
};

}  // namespace

TEST(LinkMultiplexer, TheGreaterTickNumbersTheChannelsAndTheBidsAreTheseBytes) {
    TestMux a(300), b(100);
    a.BeginSession();
    b.BeginSession();
    EXPECT_EQ(2, a.GetChannelCount() + b.GetChannelCount()) << "each has its control channel";
    EXPECT_EQ(OnWire(1, "A 1 300"), Carry(a, b));
    EXPECT_EQ(OnWire(1, "A 1 100"), Carry(b, a));
    EXPECT_TRUE(a.IsAssigner());
    EXPECT_FALSE(b.IsAssigner());
    // Spells the frame out once, so that the other tests may rely on OnWire: '!' for channel 1,
    // the length 7 in two bytes with the low one first, then the 7 characters. The literal is
    // split because \x00 would otherwise take the A as another hex digit, and the length 10 is
    // given because of the zero byte.
    EXPECT_EQ(std::string("!\x07\x00" "A 1 300", 10), OnWire(1, "A 1 300"));
}

TEST(LinkMultiplexer, EqualTicksBidAgainUntilTheyDiffer) {
    TestMux a(500), b(500);
    // Each tie takes the next tick from this list. The ends bid 500 and 500, then 900 and 900,
    // then 700 and 600, which makes three bids each and leaves a with the greater one.
    a.nextTicks = {900, 700};
    b.nextTicks = {900, 600};
    a.BeginSession();
    b.BeginSession();
    EXPECT_EQ(OnWire(1, "A 1 500"), Carry(a, b));
    // b saw the tie and bid 900; a sees its own tie and bids 900 too: a second tie.
    EXPECT_EQ(OnWire(1, "A 1 500") + OnWire(1, "A 1 900"), Carry(b, a));
    Settle(a, b);
    EXPECT_EQ(3, a.GetBidCount());
    EXPECT_EQ(3, b.GetBidCount());
    EXPECT_EQ(700u, a.GetStartTick());
    EXPECT_EQ(600u, b.GetStartTick());
    EXPECT_TRUE(a.IsAssigner());
    EXPECT_FALSE(b.IsAssigner());
}

TEST(LinkMultiplexer, ThePeersBidHandledAtOnceStillFollowsTheOwnBidOnTheWire) {
    TestMux a(500);
    a.nextTicks = {800};
    a.BeginSession();
    DeliverControl(a, "A 1 500");  // the peer's tying bid, handled before a's own left
    // This b stands for the peer whose bid was handed to a above, so it starts with the same tick
    // of 500.
    TestMux b(500);
    b.nextTicks = {600};
    b.BeginSession();
    // The second bid has to queue behind the first. b then meets 500 with its own 500, sees the
    // tie and bids 600 before it meets 800. Were 800 to arrive first, b would compare it with 500
    // and see no tie where a had seen one.
    EXPECT_EQ(OnWire(1, "A 1 500") + OnWire(1, "A 1 800"), Carry(a, b)) << "both ends compare 500 with 500 first";
    Settle(a, b);
    EXPECT_TRUE(a.IsAssigner());
    EXPECT_FALSE(b.IsAssigner());
}

TEST(LinkMultiplexer, ChannelsOpenedBeforeTheBidAreNumberedInTableOrderAndAcknowledged) {
    TestMux a(300), b(100);
    a.BeginSession();
    b.BeginSession();
    LinkChannel* filesA = a.OpenChannel("Files", 1);
    LinkChannel* chatA = a.OpenChannel("Chat", 1);
    LinkChannel* chatB = b.OpenChannel("Chat", 1);
    LinkChannel* filesB = b.OpenChannel("Files", 1);
    // Zero means that the channel has no number yet; numbers are given only once the arbitration
    // has made one end the assigner.
    EXPECT_EQ(0, a.GetChannelNumber(filesA));
    EXPECT_EQ(OnWire(1, "A 1 300"), Carry(a, b));
    EXPECT_EQ(OnWire(1, "A 1 100"), Carry(b, a));
    // The numbers follow the order in which a, the assigner, opened the names. That b opened Chat
    // before Files makes no difference, because channels are matched by name.
    EXPECT_EQ(OnWire(1, "C 2 Files") + OnWire(1, "C 3 Chat"), Carry(a, b));
    // Numbered but held until the other end acknowledges: data waits.
    Write(filesA, "early");
    EXPECT_EQ(OnWire(1, "c 2 Files") + OnWire(1, "c 3 Chat"), Carry(b, a));
    EXPECT_EQ(OnWire(2, "early"), Carry(a, b));
    EXPECT_EQ("early", Read(filesB, 100));
    for (LinkChannel* channel : {filesA, filesB}) EXPECT_EQ(2, (channel == filesA ? a : b).GetChannelNumber(channel));
    EXPECT_EQ(3, a.GetChannelNumber(chatA));
    EXPECT_EQ(3, b.GetChannelNumber(chatB));
    // The end that does not number may send on the channel once it has the assignment and has
    // acknowledged it; it waits for no further message.
    Write(chatB, "hi");
    EXPECT_EQ(OnWire(3, "hi"), Carry(b, a));
    EXPECT_EQ("hi", Read(chatA, 100));
    for (LinkChannel* channel : {filesA, chatA, chatB, filesB}) channel->Release();
    EXPECT_EQ(1, a.GetChannelCount());
    EXPECT_EQ(1, b.GetChannelCount());
}

TEST(LinkMultiplexer, ANameAnnouncedByThePeerWaitsHeldUntilOpenedAndHoldsNoExtraReference) {
    SettledPair pair;
    LinkChannel* lateA = pair.a.OpenChannel("Late", 2);
    Write(lateA, "x");
    EXPECT_EQ(OnWire(1, "C 2 Late"), Carry(pair.a, pair.b));
    EXPECT_EQ("", Carry(pair.b, pair.a)) << "nobody opened it on b: no acknowledgement";
    EXPECT_EQ("", Carry(pair.a, pair.b)) << "held until acknowledged";
    // The count covers the control channel and the entry b made for the announced name, although
    // no user on b has asked for it.
    EXPECT_EQ(2, pair.b.GetChannelCount());

    LinkChannel* lateB = pair.b.OpenChannel("Late", 1);
    EXPECT_EQ(2, lateB->GetReferenceCount()) << "the table's and the user's";
    EXPECT_EQ(OnWire(1, "c 2 Late"), Carry(pair.b, pair.a));
    EXPECT_EQ(OnWire(2, "x"), Carry(pair.a, pair.b));
    EXPECT_EQ("x", Read(lateB, 10));
    // The name is taken while a user holds it, on the assigner's end as well as on the other. Only
    // the entry made by an announcement may still be opened, and only once.
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { pair.b.OpenChannel("Late", 1); })) << "opened once";
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { pair.a.OpenChannel("Late", 1); }));
    lateB->Release();
    lateA->Release();
    EXPECT_EQ(1, pair.a.GetChannelCount());
    EXPECT_EQ(1, pair.b.GetChannelCount());

    // Announced and never opened here: gone with the session.
    pair.a.OpenChannel("Never", 1)->Release();
    // Releasing the channel on a does not call back its announcement, so b still makes an entry
    // for Never beside its control channel. No user on b holds a reference to it, and ending the
    // session has to remove it.
    Carry(pair.a, pair.b);
    EXPECT_EQ(2, pair.b.GetChannelCount());
    pair.b.EndSession();
    EXPECT_EQ(0, pair.b.GetChannelCount());
}

// What the entry's link start waits for: each end hears that its channel is released once,
// and only when the other end has opened the same name, whichever end opens first and
// whether the ends have settled who numbers or not yet.
TEST(LinkMultiplexer, EachEndHearsOfItsChannelsReleaseOnceTheOtherEndHasOpenedTheName) {
    struct Case {
        const char* what;
        bool settledFirst;
        bool assignerOpensFirst;
    };
    const Case cases[] = {
        {"settled, the assigner opens first", true, true},
        {"settled, the other end opens first", true, false},
        {"before the bids, the assigner opens first", false, true},
        {"before the bids, the other end opens first", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMux a(300), b(100);
        a.BeginSession();
        b.BeginSession();
        if (c.settledFirst) Settle(a, b);
        TestMux& first = c.assignerOpensFirst ? a : b;
        TestMux& second = c.assignerOpensFirst ? b : a;
        // Counters rather than flags, so that a notice given twice shows up as 2.
        int firstNotices = 0, secondNotices = 0;
        LinkChannel* firstChannel = first.OpenChannel("SyncChannel", 1);
        firstChannel->NotifyWhenReleased([&] { ++firstNotices; });
        Settle(a, b);
        EXPECT_EQ(0, firstNotices) << "the other end has not opened the name";
        EXPECT_TRUE(firstChannel->IsHeld());

        LinkChannel* secondChannel = second.OpenChannel("SyncChannel", 1);
        // A channel whose name the peer has already announced may be free to send when OpenChannel
        // returns, so a notice asked for only afterwards must still be given.
        secondChannel->NotifyWhenReleased([&] { ++secondNotices; });
        Settle(a, b);
        EXPECT_EQ(1, firstNotices);
        EXPECT_EQ(1, secondNotices);
        // Given once: nothing the ends exchange later gives it again.
        secondChannel->SetHold(false);
        // Lifting a hold that is already gone and sending data are both tried, since either could
        // set off the notice again if it were not dropped after its first use.
        Write(firstChannel, "more");
        Settle(a, b);
        EXPECT_EQ(1, firstNotices);
        EXPECT_EQ(1, secondNotices);
        firstChannel->Release();
        secondChannel->Release();
    }
}

TEST(LinkMultiplexer, TheAssignerReopeningANameThePeerStillHoldsReusesItsNumber) {
    SettledPair pair;
    LinkChannel* filesB = pair.b.OpenChannel("Files", 1);
    {
        // Other takes number 2 although b opened Files earlier: b's Files stays without a number
        // until the assigner opens that name too, and then gets 3.
        BothEnds other(pair, "Other");
        LinkChannel* filesA = pair.a.OpenChannel("Files", 1);
        Settle(pair.a, pair.b);
        EXPECT_EQ(3, pair.b.GetChannelNumber(filesB));
        filesA->Release();  // a forgets Files; b still holds it
        EXPECT_EQ(2, pair.a.GetChannelCount());
        // Number 3 is free in a's own table, but a gave it to Files and b may still use it that
        // way. Fresh therefore gets 4 while unused numbers remain.
        LinkChannel* fresh = pair.a.OpenChannel("Fresh", 1);  // avoids the number b may still hold
        Settle(pair.a, pair.b);
        EXPECT_EQ(4, pair.a.GetChannelNumber(fresh));
        fresh->Release();

        filesA = pair.a.OpenChannel("Files", 1);
        // The announcement goes out again with the old number, so b finds its own channel under
        // both the name and the number and only has to acknowledge.
        EXPECT_EQ(OnWire(1, "C 3 Files"), Carry(pair.a, pair.b));
        EXPECT_EQ(OnWire(1, "c 3 Files"), Carry(pair.b, pair.a));
        Write(filesA, "again");
        EXPECT_EQ(OnWire(3, "again"), Carry(pair.a, pair.b));
        EXPECT_EQ("again", Read(filesB, 10)) << "the channel b held all along";
        filesA->Release();
    }
    filesB->Release();
}

TEST(LinkMultiplexer, TheOtherEndReopeningANameTheAssignerStillHoldsReusesItsNumber) {
    SettledPair pair;
    LinkChannel* filesA = pair.a.OpenChannel("Files", 1);
    LinkChannel* filesB = pair.b.OpenChannel("Files", 1);
    Settle(pair.a, pair.b);
    filesB->Release();
    // Only the control channel is left in b's table, so the number found again below has to be
    // remembered apart from the channel itself.
    EXPECT_EQ(1, pair.b.GetChannelCount());

    filesB = pair.b.OpenChannel("Files", 1);
    // Nothing has crossed since the release: b takes number 2 from what it remembers and may send
    // at once, without waiting for the assigner to announce the name again.
    EXPECT_EQ(2, pair.b.GetChannelNumber(filesB));
    EXPECT_FALSE(filesB->IsHeld());
    EXPECT_EQ(OnWire(1, "c 2 Files"), Carry(pair.b, pair.a));
    Write(filesB, "back");
    EXPECT_EQ(OnWire(2, "back"), Carry(pair.b, pair.a));
    EXPECT_EQ("back", Read(filesA, 10));
    filesA->Release();
    filesB->Release();
}

TEST(LinkMultiplexer, ANumberGivenToAnotherNameClosesTheStaleChannel) {
    SettledPair pair;
    CapturedLog log;
    BothEnds files(pair, "Files");
    DeliverControl(pair.b, "C 2 Chat");
    EXPECT_FALSE(files.b->IsOpen());
    // A closed channel reports -1, unlike the 0 of a channel that is still waiting for its number.
    // The user's reference stays valid and is released by the destructor of files.
    EXPECT_EQ(-1, pair.b.GetChannelNumber(files.b));
    EXPECT_NE(std::string::npos, log.Text().find("Channel Files closed: the peer gave its number to Chat"));
    // The message that closed Files also announced Chat under number 2, so the channel has its
    // number as soon as it is opened.
    LinkChannel* chat = pair.b.OpenChannel("Chat", 1);
    EXPECT_EQ(2, pair.b.GetChannelNumber(chat));
    chat->Release();
}

TEST(LinkMultiplexer, TheNinetyFourthChannelIsRefusedAndAFreedNumberIsGivenAgain) {
    SettledPair pair;
    std::vector<LinkChannel*> open;
    // Numbers 2 to 94 make 93 channels, and the control channel brings the table to 94. Each name
    // carries the number its channel gets: the element at index i has number i + 2.
    for (int i = 2; i <= 94; ++i) open.push_back(pair.a.OpenChannel(CString(("N" + std::to_string(i)).c_str()), 1));
    EXPECT_EQ(94, pair.a.GetChannelNumber(open.back()));
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { pair.a.OpenChannel("TooMany", 1); }));
    EXPECT_EQ(94, pair.a.GetChannelCount()) << "nothing left behind";
    open[10]->Release();
    open[10] = pair.a.OpenChannel("TooMany", 1);
    // Index 10 held number 12. It is the only number free, so it is given out again at once,
    // although a freed number is passed over while others are unused.
    EXPECT_EQ(12, pair.a.GetChannelNumber(open[10]));
    for (LinkChannel* channel : open) channel->Release();
}

TEST(LinkMultiplexer, ANumberGivenToAnotherNameNeverCarriesTheOldNamesData) {
    SettledPair pair;
    LinkChannel* filesA = pair.a.OpenChannel("Files", 1);
    LinkChannel* filesB = pair.b.OpenChannel("Files", 1);
    // Every other number in use, so that Files' number is the only one left once it goes.
    std::vector<LinkChannel*> others;
    // These are opened on a alone. Their announcements and missing acknowledgements do not matter
    // here; they only have to occupy the 92 numbers from 3 to 94.
    for (int i = 3; i <= 94; ++i) others.push_back(pair.a.OpenChannel(CString(("N" + std::to_string(i)).c_str()), 1));
    Settle(pair.a, pair.b);
    ASSERT_EQ(2, pair.b.GetChannelNumber(filesB));
    filesA->Release();
    filesB->Release();

    // The assigner gives the number to another name, and both ends let that go too.
    LinkChannel* chatA = pair.a.OpenChannel("Chat", 1);
    LinkChannel* chatB = pair.b.OpenChannel("Chat", 1);
    Settle(pair.a, pair.b);
    ASSERT_EQ(2, pair.a.GetChannelNumber(chatA)) << "the only number left";
    ASSERT_EQ(2, pair.b.GetChannelNumber(chatB));
    // With the other numbers free again, Files can later be given one of its own.
    for (LinkChannel* channel : others) channel->Release();
    chatA->Release();
    chatB->Release();
    Settle(pair.a, pair.b);

    // The other end opens Files again and writes at once, while the assigner gives Chat its
    // number back: Files no longer owns that number, so its data waits for a number of its own.
    filesB = pair.b.OpenChannel("Files", 1);
    Write(filesB, "for files");
    chatA = pair.a.OpenChannel("Chat", 1);
    EXPECT_EQ(2, pair.a.GetChannelNumber(chatA));
    // b once knew Files as 2, but the later announcement of Chat under 2 must have ended that. Had
    // b kept the old number, the data written above would leave at once on what is now Chat's
    // channel.
    EXPECT_EQ(0, pair.b.GetChannelNumber(filesB)) << "numbered by a number another name took since";
    Carry(pair.b, pair.a);
    EXPECT_EQ(0, chatA->GetBytesBuffered()) << "Files' data arrived on Chat's channel";
    Settle(pair.a, pair.b);
    EXPECT_EQ(0, chatA->GetBytesBuffered());

    filesA = pair.a.OpenChannel("Files", 1);
    Settle(pair.a, pair.b);
    // Chat holds 2 on the assigner, so Files gets a different number. The data written on b before
    // that was kept, and it arrives once both ends agree on the new number.
    EXPECT_NE(2, pair.a.GetChannelNumber(filesA));
    EXPECT_EQ(pair.a.GetChannelNumber(filesA), pair.b.GetChannelNumber(filesB));
    EXPECT_EQ("for files", Read(filesA, 100));
    for (LinkChannel* channel : {filesA, filesB, chatA}) channel->Release();
}

// Each row goes to one end of a pair that shares Files as number 2. "c 2 Other" shows that an
// acknowledgement must match in name as well as in number.
TEST(LinkMultiplexer, ControlMessagesAPeerMustNotSendAreDroppedAndLogged) {
    struct Case {
        bool toAssigner;
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {true, "C 5 Evil", "announced to the assigner"},
        {false, "c 2 Files", "reached the end that does not number channels"},
        {true, "c 7 Nope", "unknown channel 7 Nope"},
        {true, "c 2 Other", "unknown channel 2 Other"},
        {false, "C 3 Control", "control channel"},
        {true, "A 1 1", "after the arbitration was settled"},
        {false, "A 1 999999", "after the arbitration was settled"},
        {false, "C 2 " + std::string(97, 'x'), "longer than 100"},
        {false, "Z 1 1", "Unknown control message"},
        {false, "C 2 a\x01", "control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A session each: the first fault of a kind in a session is the one logged.
        SettledPair pair;
        BothEnds files(pair, "Files");
        // The capture starts after the set-up, so the text searched below comes from the injected
        // message.
        CapturedLog log;
        LinkMultiplexer& end = c.toAssigner ? static_cast<LinkMultiplexer&>(pair.a) : pair.b;
        DeliverControl(end, c.text);
        EXPECT_NE(std::string::npos, log.Text().find(c.logged)) << log.Text();
        EXPECT_EQ(2, pair.a.GetChannelCount());
        EXPECT_EQ(2, pair.b.GetChannelCount());
        EXPECT_TRUE(pair.a.IsAssigner());
        EXPECT_FALSE(pair.b.IsAssigner());
        EXPECT_EQ("", Carry(pair.a, pair.b) + Carry(pair.b, pair.a)) << "nothing answered";
        // The faulty message must leave the session usable: Files still carries data under its old
        // number.
        Write(files.a, "still");
        Carry(pair.a, pair.b);
        EXPECT_EQ("still", Read(files.b, 10));
    }
}

TEST(LinkMultiplexer, AFloodOfFaultyControlMessagesLogsOneRecordPerKindAndTheirCountAtTheEnd) {
    // A peer repeating faults at its own pace: each kind is logged once while the session
    // lasts, and its end adds one record per kind with how many more came.
    SettledPair pair;
    CapturedLog log;
    const int kFlood = 5000;
    for (int i = 0; i < kFlood; ++i) {
        DeliverControl(pair.b, "Z 1 1");                                    // malformed
        // The length runs from 101 to 150 bytes, so the reason text could differ from message to
        // message. Records are limited by kind, not by text, or each new length would add one.
        DeliverControl(pair.b, "C 2 " + std::string(97 + i % 50, 'x'));    // malformed, another reason
        // The numbers 10 to 89 are all within the valid range, so these messages parse and fail
        // only because a has no such channel.
        DeliverControl(pair.a, "c " + std::to_string(10 + i % 80) + " N");  // unknown channel
    }
    const std::string during = log.Text();
    EXPECT_LT(during.size(), 4000u) << "the log grew with the flood";
    EXPECT_NE(std::string::npos, during.find("Unknown control message"));
    EXPECT_NE(std::string::npos, during.find("unknown channel 10 N"));
    // Clears what was logged during the flood, so that the summary holds only what ending the
    // sessions adds.
    log.Clear();
    pair.a.EndSession();
    pair.b.EndSession();
    const std::string summary = log.Text();
    // Two malformed messages a round make 10000, and the first was logged when it came, which
    // leaves 9999. The acknowledgements come once a round, which leaves 4999.
    EXPECT_NE(std::string::npos, summary.find("Malformed control message: " + std::to_string(2 * kFlood - 1) + " more"))
        << summary.substr(0, 600);
    EXPECT_NE(std::string::npos, summary.find("Acknowledgement for an unknown channel: " + std::to_string(kFlood - 1) + " more"))
        << summary.substr(0, 600);
    EXPECT_LT(summary.size(), 4000u);
}

TEST(LinkMultiplexer, DataForNoOpenChannelIsDropped) {
    SettledPair pair;
    LinkChannel* announced = pair.a.OpenChannel("Announced", 1);
    Carry(pair.a, pair.b);
    // Number 2 was announced to b but not opened there, 50 was never given out, and 0 is what a
    // channel without a number reports.
    for (int number : {2, 50, 0}) {
        LinkPacket* packet = new LinkPacket(number);
        packet->Append("zz", 2);
        // Dropping still returns true, and the test does not free the packet once it has been
        // handed over.
        EXPECT_TRUE(pair.b.DeliverPacket(packet, 0)) << number;
    }
    LinkChannel* opened = pair.b.OpenChannel("Announced", 1);
    EXPECT_EQ(0, opened->GetBytesBuffered()) << "nothing was kept for it before it was opened";
    opened->Release();
    announced->Release();
}

TEST(LinkMultiplexer, BusyChannelsAreServedInProportionToOneOverTheirPriority) {
    SettledPair pair;
    BothEnds one(pair, "One", 1), two(pair, "Two", 2), three(pair, "Three", 3);
    const std::string block(2048, 'd');
    // A packet carries only its channel number, so this map leads back to the channel that has to
    // be refilled.
    std::map<int, LinkChannel*> byNumber;
    for (LinkChannel* channel : {one.a, two.a, three.a}) {
        byNumber[pair.a.GetChannelNumber(channel)] = channel;
        Write(channel, block + block);
    }
    std::map<int, int> served;
    for (int i = 0; i < 1100; ++i) {
        LinkPacket* packet = pair.a.NextPacketToSend(0);
        ASSERT_NE(nullptr, packet);
        ++served[packet->GetChannel()];
        // One block goes in for each packet taken, on top of the two written at the start, so no
        // channel runs dry and loses its turn.
        Write(byNumber[packet->GetChannel()], block);  // always busy
        delete packet;
    }
    // The weights 1, 1/2 and 1/3 stand as 6 to 3 to 2, which is 11 parts. Of 1100 packets that
    // gives 600, 300 and 200, with a little room for where the count starts and stops.
    EXPECT_NEAR(600, served[pair.a.GetChannelNumber(one.a)], 2);
    EXPECT_NEAR(300, served[pair.a.GetChannelNumber(two.a)], 2);
    EXPECT_NEAR(200, served[pair.a.GetChannelNumber(three.a)], 2);
    EXPECT_EQ(1100u, pair.a.GetPacketCount() - 4) << "the bid and the three announcements counted too";
}

TEST(LinkMultiplexer, AChannelLetGoWithDataQueuedClosesOnceTheSenderDrainedIt) {
    SettledPair pair;
    BothEnds files(pair, "Files");
    const std::string data(5000, 'q');
    Write(files.a, data);
    files.a->Release();
    // The reference is already given back, so the destructor of files must not release it again.
    files.a = nullptr;
    EXPECT_EQ(2, pair.a.GetChannelCount()) << "its ticket still holds it";
    Carry(pair.a, pair.b);
    // Sending the last of the 5000 bytes ends the hold on the channel, and only the control
    // channel remains.
    EXPECT_EQ(1, pair.a.GetChannelCount());
    EXPECT_EQ(data, Read(files.b, 6000));
}

TEST(LinkMultiplexer, AfterALostConnectionReadersDrainThenFailAndNothingOpens) {
    SettledPair pair;
    BothEnds files(pair, "Files");
    Write(files.a, "last words");
    Carry(pair.a, pair.b);
    pair.b.CloseAllChannels();
    EXPECT_FALSE(pair.b.IsUsable());
    EXPECT_EQ(0, pair.b.GetChannelCount());
    // The table on b is empty, the control channel included, but the user's reference keeps the
    // channel and the bytes it had received. Reading fails only once those are used up.
    EXPECT_EQ("last words", Read(files.b, 100));
    char byte;
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { files.b->Read(&byte, 1, 0, 0); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { files.b->Write("x", 1, 0); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { pair.b.OpenChannel("New", 1); }));
}

TEST(LinkMultiplexer, ANameThatCannotTravelIsRefused) {
    SettledPair pair;
    for (const char* name : {"", "two words", "tab\tname"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { pair.a.OpenChannel(name, 1); }));
    }
    // Control is a valid word, so it passes the check on names and is refused as the control
    // channel's own, with the other exception type.
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { pair.a.OpenChannel("Control", 1); }));
    // None of the refused names may leave an entry behind; only the control channel is counted.
    EXPECT_EQ(1, pair.a.GetChannelCount());
}
