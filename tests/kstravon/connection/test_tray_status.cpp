// The tray status: which icon and tip the counts give, that counts never go below zero, and
// what the shell is told (recorded through the tray icon's shell seam).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classes/win32/gui/shell/gui_tray_icon.h"
#include "connection/utl_tray_status.h"

namespace kv_test {
namespace {

// One call to the shell as RecordingShell saw it, with the tip copied out because the notify data
// belongs to the caller. hasIcon needs both the flag and a handle, so a failed icon load counts as
// no icon.
struct Shell_Call {
    DWORD message;
    std::string tip;
    bool hasIcon;
};
// Global because the notify function has no argument for a context. SetUp empties it, and tests
// empty it again where earlier calls would blur the result.
std::vector<Shell_Call> g_calls;

BOOL WINAPI RecordingShell(DWORD message, PNOTIFYICONDATAA data) {
    // szTip means something only when NIF_TIP is set, so a call without the flag records an empty
    // tip.
    g_calls.push_back({message, (data->uFlags & NIF_TIP) ? std::string(data->szTip) : std::string(),
                       (data->uFlags & NIF_ICON) && data->hIcon != nullptr});
    return TRUE;
}

class TrayStatus : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        // The function is set through a static call, so the previous one is kept and put back in
        // TearDown for whatever runs later.
        m_previous = Gui_Tray_Icon::SetNotifyFunction(&RecordingShell);
        m_window = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        ::DestroyWindow(m_window);
        Gui_Tray_Icon::SetNotifyFunction(m_previous);
    }
    std::string LastTip() const {
        // Searches from the newest call back to the last NIM_MODIFY; adds and deletes are passed
        // over, and no modify at all gives an empty tip.
        for (auto call = g_calls.rbegin(); call != g_calls.rend(); ++call)
            if (call->message == NIM_MODIFY) return call->tip;
        return "";
    }
    Gui_Tray_Icon::NotifyFunction m_previous = nullptr;
    HWND m_window = nullptr;
};

TEST_F(TrayStatus, TheCountsChooseTheIconAndTheTipConnectedFirst) {
    struct Case {
        const char* what;
        int connected, waiting;
        bool idleIcon;
        UINT icon;
        const char* tip;  // empty: no icon
    };
    const Case cases[] = {
        {"connected while waiting for calls", 1, 1, false, 235, "Kestravon+ is connected"},
        {"connected only", 2, 0, true, 235, "Kestravon+ is connected"},
        {"waiting for calls", 0, 1, true, 237, "Kestravon+ is waiting for calls"},
        {"idle with the idle icon", 0, 0, true, 239, "Kestravon+ is idle"},
        {"idle without the idle icon", 0, 0, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tray of the row before was destroyed at the end of its pass and may have recorded a
        // NIM_DELETE, which must not be the front entry here.
        g_calls.clear();
        Utl_Tray_Status tray;
        tray.setWindow(0x502, m_window);
        tray.setIdleIcon(c.idleIcon, false);
        for (int i = 0; i < c.connected; ++i) tray.connectedUp();
        for (int i = 0; i < c.waiting; ++i) tray.waitingUp();
        tray.update();
        EXPECT_EQ(c.icon, tray.getShownIconId());
        EXPECT_EQ(c.icon != 0, tray.isShown());
        if (c.icon) {
            EXPECT_EQ(c.tip, LastTip());
            ASSERT_FALSE(g_calls.empty());
            // Added once, then given its icon and tip.
            EXPECT_EQ(static_cast<DWORD>(NIM_ADD), g_calls.front().message);
            EXPECT_EQ(1, std::count_if(g_calls.begin(), g_calls.end(),
                                       [](const Shell_Call& call) { return call.message == NIM_ADD; }));
            EXPECT_TRUE(g_calls.back().hasIcon) << "icon " << c.icon << " did not load";
        }
    }
}

TEST_F(TrayStatus, WhenTheLinkEndsTheIconFallsBackToWaitingForCalls) {
    Utl_Tray_Status tray;
    tray.setWindow(0x502, m_window);
    tray.waitingUp();
    tray.connectedUp();
    EXPECT_EQ("Kestravon+ is connected", LastTip());
    // The waiting count stays 1 under the connection, so dropping connected to 0 uncovers the
    // waiting tip without another waitingUp.
    tray.connectedDown();
    EXPECT_EQ("Kestravon+ is waiting for calls", LastTip());
    tray.waitingDown();
    EXPECT_FALSE(tray.isShown());
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), g_calls.back().message);
}

TEST_F(TrayStatus, CountsNeverGoBelowZero) {
    Utl_Tray_Status tray;
    tray.setWindow(0x502, m_window);
    tray.connectedDown();
    tray.waitingDown();
    tray.waitingDown();
    EXPECT_EQ(0, tray.getConnectedCount());
    EXPECT_EQ(0, tray.getWaitingCount());
    // One up after the extra downs shows at once.
    tray.waitingUp();
    // A waiting count that had sunk to -2 would stand at -1 here.
    EXPECT_EQ(1, tray.getWaitingCount());
    EXPECT_EQ(237u, tray.getShownIconId());
}

TEST_F(TrayStatus, TheDestructorRemovesAShownIcon) {
    {
        Utl_Tray_Status tray;
        tray.setWindow(0x502, m_window);
        tray.connectedUp();
        // Drops the calls that showed the icon, so what remains after the scope is what the
        // destructor sent: a single NIM_DELETE.
        g_calls.clear();
    }
    ASSERT_EQ(1u, g_calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), g_calls[0].message);
}

}  // namespace
}  // namespace kv_test
