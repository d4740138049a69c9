// The connection manager and its notification window, over a scripted device: statuses and
// progress reach the handlers once per change on the window's thread, the redial timer, and
// the connection references.
#include <gtest/gtest.h>

#include <thread>

#include "classes/win32/transport/device/connection/cnt_messages.h"
#include "comm_test_support.h"

using namespace kv_test;

namespace {

// A device without a transport. Its operations count their calls and set their statuses at once,
// so what the tests see comes from CntBase and Cnt alone.
class Scripted_Device : public CntBase {
public:
    int dials = 0, listens = 0, hangUps = 0;
    bool Dial() override {
        ++dials;
        SetStatus(kConnecting, kReasonNormal);
        return true;
    }
    bool Listen() override {
        ++listens;
        // This status calls no handler, so a manager hears just "listening" from the two.
        SetStatus(kPreparingToListen, kReasonNormal);
        SetStatus(kListening, kReasonNormal);
        return true;
    }
    bool HangUp() override {
        ++hangUps;
        SetStatus(kDisconnected, kReasonNormal);
        return true;
    }
    void GetAddress(CString& a) override { a = "scripted"; }
    void GetDeviceName(CString& n) override { n = "script"; }
};

}  // namespace

TEST(Cnt, StatusesReachTheHandlersOncePerChangeFromAnyThread) {
    Recording_Cnt cnt;
    cnt.hangUpOnDisconnect = false;
    auto* device = new Scripted_Device;
    ASSERT_TRUE(cnt.AttachDevice(device));
    EXPECT_FALSE(cnt.AttachDevice(new Scripted_Device)) << "one device at a time";
    EXPECT_EQ(cnt.GetNotifyWindow() != nullptr, true);

    // The statuses are set on a thread that has no message loop, while the handlers run on this
    // one, which owns the window. That is why the list of calls needs no lock.
    std::thread other([&] {
        device->SetStatus(CntBase::kConnecting, 0);
        device->SetStatus(CntBase::kConnecting, 0);  // unchanged: not again
        device->PostProgress(6);
        device->SetStatus(CntBase::kPreparingToListen, 0);
        device->SetStatus(CntBase::kListening, 0);
        device->SetStatus(CntBase::kConnected, 0);
        device->SetStatus(CntBase::kDisconnected, CntBase::kReasonNoAnswer);
        device->SetStatus(CntBase::kDisconnected, CntBase::kReasonBusy);  // dropped with its reason
    });
    other.join();
    ASSERT_TRUE(PumpUntilCall(cnt, "disconnected 3"));
    // A second disconnect, if one were posted, would arrive after the awaited one; the extra
    // pumping gives it time to show in the list.
    PumpFor(100);
    EXPECT_EQ((std::vector<std::string>{"connecting", "progress 6", "listening", "connected", "disconnected 3"}),
              cnt.calls)
        << "status 4 reaches the window but calls nothing";
    EXPECT_EQ(CntBase::kDisconnected, cnt.GetStatus());
}

TEST(Cnt, ReportsWithoutAWindowAreDropped) {
    Scripted_Device loose;
    loose.PostProgress(1);  // no owner yet
    loose.SetStatus(CntBase::kConnected, 0);

    Recording_Cnt cnt;
    EXPECT_EQ(CntBase::kDisconnected, cnt.GetStatus());
    EXPECT_FALSE(cnt.Dial());
    EXPECT_FALSE(cnt.Listen());
    // With no device there is nothing to end, so hanging up succeeds, whereas dialling and
    // listening need a device and fail.
    EXPECT_TRUE(cnt.HangUp());
    EXPECT_FALSE(cnt.StartTimer(10));
    cnt.PostCommand(5);  // no window yet
    auto* device = new Scripted_Device;
    ASSERT_TRUE(cnt.AttachDevice(device));
    // Passing false leaves the device to the test, which goes on using it without a window and
    // deletes it at the end.
    cnt.DetachDevice(false);
    EXPECT_EQ(nullptr, cnt.GetNotifyWindow());
    device->PostProgress(7);
    device->SetStatus(CntBase::kListening, 0);
    cnt.Notify(1, 0);
    PumpFor(100);
    EXPECT_TRUE(cnt.calls.empty());
    delete device;
}

TEST(Cnt, UnknownMessagesAreRefusedWithoutHarm) {
    Recording_Cnt cnt;
    ASSERT_TRUE(cnt.AttachDevice(new Scripted_Device));
    ::PostMessageA(cnt.GetNotifyWindow(), CNT_WM_STATUS, 9, 0);
    ::PostMessageA(cnt.GetNotifyWindow(), CNT_WM_COMMAND, 2, 5);
    // A valid command posted last serves as a marker: messages posted to one window keep their
    // order, so once it is recorded the two unknown ones have been handled too.
    cnt.PostCommand(104);
    ASSERT_TRUE(PumpUntilCall(cnt, "progress 104"));
    EXPECT_EQ(1u, cnt.calls.size());
}

TEST(Cnt, TheRedialTimerMakesTheStatusConnectingAndDialsOnce) {
    Recording_Cnt cnt;
    auto* device = new Scripted_Device;
    ASSERT_TRUE(cnt.AttachDevice(device));
    ASSERT_TRUE(cnt.StartTimer(30));
    // The status changes when the timer starts, before the device has dialled.
    EXPECT_EQ(CntBase::kConnecting, cnt.GetStatus());
    ASSERT_TRUE(PumpUntilCall(cnt, "timer"));
    // 200 ms is more than six periods of 30 ms, so a repeating timer would have dialled again.
    PumpFor(200);
    EXPECT_EQ(1, device->dials) << "the timer fires once";
    // The device sets connecting again when it dials, but that is no change and adds no second
    // entry.
    EXPECT_EQ((std::vector<std::string>{"connecting", "timer"}), cnt.calls);
}

TEST(Cnt, ReferencesReachingZeroHangUp) {
    Recording_Cnt cnt;
    auto* device = new Scripted_Device;
    ASSERT_TRUE(cnt.AttachDevice(device));
    cnt.ReleaseConnectRef();
    EXPECT_EQ(0, cnt.hangUps) << "at count 0 nothing happens";
    EXPECT_EQ(1, cnt.AddConnectRef());
    EXPECT_EQ(2, cnt.AddConnectRef());
    cnt.ReleaseConnectRef();
    EXPECT_EQ(0, cnt.hangUps);
    cnt.ReleaseConnectRef();
    EXPECT_EQ(1, cnt.hangUps);
    EXPECT_EQ(1, device->hangUps);

    cnt.StayConnected(true);
    EXPECT_EQ(1, cnt.GetConnectRefCount());
    // Staying connected holds one reference however often it is asked for.
    cnt.StayConnected(true);
    EXPECT_EQ(1, cnt.GetConnectRefCount());
    cnt.AddConnectRef();
    // An explicit hang-up drops both references at once, the flag's and the added one, and clears
    // the flag.
    EXPECT_TRUE(cnt.HangUp());
    EXPECT_EQ(0, cnt.GetConnectRefCount());
    EXPECT_FALSE(cnt.IsStayingConnected());
    cnt.StayConnected(true);
    cnt.StayConnected(false);
    // The count goes to 1 with the last release, to 2 with the explicit hang-up and to 3 here.
    EXPECT_EQ(3, cnt.hangUps) << "clearing the flag released the last reference";
}
