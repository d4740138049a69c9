// The reading loop of a link channel over a stream of framed requests: what runs, what is
// answered with Request_Link_Fail, and how far a lost reader searches for the next marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/transport/link/request_ids.h"
#include "classes/transport/link/request_link_fail.h"
#include "classes/transport/link/request_stream.h"
#include "classes/transport/link/request_task.h"
#include "link_mux_test_support.h"
#include "request_test_support.h"
#include "scoped_stream_mode.h"
#include "support/throws_own.h"

using namespace kv_test;

namespace {

struct ReadResult {
    Request_Read_End end;
    std::vector<int> ran;
    std::vector<int> failed;
};

ReadResult ReadAll(const std::string& input) {
    std::istringstream is(input);
    ScopedStreamMode mode(is, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    Recording_Deployer deployer;
    ReadResult result;
    result.end = Request_ReadRequests(is, deployer, [] { return true; }, StartTestRequestThread);
    EXPECT_TRUE(deployer.WaitForRequestThreads());
    result.ran = deployer.ran;
    result.failed = deployer.failed;
    return result;
}

// A request that travels but whose run fails.
class Failing_Request : public Test_Number_Request {
public:
    Request_Base* Clone(bool) const override { return new Failing_Request; }
    factoryId GetFactoryId() const override { return 9002; }
    bool Run() override { EXC_THROW(new Exc_Bad_Data("Failing_Request", "refuses to run")); }
};
const bool kFailingRegistered = (Request_Link_Channel::RegisterLinkRequest(9002, new Failing_Request), true);

}  // namespace

TEST(RequestReader, EachRequestThatCannotBeHandledIsAnsweredAndTheNextIsStillRead) {
    const std::string one = Framed(Test_Number_Request(1, "one"));
    const std::string two = Framed(Test_Number_Request(2, "two"));
    struct Case {
        const char* what;
        std::string between;
        std::vector<int> failed;
    };
    const Case cases[] = {
        {"nothing", "", {}},
        {"an unknown id", "9999 ,< 1 >anything)" + Marker(), {9999}},
        {"a local task's id", Framed(Request_ConnectNow()), {Request_Id::ConnectNow}},
        {"a body of version 2", "9001 ,< 2 >5 ,five ,0 ,7)" + Marker(), {kTestRequestId}},
        {"a body missing a field", "9001 ,< 1 >5 ,five ,7)" + Marker(), {kTestRequestId}},
        // The reader that finds the marker where it wanted a separator or a closing bracket
        // must leave the marker for the search, or the next request is lost with it.
        {"a body cut short before a separator", "9001 ,< 1 >5" + Marker(), {kTestRequestId}},
        {"a body cut short inside a separator", "9001 ,< 1 >5 " + Marker(), {kTestRequestId}},
        {"a body cut short before its end", "9001 ,< 1 >5 ,five ,0 ,7" + Marker(), {kTestRequestId}},
        {"a version cut short", "9001 ,< 1" + Marker(), {kTestRequestId}},
        {"garbage where the id belongs", "garbage" + Marker(), {-1}},
        {"an id without its separator", "9001< 1 >5 ,five ,0 ,7)" + Marker(), {-1}},
        {"two in a row", "77 ,x" + Marker() + "!!" + Marker(), {77, -1}},
        {"a request whose run throws", Framed(Failing_Request()), {}},
        {"a failure report from the peer", Framed(Request_Link_Fail(42)), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedLog log;
        const ReadResult result = ReadAll(one + c.between + two);
        EXPECT_EQ(Request_Read_End::StreamEnded, result.end);
        EXPECT_EQ((std::vector<int>{1, 2}), result.ran);
        EXPECT_EQ(c.failed, result.failed);
        if (std::string(c.what) == "a failure report from the peer") {
            EXPECT_NE(std::string::npos, log.Text().find("Feature Id 42 not supported by other PC."));
        }
        if (std::string(c.what) == "a request whose run throws") {
            EXPECT_NE(std::string::npos, log.Text().find("refuses to run"));
        }
    }
}

TEST(RequestReader, ARequestOnAThreadOfItsOwnReportsToTheDeployerThatReadIt) {
    // Its thread runs on after the reading loop returned; each round's deployer ends right
    // after, as in the loop of a channel that closes. Several rounds, so that a thread
    // reporting to the deployer of an earlier round shows.
    const std::string threaded = "9003 ,< 1 >7 ,seven ,0 ,1)" + Marker();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ReadResult result =
            ReadAll(Framed(Test_Number_Request(1, "one")) + threaded + Framed(Test_Number_Request(2, "two")));
        EXPECT_EQ(Request_Read_End::StreamEnded, result.end);
        std::sort(result.ran.begin(), result.ran.end());
        EXPECT_EQ((std::vector<int>{1, 2, 7}), result.ran);
        EXPECT_TRUE(result.failed.empty());
    }
}

TEST(RequestReader, TheAnswerToABadRequestIsALinkFailCarryingItsId) {
    std::istringstream is("9999 ,< 1 >x)" + Marker());
    ScopedStreamMode mode(is, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    Recording_Deployer deployer;
    Request_ReadRequests(is, deployer, [] { return true; }, StartTestRequestThread);
    ASSERT_EQ(1u, deployer.failed.size());
    EXPECT_EQ(0u, deployer.sent.find("100 ,< 1 >9999 ,"));
    EXPECT_EQ(deployer.sent.size() - 13, deployer.sent.find(Marker()));
}

TEST(RequestReader, ALostReaderFindsAMarkerWithin49999CharactersAndNotOneMore) {
    const std::string after = Framed(Test_Number_Request(3, "after"));
    // The search starts at the first character that is not an id; the marker's last byte may
    // be its 49999th character.
    const ReadResult within = ReadAll(std::string(49986, 'X') + Marker() + after);
    EXPECT_EQ((std::vector<int>{3}), within.ran);
    EXPECT_EQ((std::vector<int>{-1}), within.failed);
    const ReadResult past = ReadAll(std::string(49987, 'X') + Marker() + after);
    EXPECT_EQ(Request_Read_End::LostSync, past.end);
    EXPECT_TRUE(past.ran.empty());
    EXPECT_TRUE(past.failed.empty());
}

TEST(RequestReader, AReaderThatLostItsPlaceDropsTheRestOfTheStreamUntilToldToStop) {
    // Past the search, no request runs any more, but the stream is read on (a channel whose
    // data nobody takes would hold up the whole link); a stop ends the dropping.
    const std::string lost = std::string(60000, 'X') + Marker() + Framed(Test_Number_Request(3, "after")) +
                             std::string(200000, 'Y');
    const struct {
        const char* what;
        int answersBeforeStop;  // how often keepReading says yes
        bool droppedAll;
    } cases[] = {
        {"read to its end", 1000000, true},
        {"stopped while dropping", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream is(lost);
        ScopedStreamMode mode(is, Stm_Flag_Versioned | Stm_Flag_Delimiters);
        Recording_Deployer deployer;
        int answers = c.answersBeforeStop;
        const Request_Read_End end =
            Request_ReadRequests(is, deployer, [&answers] { return answers-- > 0; }, StartTestRequestThread);
        EXPECT_TRUE(deployer.WaitForRequestThreads());
        EXPECT_EQ(Request_Read_End::LostSync, end);
        EXPECT_TRUE(deployer.ran.empty());
        EXPECT_TRUE(deployer.failed.empty());
        const std::streamsize left = is.rdbuf()->in_avail();
        if (c.droppedAll)
            EXPECT_EQ(0, left);
        else
            EXPECT_GT(left, 100000);
    }
}

TEST(RequestReader, OnlyRequestsThatTravelAreBuiltFromAPeersId) {
    EXPECT_TRUE(Request_Link_Channel::IsAcceptedFromPeer(Request_Id::LinkFail));
    EXPECT_FALSE(Request_Link_Channel::IsAcceptedFromPeer(Request_Id::ConnectNow));
    EXPECT_NE(nullptr, Request_Base::FindRequest(Request_Id::ConnectNow, false)) << "registered, as a local task";
    EXPECT_EQ(nullptr, Request_Link_Channel::CreateFromPeer(Request_Id::ConnectNow));
    EXPECT_EQ(nullptr, Request_Link_Channel::CreateFromPeer(123456));
    std::unique_ptr<Request_Base> fail(Request_Link_Channel::CreateFromPeer(Request_Id::LinkFail));
    ASSERT_NE(nullptr, fail);
    EXPECT_EQ(Request_Id::LinkFail, fail->GetFactoryId());
}

TEST(RequestReader, TheFirstRegistrationOfAnIdWins) {
    Request_Base::Register(kTestRequestId, new Request_Link_Fail(5));
    std::unique_ptr<Request_Base> made(Request_Base::FindRequest(kTestRequestId, true));
    EXPECT_EQ(kTestRequestId, made->GetFactoryId());
    EXPECT_NE(nullptr, dynamic_cast<Test_Number_Request*>(made.get()));
}

TEST(RequestReader, TheLoopStopsWhenAskedBeforeTheNextRequest) {
    std::istringstream is(Framed(Test_Number_Request(1, "a")) + Framed(Test_Number_Request(2, "b")));
    ScopedStreamMode mode(is, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    Recording_Deployer deployer;
    EXPECT_EQ(Request_Read_End::Stopped,
              Request_ReadRequests(is, deployer, [&] { return deployer.ran.empty(); }, StartTestRequestThread));
    EXPECT_EQ((std::vector<int>{1}), deployer.ran);
}

TEST(RequestReader, ARequestOfItsOwnThreadGoesToTheStarterTheReaderWasGivenAsACopy) {
    // A starter that runs nothing: it keeps what it was handed and answers as told.
    struct Handed {
        int number;
        std::string word;
        const Request_Target* target;
    };
    std::vector<Handed> handed;
    bool startAnswer = true;
    const Request_Thread_Starter keep = [&](std::unique_ptr<Request_Base> copy) {
        auto* request = dynamic_cast<Test_Threaded_Request*>(copy.get());
        if (request) handed.push_back({request->m_number, request->m_word, request->GetTarget()});
        return startAnswer;
    };
    std::istringstream is(Framed(Test_Threaded_Request(7, "seven")) + Framed(Test_Number_Request(8, "eight")));
    ScopedStreamMode mode(is, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    Recording_Deployer deployer;
    EXPECT_EQ(Request_Read_End::StreamEnded, Request_ReadRequests(is, deployer, [] { return true; }, keep));
    ASSERT_EQ(1u, handed.size());
    EXPECT_EQ(7, handed[0].number);
    EXPECT_EQ("seven", handed[0].word);
    EXPECT_EQ(&deployer, handed[0].target);
    EXPECT_EQ((std::vector<int>{8}), deployer.ran) << "the request of no thread of its own ran on the reader";

    // Execute answers what the starter answered; without a starter a request of its own
    // thread cannot run, and one of no thread runs all the same.
    Test_Threaded_Request threaded(9, "nine");
    threaded.SetTarget(&deployer);
    startAnswer = false;
    EXPECT_FALSE(threaded.Execute(keep));
    EXPECT_EQ(2u, handed.size());
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { threaded.Execute(Request_Thread_Starter()); }));
    Test_Number_Request plain(10, "ten");
    plain.SetTarget(&deployer);
    EXPECT_TRUE(plain.Execute(Request_Thread_Starter()));
    EXPECT_EQ((std::vector<int>{8, 10}), deployer.ran);
}
