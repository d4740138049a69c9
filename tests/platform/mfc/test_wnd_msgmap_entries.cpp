// The ON_WM_* entries: each unpacks its message's parameters into the handler's and turns
// the handler's answer into the message's result.
#include <gtest/gtest.h>
#include <string>
#include "window_test_util.h"

namespace {

// Sends one window a table of messages and checks what its handlers received and what the sender
// got back. Each handler writes its arguments as text into one shared string, which the test
// clears before a message and compares after it. Window arguments are turned into the words none,
// self, other or ? so that the expected text does not depend on handle values. Painting is tested
// apart from the table, since it needs a visible window with something to repaint. A second,
// smaller window covers the older form of the setting change handler.
std::string Name(CWnd* pWnd, CWnd* pSelf, CWnd* pOther) {
    if (!pWnd) return "none";
    // Handles are compared, not object addresses, so a temporary object for the same window would
    // match as well.
    if (pWnd->m_hWnd == pSelf->m_hWnd) return "self";
    if (pWnd->m_hWnd == pOther->m_hWnd) return "other";
    return "?";
}

std::string Pt(CPoint point) { return std::to_string(point.x) + "," + std::to_string(point.y); }

class EveryMessageWnd : public CWnd {
public:
    // Holds the text of the latest handler only, because each one overwrites it. A message sent
    // from inside another handler can therefore replace it.
    std::string last;
    // Must be set before a handler gets a window that is neither null nor this one, because Name
    // reads its handle.
    CWnd* pOther = nullptr;
    HMENU hMenu = nullptr;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy) { Log("size", nType, cx, cy); }
    afx_msg void OnMove(int x, int y) { Log("move", x, y); }
    afx_msg void OnTimer(UINT_PTR nIDEvent) { Log("timer", static_cast<int>(nIDEvent)); }
    afx_msg void OnSetFocus(CWnd* pOldWnd) { last = "setfocus " + Name(pOldWnd, this, pOther); }
    afx_msg void OnKillFocus(CWnd* pNewWnd) { last = "killfocus " + Name(pNewWnd, this, pOther); }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC) {
        last = std::string("erasebkgnd ") + (pDC && pDC->m_hDC ? "dc" : "none");
        // The sender gets this as the message's result; TRUE says the background has been erased.
        return TRUE;
    }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point) { last = "lbuttondown " + std::to_string(nFlags) + " " + Pt(point); }
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point) { last = "lbuttonup " + std::to_string(nFlags) + " " + Pt(point); }
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) { last = "lbuttondblclk " + std::to_string(nFlags) + " " + Pt(point); }
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point) { last = "rbuttondown " + std::to_string(nFlags) + " " + Pt(point); }
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point) { last = "rbuttonup " + std::to_string(nFlags) + " " + Pt(point); }
    afx_msg void OnMouseMove(UINT nFlags, CPoint point) { last = "mousemove " + std::to_string(nFlags) + " " + Pt(point); }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { Log("keydown", nChar, nRepCnt, nFlags); }
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { Log("keyup", nChar, nRepCnt, nFlags); }
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { Log("char", nChar, nRepCnt, nFlags); }
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam) { Log("syscommand", nID, static_cast<int>(lParam)); }
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
        last = "activate " + std::to_string(nState) + " " + Name(pWndOther, this, pOther) + " " + std::to_string(bMinimized);
    }
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus) { Log("showwindow", bShow, nStatus); }
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos) { last = "contextmenu " + Name(pWnd, this, pOther) + " " + Pt(pos); }
    afx_msg void OnDropFiles(HDROP hDropInfo) { Log("dropfiles", static_cast<int>(reinterpret_cast<INT_PTR>(hDropInfo))); }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
        // Written through the sender's pointer. The test reads 123 from its own structure
        // afterwards, which shows that the handler was not given a copy.
        lpMMI->ptMinTrackSize.x = 123;
        last = "getminmaxinfo";
    }
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
        last = "setcursor " + Name(pWnd, this, pOther) + " " + std::to_string(nHitTest) + " " + std::to_string(message);
        return TRUE;
    }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
        // A standard scroll bar of the window sends no handle, so the pointer is null and the text
        // ends in "none".
        last = "hscroll " + std::to_string(nSBCode) + " " + std::to_string(nPos) + " " + Name(pScrollBar, this, pOther);
    }
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
        last = "vscroll " + std::to_string(nSBCode) + " " + std::to_string(nPos) + " " + Name(pScrollBar, this, pOther);
    }
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
        last = "ctlcolor " + std::to_string(nCtlColor) + " " + Name(pWnd, this, pOther) + (pDC->m_hDC ? " dc" : "");
        // The brush handle travels back as the message's result. A stock brush needs no deleting,
        // so nobody has to own it.
        return static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    }
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
        Log("drawitem", nIDCtl, static_cast<int>(lpDrawItemStruct->itemID));
    }
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
        lpMeasureItemStruct->itemHeight = 19;
        Log("measureitem", nIDCtl);
    }
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
        last = std::string("initmenupopup ") + (pPopupMenu->m_hMenu == hMenu ? "menu" : "?") + " " +
               std::to_string(nIndex) + " " + std::to_string(bSysMenu);
    }
    afx_msg BOOL OnQueryEndSession() {
        last = "queryendsession";
        // DefWindowProc answers this message with TRUE, so a result of FALSE can only come from
        // this handler.
        return FALSE;
    }
    afx_msg void OnEndSession(BOOL bEnding) { Log("endsession", bEnding); }
    afx_msg void OnSysColorChange() { last = "syscolorchange"; }
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
        // The section may be null, and building a string from a null pointer is undefined, so it
        // is replaced by a word.
        last = "settingchange " + std::to_string(uFlags) + " " + (lpszSection ? lpszSection : "null");
    }
    afx_msg void OnPaint() {
        // The constructor calls BeginPaint, which clears the update region and may send
        // WM_ERASEBKGND to this same window. The text must be written after it, or the erase
        // handler's text would replace it.
        CPaintDC dc(this);
        last = std::string("paint ") + (dc.m_hDC ? "dc" : "none");
    }
    afx_msg void OnClose() { last = "close"; }  // not destroyed: nothing calls the default

    DECLARE_MESSAGE_MAP()

private:
    // The value -1000 marks an argument that was not given and is left out, so a real -1000 would
    // vanish from the text too. Log("size", 2, 300, 200) gives "size 2 300 200", and Log("timer",
    // 9) gives "timer 9".
    void Log(const char* what, int a, int b = -1000, int c = -1000) {
        last = what;
        for (int v : {a, b, c})
            if (v != -1000) last += " " + std::to_string(v);
    }
};

BEGIN_MESSAGE_MAP(EveryMessageWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_TIMER()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_SYSCOMMAND()
    ON_WM_ACTIVATE()
    ON_WM_SHOWWINDOW()
    ON_WM_CONTEXTMENU()
    ON_WM_DROPFILES()
    ON_WM_GETMINMAXINFO()
    ON_WM_SETCURSOR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_INITMENUPOPUP()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    ON_WM_PAINT()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

// Old-style handler of the same message: takes only the section.
class WinIniWnd : public CWnd {
public:
    std::string last;

protected:
    // Needs a section that is not null, since it is appended to a string directly.
    afx_msg void OnWinIniChange(LPCTSTR lpszSection) { last = std::string("wininichange ") + lpszSection; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(WinIniWnd, CWnd)
    ON_WM_WININICHANGE()
END_MESSAGE_MAP()

}  // namespace

TEST(WindowMessageEntries, EachEntryUnpacksItsParameters) {
    EveryMessageWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    CWnd other;
    ASSERT_TRUE(other.Create(nullptr, "", WS_CHILD, CRect(0, 0, 5, 5), &wnd, 3));
    wnd.pOther = &other;
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    wnd.hMenu = menu.m_hMenu;
    // Supplies a real device context handle for the erase and control colour messages, whose
    // handlers report whether they got one.
    CClientDC dc(&wnd);
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_STATIC;  // no control of ours: nothing to reflect to
    dis.itemID = 8;
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_LISTBOX;
    MINMAXINFO mmi = {};
    const char section[] = "Environment";

    const WPARAM hOther = reinterpret_cast<WPARAM>(other.m_hWnd);
    const WPARAM hSelf = reinterpret_cast<WPARAM>(wnd.m_hWnd);
    const WPARAM hDC = reinterpret_cast<WPARAM>(dc.m_hDC);
    // The cast stores -3 as 0xFFFD in the low word. The handler sees -3 again only if the entry
    // sign-extends the word; otherwise the text would say 65533.
    const LPARAM minus3plus4 = MAKELPARAM(static_cast<WORD>(-3), 4);
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* expected;
        // What SendMessage must return: 0 for handlers without an answer, otherwise the handler's
        // own answer or the TRUE that reports an item message as handled.
        LRESULT result;
    };
    // The expected texts hold plain decimal numbers: VK_F2 is 113, SC_MINIMIZE is 61472 and 0x1234
    // is 4660. For keys, the low word of lParam is the repeat count and the high word the flags,
    // taken as unsigned: 0xC03C becomes 49212. Context menu coordinates are signed, so two words
    // of 0xFFFF become -1,-1, the position Windows sends when the menu is asked for by keyboard.
    const Case cases[] = {
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200), "size 2 300 200", 0},
        {WM_MOVE, 0, minus3plus4, "move -3 4", 0},
        {WM_TIMER, 9, 0, "timer 9", 0},
        {WM_SETFOCUS, hOther, 0, "setfocus other", 0},
        {WM_KILLFOCUS, 0, 0, "killfocus none", 0},
        {WM_ERASEBKGND, hDC, 0, "erasebkgnd dc", TRUE},
        {WM_LBUTTONDOWN, MK_LBUTTON, minus3plus4, "lbuttondown 1 -3,4", 0},
        {WM_LBUTTONUP, 0, MAKELPARAM(1, 2), "lbuttonup 0 1,2", 0},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(1, 2), "lbuttondblclk 1 1,2", 0},
        {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6), "rbuttondown 2 5,6", 0},
        {WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(5, 6), "rbuttonup 4 5,6", 0},
        {WM_MOUSEMOVE, MK_CONTROL, MAKELPARAM(7, 8), "mousemove 8 7,8", 0},
        {WM_KEYDOWN, VK_F2, MAKELPARAM(3, 0x3C), "keydown 113 3 60", 0},
        {WM_KEYUP, VK_F2, MAKELPARAM(1, 0xC03C), "keyup 113 1 49212", 0},
        {WM_CHAR, 'a', MAKELPARAM(1, 0x1E), "char 97 1 30", 0},
        {WM_SYSCOMMAND, SC_MINIMIZE, 5, "syscommand 61472 5", 0},
        {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), static_cast<LPARAM>(hOther), "activate 2 other 1", 0},
        {WM_SHOWWINDOW, TRUE, SW_PARENTOPENING, "showwindow 1 3", 0},
        {WM_CONTEXTMENU, hSelf, MAKELPARAM(0xFFFF, 0xFFFF), "contextmenu self -1,-1", 0},
        {WM_DROPFILES, 0x1234, 0, "dropfiles 4660", 0},
        {WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi), "getminmaxinfo", 0},
        {WM_SETCURSOR, hSelf, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "setcursor self 1 512", TRUE},
        {WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 33), static_cast<LPARAM>(hOther), "hscroll 4 33 other", 0},
        {WM_VSCROLL, SB_LINEDOWN, 0, "vscroll 1 0 none", 0},
        {WM_CTLCOLORBTN, hDC, static_cast<LPARAM>(hOther), "ctlcolor 3 other dc",
         reinterpret_cast<LRESULT>(::GetStockObject(BLACK_BRUSH))},
        {WM_DRAWITEM, 5, reinterpret_cast<LPARAM>(&dis), "drawitem 5 8", TRUE},
        {WM_MEASUREITEM, 6, reinterpret_cast<LPARAM>(&mis), "measureitem 6", TRUE},
        {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.m_hMenu), MAKELPARAM(2, TRUE), "initmenupopup menu 2 1", 0},
        {WM_QUERYENDSESSION, 0, 0, "queryendsession", FALSE},
        {WM_ENDSESSION, TRUE, 0, "endsession 1", 0},
        {WM_SYSCOLORCHANGE, 0, 0, "syscolorchange", 0},
        {WM_SETTINGCHANGE, SPI_SETWORKAREA, reinterpret_cast<LPARAM>(section), "settingchange 47 Environment", 0},
        {WM_CLOSE, 0, 0, "close", 0},
    };
    for (const Case& c : cases) {
        // Without this, a message that reached no handler could pass on the text of the one
        // before.
        wnd.last.clear();
        // SendMessage returns only after the handler has run, so the text can be checked straight
        // away. The expected text also names the failing case.
        EXPECT_EQ(c.result, wnd.SendMessage(c.message, c.wParam, c.lParam)) << c.expected;
        EXPECT_EQ(c.expected, wnd.last);
    }
    EXPECT_EQ(123, mmi.ptMinTrackSize.x);
    EXPECT_EQ(19u, mis.itemHeight);
    // WM_CLOSE was in the table, and the default handling would have destroyed the window.
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));

    wnd.ShowWindow(SW_SHOWNOACTIVATE);  // only visible windows are painted
    // Showing the window sends messages of its own, such as WM_SHOWWINDOW, and their text must not
    // be left here.
    wnd.last.clear();
    wnd.Invalidate();
    // Sends WM_PAINT directly to the window instead of leaving it to the queue, so no message loop
    // is needed. It does nothing when the update region is empty, which is why Invalidate comes
    // first.
    wnd.UpdateWindow();
    EXPECT_EQ("paint dc", wnd.last);
    CWnd::DeleteTempMap();
}

TEST(WindowMessageEntries, TheOldSettingChangeFormTakesOnlyTheSection) {
    WinIniWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    // WM_WININICHANGE and WM_SETTINGCHANGE are the same message number; only the map entry decides
    // which handler form is called. The wParam of 0 does not reach this handler.
    wnd.SendMessage(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
    EXPECT_EQ("wininichange intl", wnd.last);
}
