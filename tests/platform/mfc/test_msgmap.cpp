// Message maps: dispatch of messages, commands and notifications, derived maps, reflection
// of notifications to the control that sent them.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "window_test_util.h"

namespace {

// Messages from WM_APP up are free for applications, so the system gives this one no meaning of
// its own.
const UINT WM_TEST_PLAIN = WM_APP + 1;
const UINT ID_CMD_OPEN = 101;
const UINT ID_CMD_DISABLED = 102;
const UINT ID_CMD_FIRST = 200;
const UINT ID_CMD_LAST = 209;
const UINT ID_CHILD = 300;
// The unsigned subtraction wraps to 4294966396 (0xFFFFFC7C), the form a negative code takes in the
// UINT field NMHDR::code.
const UINT NM_TEST = 0u - 900u;  // notification codes are negative numbers
// The system assigns this number at run time, from 0xC000 to 0xFFFF, so it cannot be a constant
// like the others and needs its own kind of map entry.
UINT g_registeredMessage = ::RegisterWindowMessageA("KvMsgMapTestRegistered");

// Records what the map dispatched, in order.
class RecordingWnd : public CWnd {
public:
    std::vector<std::string> log;

protected:
    // Logs first, then returns the base's result; -1 from here would make the creation fail.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        log.push_back("create");
        return CWnd::OnCreate(lpcs);
    }
    // The handlers return different numbers, 42 here and 43 for the registered message, so the
    // result of SendMessage tells which of them ran.
    afx_msg LRESULT OnPlain(WPARAM wParam, LPARAM lParam) {
        log.push_back("plain " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 42;
    }
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM) {
        log.push_back("registered " + std::to_string(wParam));
        return 43;
    }
    afx_msg void OnOpen() { log.push_back("open"); }
    // Must not run in these tests: the update handler below disables the command, and this log
    // entry would give a wrong dispatch away.
    afx_msg void OnDisabled() { log.push_back("disabled ran"); }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnRange(UINT nID) { log.push_back("range " + std::to_string(nID)); }
    // What is stored in pResult becomes the result of WM_NOTIFY; 77 marks the parent's answer, as
    // against the child's 5.
    afx_msg void OnChildNotify(NMHDR* pNMHDR, LRESULT* pResult) {
        log.push_back("notify from " + std::to_string(pNMHDR->idFrom));
        *pResult = 77;
    }
    afx_msg void OnChildClicked() { log.push_back("child clicked"); }

    DECLARE_MESSAGE_MAP()
};

// The child's notification and click are listed here too, so an entry missing from the log means
// that the child kept the message to itself.
BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_TEST_PLAIN, OnPlain)
    ON_REGISTERED_MESSAGE(g_registeredMessage, OnRegistered)
    ON_COMMAND(ID_CMD_OPEN, OnOpen)
    ON_COMMAND(ID_CMD_DISABLED, OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, OnUpdateDisabled)
    ON_COMMAND_RANGE(ID_CMD_FIRST, ID_CMD_LAST, OnRange)
    ON_NOTIFY(NM_TEST, ID_CHILD, OnChildNotify)
    ON_BN_CLICKED(ID_CHILD, OnChildClicked)
END_MESSAGE_MAP()

// A derived map replaces one entry and keeps the base's others.
class DerivedWnd : public RecordingWnd {
protected:
    // Does not call the base's handler, so "plain" with its two numbers must not appear in the log
    // beside this entry.
    afx_msg LRESULT OnPlainDerived(WPARAM, LPARAM) {
        log.push_back("derived plain");
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedWnd, RecordingWnd)
    ON_MESSAGE(WM_TEST_PLAIN, OnPlainDerived)
END_MESSAGE_MAP()

// A control that handles some of its own notifications.
class SelfHandlingChild : public CWnd {
public:
    // Points to the parent's log, so that the entries of child and parent stand in one sequence.
    // The handlers use it unchecked: set it before the first message.
    std::vector<std::string>* log = nullptr;
    BOOL passOnToParent = FALSE;
    HBRUSH brush = nullptr;

protected:
    afx_msg BOOL OnReflectedNotify(NMHDR*, LRESULT* pResult) {
        log->push_back("child handled notify");
        *pResult = 5;
        // TRUE ends the handling at the child; FALSE lets the notification go on to the parent's
        // map.
        return !passOnToParent;
    }
    afx_msg void OnReflectedClick() { log->push_back("child handled click"); }
    // A null brush means that the child does not decide the colour, and the parent is asked
    // instead.
    afx_msg HBRUSH CtlColor(CDC*, UINT nCtlColor) {
        log->push_back("child colour " + std::to_string(nCtlColor));
        return brush;
    }
    DECLARE_MESSAGE_MAP()
};

// Only the _EX entry has a handler whose return value can pass the message on; the click entry's
// handler returns nothing and always ends the routing.
BEGIN_MESSAGE_MAP(SelfHandlingChild, CWnd)
    ON_NOTIFY_REFLECT_EX(NM_TEST, OnReflectedNotify)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test {
protected:
    // Creating the window logs "create"; clearing it lets each test compare the log with its own
    // messages only.
    void SetUp() override {
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "map test", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
        wnd.log.clear();
    }
    // Sends what a control would send its parent. The header may live on the stack because
    // SendMessage returns only after the handlers have run.
    LRESULT Notify(HWND hWndFrom, UINT_PTR idFrom, UINT code) {
        NMHDR hdr = {hWndFrom, idFrom, code};
        return wnd.SendMessage(WM_NOTIFY, idFrom, reinterpret_cast<LPARAM>(&hdr));
    }

    RecordingWnd wnd;
};

}  // namespace

TEST_F(MessageMapTest, CreationIsSeenByTheMap) {
    RecordingWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    EXPECT_EQ(std::vector<std::string>{"create"}, other.log);
}

TEST_F(MessageMapTest, PlainAndRegisteredMessagesReachTheirHandlers) {
    // The two parameters, 3 and 4, come back in the log as "plain 3 4", so a swap would show.
    EXPECT_EQ(42, wnd.SendMessage(WM_TEST_PLAIN, 3, 4));
    EXPECT_EQ(43, wnd.SendMessage(g_registeredMessage, 9));
    // A message the map does not name goes to the system's default.
    EXPECT_EQ(0, wnd.SendMessage(WM_APP + 2));
    EXPECT_EQ((std::vector<std::string>{"plain 3 4", "registered 9"}), wnd.log);
}

TEST_F(MessageMapTest, CommandsFromMenusAreRoutedUnlessDisabled) {
    // A nonzero result means that the command was taken, zero that nobody handled it.
    EXPECT_NE(0, wnd.SendMessage(WM_COMMAND, ID_CMD_OPEN));
    EXPECT_NE(0, wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_OPEN, 1)));  // from an accelerator
    // The update handler disables it: the command is swallowed, not carried out.
    EXPECT_NE(0, wnd.SendMessage(WM_COMMAND, ID_CMD_DISABLED));
    // 200 + 4 lies within the range 200 to 209; the handler receives the actual id, hence "range
    // 204".
    wnd.SendMessage(WM_COMMAND, ID_CMD_FIRST + 4);
    EXPECT_EQ(0, wnd.SendMessage(WM_COMMAND, 999));  // nobody handles it
    EXPECT_EQ((std::vector<std::string>{"open", "open", "range 204"}), wnd.log);
}

TEST_F(MessageMapTest, DerivedMapOverridesOneEntryAndInheritsTheRest) {
    DerivedWnd derived;
    ASSERT_TRUE(derived.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    // The log begins with "create": the handler for WM_CREATE is found through the base's map, as
    // is the one for the open command.
    EXPECT_EQ(1, derived.SendMessage(WM_TEST_PLAIN));
    derived.SendMessage(WM_COMMAND, ID_CMD_OPEN);
    EXPECT_EQ((std::vector<std::string>{"create", "derived plain", "open"}), derived.log);
}

TEST_F(MessageMapTest, NotificationsOfAPlainChildGoToTheParent) {
    // A bare system control with no CWnd object behind it, so there is no child map to reflect to
    // and the parent's entries are used.
    HWND hChild = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, wnd.m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_CHILD)), nullptr, nullptr);
    ASSERT_NE(nullptr, hChild);
    EXPECT_EQ(77, Notify(hChild, ID_CHILD, NM_TEST));
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CHILD, BN_CLICKED), reinterpret_cast<LPARAM>(hChild));
    // With no matching entry nothing is logged and the result stays 0.
    EXPECT_EQ(0, Notify(hChild, ID_CHILD, NM_TEST + 1));  // a code nobody handles
    EXPECT_EQ((std::vector<std::string>{"notify from 300", "child clicked"}), wnd.log);
}

TEST_F(MessageMapTest, ReflectedNotificationsAreHandledByTheChildFirst) {
    SelfHandlingChild child;
    child.log = &wnd.log;
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &wnd, ID_CHILD));

    // The child's 5 is the result, and neither this notification nor the click below leaves an
    // entry of the parent.
    EXPECT_EQ(5, Notify(child.m_hWnd, ID_CHILD, NM_TEST));
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CHILD, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
    // The child lets this one go on: the parent's handler decides the result.
    child.passOnToParent = TRUE;
    // Both handlers run, child first; the parent's 77 then overwrites the child's 5.
    EXPECT_EQ(77, Notify(child.m_hWnd, ID_CHILD, NM_TEST));
    EXPECT_EQ((std::vector<std::string>{"child handled notify", "child handled click", "child handled notify",
                                        "notify from 300"}),
              wnd.log);
}

TEST_F(MessageMapTest, ControlColoursAreReflected) {
    SelfHandlingChild child;
    child.log = &wnd.log;
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &wnd, ID_CHILD));
    // Only supplies a valid DC for the colour messages; nothing is drawn.
    CClientDC dc(&wnd);
    child.brush = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
    EXPECT_EQ(reinterpret_cast<LRESULT>(child.brush),
              wnd.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC),
                              reinterpret_cast<LPARAM>(child.m_hWnd)));
    // Without a brush from the child the parent's default colouring applies.
    child.brush = nullptr;
    EXPECT_NE(0, wnd.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.m_hDC),
                                 reinterpret_cast<LPARAM>(child.m_hWnd)));
    // The type is the message's distance from WM_CTLCOLORMSGBOX (0x0132): WM_CTLCOLORSTATIC is
    // 0x0138, giving 6, and WM_CTLCOLOREDIT is 0x0133, giving 1. The second entry shows that the
    // child was asked before the parent's default applied.
    EXPECT_EQ((std::vector<std::string>{"child colour 6", "child colour 1"}), wnd.log);
}
