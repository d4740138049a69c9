// The byte forms of requests: as they travel on a link channel (versioned and delimited, each
// ended by the resync marker), on plainer streams, and read back.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "classes/transport/link/request_ids.h"
#include "classes/transport/link/request_link_fail.h"
#include "classes/transport/link/request_stream.h"
#include "classes/transport/link/request_task.h"
#include "classes/base/stm_manip.h"
#include "request_test_support.h"
#include "scoped_stream_mode.h"

using namespace kv_test;

namespace {

// With both flags the text carries version marks, separators, brackets and the resync marker; with
// flags 0 it has none of them.
constexpr unsigned long kChannelFlags = Stm_Flag_Versioned | Stm_Flag_Delimiters;

// The mode is set before the write because the flags on the stream decide the punctuation. It is
// declared after the stream, so it ends before the stream does.
std::string FramedWith(unsigned long flags, const Request_Base& request) {
    std::ostringstream os;
    ScopedStreamMode mode(os, flags);
    Request_WriteFramed(os, request);
    return os.str();
}

// Reads the request after its factory id from the text; true when the whole of it (and the
// marker) was read.
bool ReadBack(const std::string& text, Request_Base& request, int& factoryId) {
    // The factory id is taken off first because Read begins behind it, at the version mark or, for
    // a delayed task, at the interval. Once one step fails, the later extractions leave the stream
    // failed.
    std::istringstream is(text);
    ScopedStreamMode mode(is, kChannelFlags);
    is >> factoryId >> Stm_InSeparator;
    request.Read(is);
    is >> Stm_InResync;
    // The fail test has to come first: peek on a failed stream also returns eof, so a broken read
    // would otherwise look like a complete one.
    return !is.fail() && is.peek() == std::char_traits<char>::eof();
}

// A task the tests can give a delayed task's own text.
class Plain_Delayed_Task : public Req_Delayed_Task {
public:
    Plain_Delayed_Task() : Req_Delayed_Task(30, true, false, true, false) {}
    Request_Base* Clone(bool) const override { return new Plain_Delayed_Task(*this); }
    bool Prepare() override { return true; }
    // Borrowed from the pickup notice, which is why the framed text of this task starts with 3.
    factoryId GetFactoryId() const override { return Request_Id::FilePickupNotify; }
    bool Run() override { return true; }
};

}  // namespace

TEST(RequestForms, ALinkFailOnAChannelIsItsIdVersionFeatureAndRequestIdThenTheMarker) {
    Request_Link_Fail fail(7);
    // Each new request gets an id of its own, so the expected text is built from the object rather
    // than from a constant.
    const std::string id = std::to_string(fail.GetId());
    EXPECT_EQ("100 ,< 1 >7 ," + id + ")" + Marker(), FramedWith(kChannelFlags, fail));
    // Without separators the factory id 100 and the feature id 7 run together as 1007.
    EXPECT_EQ("1007" + id, FramedWith(0, fail)) << "no punctuation, no marker";
    EXPECT_EQ("1007" + id, FramedWith(0x1FF, fail)) << "the raw flag switches every mark off";
    // The marker ends in a zero byte, so its length is given: 3 + 6 + 3 + 1 = 13.
    EXPECT_EQ(std::string("\x01\x02\x03Resync\xFF\xFE\xFD\x00", 13), Marker());

    // The examples written out: feature 7 with id 4660, and with 77.
    for (const char* text : {"100 ,< 1 >7 ,4660)", "100 ,< 1 >-1 ,77)"}) {
        SCOPED_TRACE(text);
        Request_Link_Fail read;
        int factoryId = 0;
        ASSERT_TRUE(ReadBack(text + Marker(), read, factoryId));
        EXPECT_EQ(Request_Id::LinkFail, factoryId);
        // Writing the object again must give the same text, which proves that the id came from the
        // text and not from the object's construction.
        EXPECT_EQ(text + Marker(), FramedWith(kChannelFlags, read));
    }
}

TEST(RequestForms, AConnectNowWithId900CarriesTwoVersionMarksAndItsFourFlags) {
    // In order: factory id 1, two version marks, the four flags, then the request id 900 and the
    // bracket that closes the base part.
    const std::string text = "1 ,< 1 >< 1 >(1 ,1 ,0 ,0)900)" + Marker();
    Request_ConnectNow read;
    int factoryId = 0;
    ASSERT_TRUE(ReadBack(text, read, factoryId));
    EXPECT_EQ(Request_Id::ConnectNow, factoryId);
    EXPECT_EQ(900u, read.GetId());
    EXPECT_TRUE(read.GetConnectFlag());
    EXPECT_TRUE(read.GetDialFlag());
    EXPECT_FALSE(read.NeedsConnection());
    EXPECT_TRUE(read.IsReady());
    EXPECT_EQ(text, FramedWith(kChannelFlags, read));

    // A new object writes the same four flags as the text above, so these are its defaults; only
    // the id differs.
    Request_ConnectNow fresh;
    EXPECT_EQ("1 ,< 1 >< 1 >(1 ,1 ,0 ,0)" + std::to_string(fresh.GetId()) + ")" + Marker(),
              FramedWith(kChannelFlags, fresh));
    // With line ends on, the task's part ends its line.
    EXPECT_EQ("1 ,< 1 >< 1 >(1 ,1 ,0 ,0)\n" + std::to_string(fresh.GetId()) + ")" + Marker(),
              FramedWith(kChannelFlags | Stm_Flag_Lines, fresh));
}

TEST(RequestForms, ADelayedTaskLeadsWithItsIntervalInMilliseconds) {
    Plain_Delayed_Task task;
    task.SetReady(false);
    const std::string id = std::to_string(task.GetId());
    // The 30 seconds given to the constructor are written as 30000. The first three flags are the
    // constructor's true, false, true; the fourth is 1 because SetReady(false) suspended the task.
    const std::string text = "3 ,30000 ,< 1 >(1 ,0 ,1 ,1)" + id + ")" + Marker();
    EXPECT_EQ(text, FramedWith(kChannelFlags, task));
    Plain_Delayed_Task read;
    int factoryId = 0;
    // The first three flags are the opposite of those the constructor set and the interval differs
    // too, so the checks below cannot pass on values left from construction.
    ASSERT_TRUE(ReadBack("3 ,45000 ,< 1 >(0 ,1 ,0 ,1)77)" + Marker(), read, factoryId));
    EXPECT_EQ(45000, read.GetIntervalMs());
    EXPECT_FALSE(read.GetConnectFlag());
    EXPECT_TRUE(read.GetDialFlag());
    EXPECT_FALSE(read.IsReady());
    EXPECT_EQ(77u, read.GetId());
}

TEST(RequestForms, AnotherVersionOrABadFlagFailsTheReadAndChangesNothing) {
    // The marker is added to each text when it is read, so a read fails because of the damage
    // shown and not because the marker is absent.
    const char* damaged[] = {
        "100 ,< 2 >7 ,77)",           // version 2
        "100 ,< 1 >7 77)",            // separator missing
        "1 ,< 1 >< 2 >(1 ,1 ,0 ,0)900)",
        "1 ,< 1 >< 1 >(1 ,2 ,0 ,0)900)",  // a flag is 1 or 0
        "1 ,< 1 >< 1 >(1 ,1 ,0 ,0 900)",
        "1 ,< 1 >< 1 >(1 ,1 ,0 ,0)900",  // the closing ")" of the base part
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        int factoryId = 0;
        // Tells factory id 100, a link fail, from factory id 1, a connect-now, since the text must
        // be read by an object of the matching class.
        if (text[0] == '1' && text[1] == '0') {
            Request_Link_Fail read(5);
            EXPECT_FALSE(ReadBack(text + Marker(), read, factoryId));
            EXPECT_NE(77u, read.GetId());
        } else {
            Request_ConnectNow read;
            const DWORD id = read.GetId();
            EXPECT_FALSE(ReadBack(text + Marker(), read, factoryId));
            // The id stands behind the version marks and the flags, so a read that stops at
            // version 2 has not reached the 900 and must leave the old id in place.
            if (std::string(text).find("< 2 >") != std::string::npos) {
                EXPECT_EQ(id, read.GetId());
            }
        }
    }
}

TEST(RequestForms, IdsAreUniqueAndACopyKeepsItsOriginalsId) {
    Request_Link_Fail first(1), second(1);
    EXPECT_NE(first.GetId(), second.GetId()) << "made in the same tick";
    std::unique_ptr<Request_Base> copy(first.Clone(true));
    EXPECT_EQ(first.GetId(), copy->GetId());
    // Clone(false) gives a blank request of the same class: a new id, and feature id 0 instead of
    // the 1 of its original. Clone(true) above carries the id over.
    std::unique_ptr<Request_Base> fresh(first.Clone(false));
    EXPECT_NE(first.GetId(), fresh->GetId());
    EXPECT_EQ(0, static_cast<Request_Link_Fail*>(fresh.get())->GetFeatureId());
}
