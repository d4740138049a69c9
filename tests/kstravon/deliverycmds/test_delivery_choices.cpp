// What the delivery commands decide: the command that follows a drop, the texts of an empty
// collector, and the entry's open delivery wizard, looked for among this process's windows only.
#include <gtest/gtest.h>

#include <string>

#include "deliverycmds/delivery_choices.h"
#include "deliverycmds/delivery_cmds_ids.h"
#include "support/peer_process.h"
#include "support/wait.h"

using namespace kv_test;

namespace {

// The environment variables that carry the names of the two events to the peer process, which
// opens the events by those names.
constexpr char kReadyVariable[] = "KV_WIZARD_PEER_READY";
constexpr char kDoneVariable[] = "KV_WIZARD_PEER_DONE";

// A top-level window of this process with the title and, as its data, the key's address.
class Titled_Window {
public:
    // Only the address goes into the window's data, so the key must outlive the window.
    // Registering the class fails for the second and later windows, which does no harm: the first
    // registration still serves them.
    Titled_Window(const char* title, LONG_PTR data) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ::DefWindowProcA;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "KvDeliveryWizardTest";
        ::RegisterClassA(&windowClass);
        // Without a parent the window is top-level, and without WS_VISIBLE it stays off the
        // screen.
        m_window = ::CreateWindowA("KvDeliveryWizardTest", title, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr);
        ::SetWindowLongPtrA(m_window, GWLP_USERDATA, data);
    }
    ~Titled_Window() { ::DestroyWindow(m_window); }
    HWND Get() const { return m_window; }

private:
    HWND m_window;
};

}  // namespace

// In these rows a status of 1 or 2 gives 40051 whatever the settings are. With status 0 the
// settings decide: 40050 while the wizard is shown; with it skipped, 40051 to deliver or 40052 to
// queue.
TEST(DeliveryChoices, TheCommandAfterADropFollowsTheConnectionAndTheEntrysSettings) {
    using Settings = Aps_Instant_Delivery_Settings;
    struct Case {
        const char* what;
        int status;
        int skipWizard;
        int mode;
        bool queued;
        // 0 stands for no command at all, as when the files to be queued are queued already.
        UINT command;
    } cases[] = {
        {"connected: deliver", 1, 0, Settings::QueueForPickup, false, 40051},
        {"idle, wizard shown", 0, 0, Settings::DeliverNow, false, 40050},
        {"idle, wizard skipped, deliver", 0, 1, Settings::DeliverNow, false, 40051},
        {"idle, wizard skipped, queue", 0, 1, Settings::QueueForPickup, false, 40052},
        {"idle, queue, already queued: nothing more", 0, 1, Settings::QueueForPickup, true, 0},
        {"connecting: deliver", 2, 0, Settings::DeliverNow, false, 40051},
    };
    for (const Case& c : cases) {
        Settings::Fields_Data settings;
        settings.skipWizard = c.skipWizard;
        settings.deliveryMode = c.mode;
        EXPECT_EQ(c.command, Delivery_FollowUpCommand(c.status, settings, c.queued)) << c.what;
    }
    EXPECT_EQ(220u, Delivery_EmptyCollectorText(true));
    EXPECT_EQ(221u, Delivery_EmptyCollectorText(false));
    EXPECT_EQ(15241u, Delivery_DeliverItemText(true));
    EXPECT_EQ(15264u, Delivery_DeliverItemText(false));
    CString text;
    // Loading the text shows that the number also exists in the string table, not just that the
    // function returns it.
    ASSERT_TRUE(text.LoadString(Delivery_EmptyCollectorText(true)));
    EXPECT_EQ(CString("You need to drag and drop files into the File Collector before selecting Send Now."), text);
}

// Another process's "Kestravon Delivery" window carries data that is no pointer here: the search
// passes it by and finds this process's window for the entry.
TEST(DeliveryChoices, TheOpenWizardIsLookedForAmongThisProcesssWindowsOnly) {
    // The process id in the event names keeps test runs going on at the same time apart.
    const std::string tag = std::to_string(::GetCurrentProcessId());
    // Both events must exist before the peer starts, because it only opens them and does not
    // create them.
    HANDLE ready = ::CreateEventA(nullptr, TRUE, FALSE, ("kv-wizard-ready-" + tag).c_str());
    HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, ("kv-wizard-done-" + tag).c_str());
    PeerProcess peer("DeliveryChoicesPeer.DISABLED_ShowsAForeignWizard",
                     {{kReadyVariable, "kv-wizard-ready-" + tag}, {kDoneVariable, "kv-wizard-done-" + tag}});
    ASSERT_TRUE(peer.Started());
    // The foreign window must be up before the first search, or finding nothing would prove
    // nothing.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(ready, 60000)) << peer.Output();

    // Declared before the windows that hold their addresses, so they are destroyed after them.
    const CString ann = "Ann", bo = "Bo";
    EXPECT_EQ(nullptr, Delivery_FindOpenWizard(ann)) << "only the other process's window is open";
    // One window has the right title with Bo's key, the next has Ann's key under a different
    // title. Neither may be found for Ann, so title and key must both match.
    Titled_Window other("Kestravon Delivery", reinterpret_cast<LONG_PTR>(&bo));
    Titled_Window titled("Kestravon+ to Ann", reinterpret_cast<LONG_PTR>(&ann));
    EXPECT_EQ(nullptr, Delivery_FindOpenWizard(ann));
    Titled_Window wizard("Kestravon Delivery", reinterpret_cast<LONG_PTR>(&ann));
    EXPECT_EQ(wizard.Get(), Delivery_FindOpenWizard(ann));
    EXPECT_EQ(other.Get(), Delivery_FindOpenWizard(bo));

    ::SetEvent(done);
    // The peer ends only after done is signalled, so waiting for it any earlier would use up the
    // whole minute.
    EXPECT_EQ(0, peer.Wait(60000)) << peer.Output();
    ::CloseHandle(ready);
    ::CloseHandle(done);
}

// The DISABLED_ prefix keeps this out of an ordinary run; the test above starts it by name in a
// process of its own.
TEST(DeliveryChoicesPeer, DISABLED_ShowsAForeignWizard) {
    // Data that would be a wild pointer in any other process.
    Titled_Window foreign("Kestravon Delivery", static_cast<LONG_PTR>(0x7FFE0010));
    HANDLE ready = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, EnvironmentValue(kReadyVariable).c_str());
    HANDLE done = ::OpenEventA(SYNCHRONIZE, FALSE, EnvironmentValue(kDoneVariable).c_str());
    ASSERT_NE(nullptr, ready);
    ASSERT_NE(nullptr, done);
    ::SetEvent(ready);
    // The window lives as long as this wait. Its limit is twice the other side's, so the peer does
    // not give up first.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(done, 120000));
    ::CloseHandle(ready);
    ::CloseHandle(done);
}
