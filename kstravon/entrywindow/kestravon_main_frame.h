// KestravonMainFrame: an entry's window. Toolbars "Kestravon" and "Standard", the status bar,
// the chat bar (docked at the bottom; its "Chat" task runs while the link is up), the file
// selector under the toolbars (its place kept under the entry's name), and the view with the
// entry's file collector; the
// docking layout is shared by every entry window ("All Kestravons"), the placement is the
// entry's own. Other threads and processes talk to it by posted messages (0x500-0x506):
// a message box, a failed delivery, a connection command, a disconnect request, the restore
// of the pending tasks, and popups shown or hidden with the frame.
#pragma once

#include <afxext.h>

#include <vector>

#include "classes/win32/gui/frames/gui_main_frame.h"
#include "classes/win32/gui/bars/gui_toolbar.h"
#include "dtk_custom_status_bar.h"
#include "entries/aps_entry_windows.h"
#include "chatwindow/gui_chat_bar.h"
#include "connection/cnt_entry_window.h"

class Cnt_KV;
class Deploy_Task;
class Gui_Explorer_Bar;
class Link;
class Thd_Kestravon;

class KestravonMainFrame : public Gui_MainFrame {
public:
    // Messages posted to the frame.
    static constexpr UINT kShowMessageMessage = 0x500;     // WPARAM: a string resource id
    static constexpr UINT kSentMessageMessage = 0x501;     // WPARAM: a heap result notice (taken over)
    static constexpr UINT kConnectionCommandMessage = 0x502;
    static constexpr UINT kDisconnectRequestMessage = Aps_Entry_Disconnect_Message;  // the entry commands send it
    static constexpr UINT kRestoreTasksMessage = 0x504;
    static constexpr UINT kShowPopupMessage = 0x505;       // WPARAM: the popup
    static constexpr UINT kShowHidePopupMessage = 0x506;   // WPARAM: the popup, LPARAM: show
    // A call of the entry ended: a window opened for it may close (Thd_Kestravon).
    static constexpr UINT kCallEndedMessage = Cnt_Entry_Window::kCallEndedMessage;
    // The connection command that hands over an accepted call (LPARAM: a heap hand-off).
    static constexpr WPARAM kTakeOverCommand = 3;
    // Bars.
    static constexpr UINT kKestravonBarId = 59392;
    static constexpr UINT kKestravonBarResource = 129;
    static constexpr UINT kStatusBarId = 59393;
    static constexpr UINT kStandardBarId = 59397;
    static constexpr UINT kStandardBarResource = 205;
    static constexpr UINT kChatBarId = 59400;
    static constexpr UINT kFileSelectorId = 59401;
    static constexpr const char* kDockLayoutName = "All Kestravons";
    // At most this many pixels high, the screen has no room for the chat bar under the view:
    // it starts hidden, floating.
    static constexpr int kLowResolutionHeight = 480;
    // The minute timer of the connection.
    static constexpr UINT_PTR kConnectionTimer = 1;
    static constexpr UINT kConnectionTimerMs = 60000;
    // The idle status text follows the connection and answer mode by itself, whether or not
    // anything reaches the window (a call lost, answer mode ended by its tray's Exit).
    static constexpr UINT_PTR kIdleTextTimer = 2;
    static constexpr UINT kIdleTextTimerMs = 1000;
    // Commands and texts.
    static constexpr UINT kCmdDisconnect = 33552;
    static constexpr UINT kCmdKestravonBar = 33675;
    static constexpr UINT kCmdStandardBar = 33676;
    static constexpr UINT kCmdKestravonBarToo = 32811;
    static constexpr UINT kCmdChatBar = 32781;
    static constexpr UINT kCmdFileSelector = 32779;
    // Shows the chat bar when hidden and gives its input pane the focus (the bar asks for it
    // when a line arrives).
    static constexpr UINT kCmdFocusChat = 32814;
    static constexpr UINT kExitConnectedString = 32597;
    static constexpr UINT kConnectedStatusString = 33634;
    static constexpr UINT kWaitingStatusString = 33659;
    static constexpr UINT kWindowPrefixString = 15331;
    static constexpr UINT kMoreWindowsString = 15330;
    static constexpr int kWindowMenuPosition = 3;

    KestravonMainFrame(Thd_Kestravon& thread, const CString& windowClass);
    ~KestravonMainFrame() override;

    Thd_Kestravon& GetThread() const { return m_thread; }
    Gui_ToolBar& GetKestravonBar() { return m_kestravonBar; }
    Gui_ToolBar& GetStandardBar() { return m_standardBar; }
    Gui_Chat_Bar& GetChatBar() { return m_chatBar; }
    // Null before the window is made.
    Gui_Explorer_Bar* GetFileSelector() const { return m_fileSelector; }

    // The entry's connection manager is made: the chat bar sends when it is connected, asks
    // the task deliverer to connect otherwise, and a line it posts tells the manager a chat
    // runs (the caller is asked before the connection is let go). Null forgets them.
    void ConnectChatBar(Cnt_KV* connection, Deploy_Task* tasks);
    // The link is up: the chat bar's "Chat" task opens on it (placedTheCall: this side
    // dialled); it is about to stop: the task closes and its queued lines are dropped.
    void GiveLink(Link& link, bool placedTheCall);
    void DropLink();

    // The number of frames that exist (each is deleted exactly once).
    static long LiveCount();

    // Closing while connected asks first; tests answer for the user.
    using Close_Question = int (*)(HWND owner, const CString& text);
    static Close_Question SetCloseQuestion(Close_Question question);
    // The screen's height in pixels, which decides how the chat bar starts (see
    // kLowResolutionHeight); by default the display's. Tests start windows as on other
    // screens. Null: the display's again. Returns the one replaced.
    using Screen_Height = int (*)();
    static Screen_Height SetScreenHeight(Screen_Height height);
    // The period of the connection timer that ends an answered call by the answering side's
    // time limits: kConnectionTimerMs unless a test sets another for the windows made after
    // (0: kConnectionTimerMs again). Returns the one replaced (0 for the default).
    static UINT SetConnectionTimerPeriod(UINT milliseconds);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The idle text says whether the entry is connected or answer mode waits for calls.
    void GetMessageString(UINT nID, CString& rMessage) const override;
    // Shows the idle text again when it shows and no longer says what is so; a command's
    // prompt (a menu open) stays.
    void refreshIdleText();

protected:
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg LRESULT OnShowMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSentMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCntCmd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDisconnectRequest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRestoreTasks(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowPopup(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowHidePopup(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCallEnded(WPARAM wParam, LPARAM lParam);
    afx_msg void OnToggleBar(UINT nID);
    afx_msg void OnUpdateToggleBar(CCmdUI* pCmdUI);
    afx_msg void OnDeliverNow();
    afx_msg void OnFocusChat();
    afx_msg void OnWindowItem(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    // Throws Exc_Invalid_State ("Wrong thread context") when not on this entry's thread.
    void RequireEntryThread(const char* method) const;
    CControlBar* BarOfCommand(UINT nID);
    void FillWindowMenu(CMenu* menu);
    // The names of the entries whose windows are open, in the thread registry's order; current
    // gets this window's place among them (-1 when it is not there).
    std::vector<CString> EntryWindowNames(int& current) const;
    // The list of every entry window ("More Windows..."); the chosen one is brought forward.
    void ChooseFromAllWindows();

    Thd_Kestravon& m_thread;
    CString m_windowClass;
    DTKCustomStatusBar m_statusBar;
    Gui_ToolBar m_kestravonBar;
    Gui_ToolBar m_standardBar;
    Gui_Chat_Bar m_chatBar;
    Gui_Explorer_Bar* m_fileSelector = nullptr;  // deletes itself with its window
};
